// The launcher with the real game QmPhoto from dist/ and the bundled picture
// library: the game's first puzzle closes the splash through the window port,
// a second launcher finds the game's main window by its class and title,
// brings it forward and ends with 1, and the closing dialog follows the end of
// the game. A build without the game or the media skips it; in a build that
// makes both, a dist/ without them is a failure.
#include "LauncherTestSupport.h"
#include "launcher/QtLauncherEnvironment.h"
#include "platform/port/WindowPort.h"
#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTimer>

#include <csignal>
#include <functional>

namespace {

using namespace qm;
using qm::test::App;

const QString kDist = QStringLiteral(QM_DIST_FOLDER);
// The processes this test program started that run QmPhoto: the game the
// launcher under test started.
std::vector<pid_t> GamesStartedHere()
{
    std::vector<pid_t> games;
    const QString self = QString::number(QCoreApplication::applicationPid());
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/") + entry + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ..."
        const QString line = QString::fromLocal8Bit(stat.readAll());
        const qsizetype close = line.lastIndexOf(u')');
        const QString name = line.section(u'(', 1).section(u')', 0, 0);
        const QStringList rest = line.mid(close + 2).split(u' ');
        if (name == QLatin1String("QmPhoto") && rest.size() > 1 && rest[1] == self)
            games.push_back(static_cast<pid_t>(entry.toInt()));
    }
    return games;
}

class LauncherWithRealGame : public testing::Test {
protected:
    void SetUp() override
    {
        App();
        // The build that makes this test makes the game and its picture library too.
        if (!QFile::exists(kDist + "/QmPhoto") || !QFile::exists(kDist + "/Quiltmark.MCO"))
            FAIL() << "the build makes the game and its picture library, but " << kDist.toStdString()
                   << " lacks QmPhoto or Quiltmark.MCO";
        folder = QDir(dir.path()).absolutePath() + "/";
        // The game finds its library in its own (resolved) folder, dist/.
        ASSERT_TRUE(QFile::link(kDist + "/QmPhoto", folder + "QmPhoto"));
        QFile::link(kDist + "/Splash.wav", folder + "Splash.wav");
        const QByteArray ini =
            "[Application]\nApplicationName=Quiltmark with the game\nWinClass=frmPuzzle\n"
            "WinText=Quiltmark\nProgramName=QmPhoto\nSplashOffTime=65535\nSplashWaveFile=Splash.wav\n"
            "MegRequired=1\n";
        qm::test::WriteFile(folder + "launcher.ini", ini);
        qm::test::WriteFile(secondDir.filePath("launcher.ini"), ini);
        ASSERT_TRUE(QFile::copy(QStringLiteral(QM_LAUNCHER_PROGRAM), secondDir.filePath("launcher")));
        // The game's settings and saved puzzle stay in this test's folders.
        for (const char* name : { "XDG_CONFIG_HOME", "XDG_DATA_HOME" })
            saved.emplace_back(name, qgetenv(name));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + "config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder + "data"));
        qunsetenv("QUILTMARK_DISPLAY");
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            if (value.isEmpty())
                qunsetenv(name);
            else
                qputenv(name, value);
        }
    }

    QStringList Trace() const { return test::TraceTexts(lines); }

    // Calls then(whether the splash went) once the launcher's trace says
    // the splash went, or after 30 s, from the launcher's event loop.
    void WhenSplashGoes(std::function<void(bool splashOff)> then)
    {
        driver.setInterval(50);
        QObject::connect(&driver, &QTimer::timeout, [this, then = std::move(then), deadline = QDeadlineTimer(30000)] {
            const bool splashOff = Trace().contains("SplashOff");
            if (!splashOff && !deadline.hasExpired())
                return;
            driver.stop();
            then(splashOff);
        });
        driver.start();
    }

    QTemporaryDir dir;
    QTemporaryDir secondDir;
    QString folder;
    std::vector<std::pair<const char*, QByteArray>> saved;
    std::vector<std::string> lines;
    QTimer driver;
    DebugLog log { [this](const std::string& line) { lines.push_back(line); } };
};

