// Setting the wallpaper: the desktop tools tried in turn as plain processes,
// the running desktop's first, and the wallpaper window's answers.
#include "game/FakeControls.h"

#include "QtTestApp.h"
#include "game/QmUtilities.h"
#include "game/Wallpaper.h"
#include "game/frmSavePicture.h"
#include "platform/MessageBox.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace qm::game::wintest {

using namespace fakes;

namespace {

struct Call {
    QString program;
    QStringList arguments;
};

// A runner that records every call and answers from a table.
struct RecordingRunner {
    std::vector<Call> calls;
    // The default answer is an empty ToolResult, which counts as a tool that did not succeed;
    // FailsWhenNoToolAgrees relies on this.
    std::function<ToolResult(const Call&)> answer = [](const Call&) { return ToolResult {}; };
    // The returned function keeps a pointer to this recorder, so the recorder must stay where it
    // is and outlive every use of the runner.
    ToolRunner Runner()
    {
        return [this](const QString& program, const QStringList& arguments) {
            // Stored before it is answered, so a call whose answer is a failure is recorded too.
            // The answer gets a reference into the vector and must not keep it, since the next
            // push_back may move the storage.
            calls.push_back({ program, arguments });
            return answer(calls.back());
        };
    }
};

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value) : m_name(name)
    {
        // qgetenv gives an empty value both for an unset and for an empty variable, so the two are
        // told apart here and the destructor can put back exactly what was there.
        if (qEnvironmentVariableIsSet(name))
            m_old = qgetenv(name);
        qputenv(name, value);
    }
    // Also runs when a failed ASSERT leaves the test early, so a changed PATH or desktop does not
    // reach the next test.
    ~ScopedEnv()
    {
        if (m_old)
            qputenv(m_name, *m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the tests pass string
    // literals.
    const char* m_name;
    std::optional<QByteArray> m_old;
};

TEST(WallpaperSetters, TheRunningDesktopsToolComesFirst)
{
    // Gives the desktop names in the order in which their tools would be tried.
    const auto order = [](const QString& desktop) {
        QStringList names;
        for (const WallpaperSetter& s : WallpaperSetters(desktop))
            names << s.desktop;
        return names;
    };
    EXPECT_EQ(order(QString()).first(), "GNOME");
    EXPECT_EQ(order("KDE").first(), "KDE");
    EXPECT_EQ(order("XFCE").first(), "XFCE");
    EXPECT_EQ(order("ubuntu:GNOME").first(), "GNOME");
    // The setters carry upper-case names, so a desktop has to match whatever its case:
    // "X-Cinnamon" finds X-CINNAMON and "LXQt" finds LXQT.
    EXPECT_EQ(order("X-Cinnamon").first(), "X-CINNAMON");
    EXPECT_EQ(order("LXQt").first(), "LXQT");
    // Every desktop is still tried, once.
    EXPECT_EQ(order("KDE").size(), order(QString()).size());
    // removeDuplicates returns how many entries it took out. Zero here, with the equal size above,
    // shows that moving KDE to the front neither loses a setter nor lists one twice.
    EXPECT_EQ(order("KDE").removeDuplicates(), 0);
}

TEST(WallpaperSetters, GnomeGetsAQuotedFileUri)
{
    RecordingRunner runner;
    runner.answer = [](const Call&) { return ToolResult { true, {} }; };
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "GNOME");
    ASSERT_TRUE(SetDesktopWallpaper("/home/ann/Pictures/it's here/QmPhoto.BMP", runner.Runner()));
    // Asks for at least one call, not exactly one, so the GNOME setter may run further commands;
    // only the first is pinned down.
    ASSERT_GE(runner.calls.size(), 1u);
    EXPECT_EQ(runner.calls[0].program, "gsettings");
    // Two layers of quoting meet here. The file URI turns the space into %20 but leaves the
    // apostrophe, which GVariant quoting then escapes with a backslash. The outer single quotes
    // are part of the argument itself.
    EXPECT_EQ(runner.calls[0].arguments,
              (QStringList { "set", "org.gnome.desktop.background", "picture-uri",
                             "'file:///home/ann/Pictures/it\\'s%20here/QmPhoto.BMP'" }));
}

TEST(WallpaperSetters, XfceSetsEveryMonitorsPicture)
{
    RecordingRunner runner;
    runner.answer = [](const Call& call) {
        if (call.program != "xfconf-query")
            return ToolResult {};
        // The listing names three properties, of which only the two ending in last-image hold a
        // picture. One listing and two settings make the three calls expected below; setting
        // color-style as well would make four.
        if (call.arguments.contains("-l"))
            return ToolResult { true,
                                "/backdrop/screen0/monitor0/workspace0/last-image\n"
                                "/backdrop/screen0/monitor0/workspace0/color-style\n"
                                "/backdrop/screen0/monitorHDMI-1/workspace0/last-image\n" };
        return ToolResult { true, {} };
    };
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "XFCE");
    ASSERT_TRUE(SetDesktopWallpaper("/tmp/QmPhoto.BMP", runner.Runner()));
    ASSERT_EQ(runner.calls.size(), 3u);
    // Xfce gets the plain path, without the URI form or the extra quotes GNOME needs.
    EXPECT_EQ(runner.calls[1].arguments,
              (QStringList { "-c", "xfce4-desktop", "-p", "/backdrop/screen0/monitor0/workspace0/last-image", "-s",
                             "/tmp/QmPhoto.BMP" }));
    EXPECT_EQ(runner.calls[2].arguments[3], "/backdrop/screen0/monitorHDMI-1/workspace0/last-image");
}

TEST(WallpaperSetters, FailsWhenNoToolAgrees)
{
    RecordingRunner runner;
    // Set to empty so that the result does not depend on the session the tests run in.
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "");
    EXPECT_FALSE(SetDesktopWallpaper("/tmp/QmPhoto.BMP", runner.Runner()));
    QStringList programs;
    for (const Call& c : runner.calls)
        programs << c.program;
    // Looks only for presence, so neither the order of the tools nor a repeated run of one
    // matters.
    for (const char* tool : { "gsettings", "plasma-apply-wallpaperimage", "xfconf-query", "feh" })
        EXPECT_TRUE(programs.contains(tool)) << tool;
}

TEST(WallpaperSetters, GVariantStringsAreQuoted)
{
    EXPECT_EQ(GVariantString("a"), "'a'");
    EXPECT_EQ(GVariantString("it's"), "'it\\'s'");
    // The backslash has to be doubled as well, or it would be read as the start of an escape: the
    // ten characters of back\slash become thirteen, two of them the quotes.
    EXPECT_EQ(GVariantString("back\\slash"), "'back\\\\slash'");
}

// Each limit belongs to the smaller album: 800 still gives 45 and 801 gives 46. The pairs sit on
// both sides of each limit, so an off-by-one comparison shows up.
TEST(WallpaperAlbum, ByScreenWidth)
{
    EXPECT_EQ(frmSavePicture::WallpaperAlbum(640), 44);
    EXPECT_EQ(frmSavePicture::WallpaperAlbum(641), 45);
    EXPECT_EQ(frmSavePicture::WallpaperAlbum(800), 45);
    EXPECT_EQ(frmSavePicture::WallpaperAlbum(801), 46);
    EXPECT_EQ(frmSavePicture::WallpaperAlbum(1024), 46);
    EXPECT_EQ(frmSavePicture::WallpaperAlbum(1025), 47);
}

// The wallpaper window with real processes: a PATH of stand-in tools.
class SavePictureTest : public ::testing::Test, private WithApplication {
protected:
    void SetUp() override
    {
        test::TestApp();
        ASSERT_TRUE(m_tools.isValid());
        ASSERT_TRUE(m_pictures.isValid());
        m_album.sizes[6] = QSize(80, 60);
        // The handler points at this fixture, so TearDown must put the old one back before the
        // fixture is destroyed.
        m_oldHandler = SetMessageBoxHandler([this](const MessageRequest& request) {
            m_messages.push_back(request);
            return MessageAnswer::Ok;
        });
        // The space, semicolon and $(id) would be split up or run if the path ever passed through
        // a shell; given straight to a process they stay one argument.
        m_window.InFile = m_pictures.filePath("My Pictures; touch pwned $(id)/QmPhoto.BMP");
        // Opening a file for writing does not create its folder, so the folder has to exist before
        // the bitmap is written.
        QDir().mkpath(QFileInfo(m_window.InFile).path());
        m_window.PictureAlbum = 6;
        m_window.FrontPicture = 3;
    }
    void TearDown() override { SetMessageBoxHandler(m_oldHandler); }