TEST_F(LauncherWithRealGame, FirstPuzzleClosesTheSplashASecondLauncherRaisesTheGameAndTheDialogFollows)
{
    int secondExit = -1;
    QString secondTrace;
    int dialogs = 0;
    bool splashClosedByGame = false;
    // The splash goes when the game says so; a message box would take it
    // down too, but the test answers those and fails on them.
    WhenSplashGoes([&](bool splashOff) {
        splashClosedByGame = splashOff;
        QProcess second;
        second.start(secondDir.filePath("launcher"), { "/Debug" });
        if (second.waitForFinished(20000))
            secondExit = second.exitCode();
        else
            second.kill();
        secondTrace = QString::fromUtf8(second.readAllStandardError());
        // End the game; the launcher then goes on to its closing dialog.
        const QRegularExpressionMatch found = QRegularExpression("ShowWindow hwnd: ([0-9a-f]{8})").match(secondTrace);
        for (const pid_t game : GamesStartedHere()) {
            if (found.hasMatch()) {
                EXPECT_EQ(WindowPort::ProgramOf(found.captured(1).toUInt(nullptr, 16)), game)
                    << "the window found is the game's";
            }
            ::kill(game, SIGTERM);
        }
    });

    QtLauncherEnvironment real(folder + "launcher", log);
    LauncherEnvironment env = real.Environment();
    std::vector<MessageRequest> boxes;
    env.messageBox = [&](const MessageRequest& request) {
        boxes.push_back(request);
        return MessageAnswer::Cancel;
    };
    env.closingDialog = [&] {
        ++dialogs;
        return 2;
    };
    env.openUrl = [](const QUrl&) { ADD_FAILURE() << "nothing to open"; };
    const int result = Launcher(env).Run({ "/Debug" });

    EXPECT_EQ(result, 0);
    EXPECT_TRUE(GamesStartedHere().empty());
    EXPECT_TRUE(splashClosedByGame) << "the game's first puzzle did not close the splash";
    const QStringList trace = Trace();
    // The splash went when the game said so, well before the game ended.
    EXPECT_LT(trace.indexOf("SplashOff"), trace.indexOf("Process Exited"));
    EXPECT_EQ(secondExit, 1);
    EXPECT_TRUE(QRegularExpression("ShowWindow hwnd: [0-9a-f]{8} ClassName: frmPuzzle\n WinText: Quiltmark: ")
                    .match(secondTrace)
                    .hasMatch())
        << secondTrace.toStdString();
    EXPECT_FALSE(secondTrace.contains("SplashOn")) << "the second launcher shows nothing";
    EXPECT_EQ(dialogs, 1);
    for (const MessageRequest& box : boxes)
        ADD_FAILURE() << "message box: " << box.caption << ": " << box.text;
}

// A game that cannot find its picture library says so in a message box
// before any puzzle is up: the splash goes first, so the box is not hidden
// behind it. (Without that the splash would stay until the game ended.)
TEST_F(LauncherWithRealGame, TheSplashGoesBeforeTheGamesMissingLibraryBox)
{
    QTemporaryDir media;
    const QString script = folder + "QmPhotoNoLibrary";
    qm::test::WriteFile(
        script, ("#!/bin/sh\nexec '" + kDist + "/QmPhoto' MEDIAPATH '" + media.path() + "' \"$@\"\n").toLocal8Bit());
    ASSERT_TRUE(QFile::setPermissions(script, QFile::permissions(script) | QFileDevice::ExeOwner));
    qm::test::WriteFile(
        folder + "launcher.ini",
        "[Application]\nApplicationName=Quiltmark without a library\nWinClass=frmPuzzle\n"
        "WinText=Quiltmark\nProgramName=QmPhotoNoLibrary\nSplashOffTime=65535\nSplashWaveFile=Splash.wav\n"
        "MegRequired=1\n");
    bool gameUpWhenSplashWent = false;
    WhenSplashGoes([&](bool splashOff) {
        // The game is still there, held by its box, when the splash goes.
        const std::vector<pid_t> games = GamesStartedHere();
        gameUpWhenSplashWent = splashOff && !games.empty();
        for (const pid_t game : games)
            ::kill(game, SIGTERM);
    });

    QtLauncherEnvironment real(folder + "launcher", log);
    LauncherEnvironment env = real.Environment();
    env.messageBox = [](const MessageRequest& request) {
        ADD_FAILURE() << "launcher box: " << request.caption << ": " << request.text;
        return MessageAnswer::Cancel;
    };
    env.closingDialog = [] { return 2; };
    EXPECT_EQ(Launcher(env).Run({ "/Debug" }), 0);
    EXPECT_TRUE(gameUpWhenSplashWent) << "the splash stayed over the game's message box";
    const QStringList trace = Trace();
    EXPECT_LT(trace.indexOf("SplashOff"), trace.indexOf("Process Exited"));
}

} // namespace