    // A stand-in for a desktop tool: a script that writes its arguments, one
    // a line, next to itself and exits with the given code.
    void Tool(const QString& name, int exitCode)
    {
        QFile script(m_tools.filePath(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The quoted $@ keeps an argument with spaces on one line. Each run overwrites the .args
        // file, so only a tool's last call can be read back. arg() fills %1 and %2 but leaves the
        // %s for the shell's printf.
        script.write(
            QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"%1.args\"\nexit %2\n")
                .arg(m_tools.filePath(name))
                .arg(exitCode)
                .toUtf8());
        // Closing flushes the script, and the system can refuse to run a file that is still open
        // for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A tool that never ran has no .args file and gives an empty list. Skipping empty parts drops
    // the piece after the last newline, but would also hide an empty argument.
    QStringList ArgumentsOf(const QString& name)
    {
        QFile file(m_tools.filePath(name + ".args"));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    void FailingTools()
    {
        for (const char* tool :
             { "gsettings", "xfconf-query", "plasma-apply-wallpaperimage", "pcmanfm-qt", "pcmanfm", "feh" })
            Tool(tool, 1);
    }

    QTemporaryDir m_tools;
    QTemporaryDir m_pictures;
    FakeAlbum m_album;
    // Declared after m_album, to which it holds a pointer, so it is destroyed first. The
    // application comes from a base class and therefore exists before this widget is built.
    frmSavePicture m_window { SuperControl(&m_album) };
    std::vector<MessageRequest> m_messages;
    MessageBoxHandler m_oldHandler;
};

TEST_F(SavePictureTest, SaysSorryWhenNoDesktopToolAnswers)
{
    FailingTools();
    // Replaces PATH completely, so the machine's real tools cannot be found and its wallpaper
    // stays as it is. The scripts still run because they name /bin/sh in full and use only what
    // the shell has built in.
    ScopedEnv path("PATH", m_tools.path().toLocal8Bit());
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "");
    m_window.show();
    m_window.cmdSetDesktop()->click();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "Sorry, unable to Set Wallpaper.");
    EXPECT_EQ(m_messages[0].caption, "Quiltmark");
    EXPECT_FALSE(m_window.isVisible());
    // Every tool was asked, each with the bitmap that was written.
    EXPECT_TRUE(ArgumentsOf("plasma-apply-wallpaperimage").contains(m_window.InFile));
    EXPECT_TRUE(ArgumentsOf("feh").contains(m_window.InFile));
    // The bitmap is written once for all the tools, not again for each.
    ASSERT_EQ(m_album.written.size(), 1u);
    EXPECT_EQ(m_album.written[0].file, m_window.InFile);
}

TEST_F(SavePictureTest, TheFirstToolThatAgreesSetsItAndThePathReachesItUntouched)
{
    FailingTools();
    // Overwrites the failing script of the same name, leaving this the only tool that succeeds.
    Tool("plasma-apply-wallpaperimage", 0);
    ScopedEnv path("PATH", m_tools.path().toLocal8Bit());
    ScopedEnv desktop("XDG_CURRENT_DESKTOP", "KDE");
    m_window.show();
    m_window.cmdSetDesktop()->click();
    EXPECT_TRUE(m_messages.empty());
    EXPECT_FALSE(m_window.isVisible());
    // Compares the whole list, so a path split at its space or joined by another argument would
    // fail.
    EXPECT_EQ(ArgumentsOf("plasma-apply-wallpaperimage"), QStringList { m_window.InFile });
    EXPECT_TRUE(ArgumentsOf("gsettings").isEmpty()); // never reached
    // A relative name, so this looks in the working directory, which started processes inherit and
    // where a shell would have left the file.
    EXPECT_FALSE(QFile::exists("pwned"));
}

TEST_F(SavePictureTest, AFailedBitmapWriteAsksNoDesktop)
{
    // This tool would succeed if asked, so its missing arguments show that the failed write
    // stopped the attempt before any tool ran.
    Tool("plasma-apply-wallpaperimage", 0);
    m_album.bmpResult = static_cast<int>(0x80130014); // could not open the file
    ScopedEnv path("PATH", m_tools.path().toLocal8Bit());
    m_window.cmdSetDesktop()->click();
    ASSERT_EQ(m_messages.size(), 1u);
    EXPECT_EQ(m_messages[0].text, "Sorry, unable to Set Wallpaper.");
    EXPECT_TRUE(ArgumentsOf("plasma-apply-wallpaperimage").isEmpty());
}

TEST_F(SavePictureTest, WritesTheWallpaperAlbumForTheScreensWidth)
{
    RecordingRunner runner;
    runner.answer = [](const Call&) { return ToolResult { true, {} }; };
    // The window now holds a function pointing at a local that dies before the window does, so
    // nothing may run a desktop tool after the test body ends.
    m_window.RunDesktopTool = runner.Runner();
    m_window.cmdSetDesktop()->click();
    ASSERT_EQ(m_album.written.size(), 1u);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // The expected album is worked out from the actual screen, so the test holds on a display of
    // any width.
    EXPECT_EQ(m_album.written[0].album, frmSavePicture::WallpaperAlbum(screen->size().width()));
    EXPECT_EQ(m_album.written[0].picture, 3);
}

TEST_F(SavePictureTest, PreviewShowsTheWholeFrontPicture)
{
    m_window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    const QImage shot = m_window.picDesktop()->grab().toImage();
    EXPECT_EQ(m_window.picDesktop()->geometry(), QRect(5, 5, 415, 312));
    const QColor colour = FakeAlbum::PictureColour(3);
    // The middle and two points 20 pixels in from opposite corners share the flat colour, so the
    // 80 by 60 picture must have been scaled up to fill the control; drawn at its own size it
    // could not reach both corners.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() / 2), colour);
    EXPECT_EQ(shot.pixelColor(20, 20), colour);
    EXPECT_EQ(shot.pixelColor(shot.width() - 20, shot.height() - 20), colour);
    ASSERT_FALSE(m_album.drawn.empty());
    EXPECT_EQ(m_album.drawn.back().album, 6);
    EXPECT_EQ(m_album.drawn.back().picture, 3);
}

} // namespace
} // namespace qm::game::wintest
