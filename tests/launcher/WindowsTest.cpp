// The launcher's two windows on the offscreen platform: the splash and the
// closing dialog.
#include "LauncherTestSupport.h"
#include "launcher/ClosingDialog.h"
#include "launcher/QtLauncherEnvironment.h"
#include "launcher/SplashWindow.h"
#include "platform/qt/QtMessageBox.h"
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

namespace {

using namespace qm;
using qm::test::App;
using qm::test::WaitFor;

// The application comes before a fixture's windows.
struct WithApplication {
    // Base classes are built before data members, so App() has run by the time a fixture that
    // inherits this constructs its windows. Qt aborts the program when a QWidget is made without a
    // QApplication.
    WithApplication() { App(); }
};

class SplashTest : public testing::Test, private WithApplication {
protected:
    std::vector<std::string> lines;
    // The order of these three members matters. The log's callback appends to lines and the
    // controller is given the address of log, so each is built after what it uses and destroyed
    // before it.
    DebugLog log { [this](const std::string& line) { lines.push_back(line); } };
    SplashController splash { kSplashBitmap, &log };
};

TEST_F(SplashTest, ShowsTheSplashPictureCentredFramelessAndOnTop)
{
    const uint32_t handle = splash.Show();
    ASSERT_NE(handle, 0u);
    SplashWindow* window = splash.Window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->size(), QSize(450, 300));
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // The window type is a value spread over several bits, not a single flag: Qt::Tool contains
    // the bits of both Qt::Popup and Qt::Dialog. Masking out the whole field and comparing it
    // tells these types apart, where testFlag would not.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(window->windowTitle().isEmpty());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(window->pos(), CentredOnScreen(screen, QSize(450, 300)));

    const std::optional<WindowInfo> info = WindowPort::QueryWindow(handle);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->className, "SplashLogo");
}

TEST_F(SplashTest, PaintsThePictureAtItsFullSize)
{
    ASSERT_NE(splash.Show(), 0u);
    // QImage never finds two images of different formats equal, and the bitmap is an 8-bit one
    // while a grab follows the screen's format. Both are therefore brought to RGB32 before they
    // are compared.
    const QImage shown = splash.Window()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = QImage(kSplashBitmap).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shown.size(), picture.size());
    EXPECT_EQ(shown, picture);
}

// A second Show while the first window is still up gives 0, and the controller keeps the window it
// already has.
TEST_F(SplashTest, IsShownOnlyOnce)
{
    ASSERT_NE(splash.Show(), 0u);
    SplashWindow* first = splash.Window();
    EXPECT_EQ(splash.Show(), 0u);
    EXPECT_EQ(splash.Window(), first);
}

TEST_F(SplashTest, OffAtOnceClosesAndWithdrawsTheWindow)
{
    const uint32_t handle = splash.Show();
    // A QPointer turns null when its window is deleted, so the test can watch for the deletion
    // without holding a dangling pointer.
    QPointer<SplashWindow> window = splash.Window();
    log.SetEnabled(true);
    splash.Off(0);
    // Either a hidden or an already deleted window counts as closed here. The next check then
    // waits for the deletion itself, and only after that must the handle be unknown to the port.
    EXPECT_TRUE(!window || !window->isVisible()) << "closed at once, not later";
    EXPECT_TRUE(WaitFor([&] { return window.isNull(); }));
    EXPECT_FALSE(WindowPort::QueryWindow(handle).has_value());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find(" SplashOff\n"), std::string::npos);
}

TEST_F(SplashTest, OffWithATimeClosesWhenTheTimerRunsOut)
{
    splash.Show();
    QPointer<SplashWindow> window = splash.Window();
    splash.Off(300);
    // The look after 100 ms falls well before the 300 given to Off, so the window must still be
    // up. The wait that follows has a wide margin for a slow machine.
    qm::test::WaitMs(100);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(WaitFor([&] { return window.isNull(); }, 5000));
}

TEST_F(SplashTest, CloseMessageWinsOverAPendingTimer)
{
    splash.Show();
    QPointer<SplashWindow> window = splash.Window();
    // This timer is far longer than the 2000 allowed to the wait below, so a window that is gone
    // in time was closed by Off(0) and not by the timer.
    splash.Off(60000);
    splash.Off(0);
    EXPECT_TRUE(WaitFor([&] { return window.isNull(); }, 2000));
}

TEST_F(SplashTest, Message30822ClosesItOtherMessagesDoNot)
{
    const uint32_t handle = splash.Show();
    QPointer<SplashWindow> window = splash.Window();
    ASSERT_TRUE(WindowPort::PostMessage(handle, 16, 0, 0));
    qm::test::WaitMs(100);
    ASSERT_FALSE(window.isNull());
    EXPECT_TRUE(window->isVisible());
    ASSERT_TRUE(WindowPort::PostMessage(handle, 30822, 0, 0));
    EXPECT_TRUE(WaitFor([&] { return window.isNull(); }));
}

TEST_F(SplashTest, MissingPictureShowsNothing)
{
    SplashController missing(":/launcher/none.bmp", &log);
    EXPECT_EQ(missing.Show(), 0u);
    EXPECT_EQ(missing.Window(), nullptr);
    // Off is called with no window to close and must simply return.
    missing.Off(0);
}

TEST(SplashPlacement, CentresLikeTheDesign)
{
    // The margins are halved: (1024 - 450) / 2 = 287 and (768 - 300) / 2 = 234. One pixel more on
    // both screen and window leaves the margins as they were. The third screen starts at x = 1920,
    // and that offset is added to (1280 - 450) / 2 = 415.
    EXPECT_EQ(CentredOnScreen({ 0, 0, 1024, 768 }, { 450, 300 }), QPoint(287, 234));
    EXPECT_EQ(CentredOnScreen({ 0, 0, 1025, 769 }, { 451, 301 }), QPoint(287, 234));
    EXPECT_EQ(CentredOnScreen({ 1920, 0, 1280, 1024 }, { 450, 300 }), QPoint(1920 + 415, 362));
}

TEST(LauncherBitmaps, HaveTheirSizesAndA256ColourTable)
{
    for (const auto& [path, size] :
         { std::pair { kSplashBitmap, QSize(450, 300) }, std::pair { kClosingBitmap, QSize(500, 280) } }) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        // The fixed offsets read below all lie inside these first 1078 bytes: a 14-byte file
        // header, then the 40-byte header and 256 colours of 4 bytes, together 1064.
        ASSERT_GE(bytes.size(), 14 + 1064);
        // The fields are little-endian and not all aligned for 32 bits. qFromLittleEndian accepts
        // any address, so no cast to an integer pointer is needed.
        auto word = [&](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
        EXPECT_EQ(bytes.left(2), "BM");
        EXPECT_EQ(word(14), 40u) << "40-byte header";
        EXPECT_EQ(qint32(word(18)), size.width());
        // A BMP with a negative height stores its top row first. Reading the field as signed shows
        // such a file as a negative number instead of a huge one.
        EXPECT_EQ(qint32(word(22)), size.height()) << "bottom-up rows";
        EXPECT_EQ(qFromLittleEndian<quint16>(bytes.constData() + 28), 8);
        EXPECT_EQ(word(10), 14u + 1064u) << "rows right after the 256-entry table";
        // Each row is padded to a multiple of 4 bytes. A width of 450 takes (450 + 3) / 4 * 4 =
        // 452 bytes, so the splash has 1078 + 452 * 300 = 136678 bytes; 500 needs no padding,
        // which gives 141078.
        EXPECT_EQ(bytes.size(), qsizetype(14 + 1064 + (size.width() + 3) / 4 * 4 * size.height()));
        EXPECT_EQ(QImage(path).size(), size);
    }
}

// ---- closing dialog --------------------------------------------------------

class ClosingDialogTest : public testing::Test, private WithApplication {
protected:
    // The address is a fixed one instead of MakerUrl(), so the text expected on the visit button
    // does not change with the maker's address.
    ClosingDialog dialog { QImage(kClosingBitmap), QUrl("https://quiltmark.example.org/") };
};

TEST_F(ClosingDialogTest, HasItsCaptionPictureAndButtons)
{
    EXPECT_EQ(dialog.windowTitle(), "Quiltmark");
    EXPECT_EQ(dialog.VisitButton()->text(), "Visit quiltmark.example.org");
    EXPECT_TRUE(dialog.VisitButton()->isDefault());
    EXPECT_EQ(dialog.LaterButton()->text(), "Maybe later");
    EXPECT_EQ(dialog.Picture()->pixmap().size(), QSize(500, 280));
    EXPECT_NE(dialog.Picture()->frameShadow(), QFrame::Plain);
}

TEST_F(ClosingDialogTest, OffersOnlyClosingInItsTitleBar)
{
    const Qt::WindowFlags flags = dialog.windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
}

TEST_F(ClosingDialogTest, EverythingFitsAndNothingOverlaps)
{
    dialog.show();
    const QRect inside = dialog.rect();
    const QRect picture = dialog.Picture()->geometry();
    const QRect visit = dialog.VisitButton()->geometry();
    const QRect later = dialog.LaterButton()->geometry();
    // 350 x 209 dialog units at the design's base units, the picture at (7, 7).
    EXPECT_EQ(dialog.size(), QSize(525, 340));
    // The numbers fit base units of 6 by 13, with a dialog unit being a quarter of the width and
    // an eighth of the height. So 350 becomes 525, 209 becomes 339.6 and rounds to 340, and 7
    // becomes 10.5 across and 11.4 down, both rounding to 11.
    EXPECT_EQ(picture.topLeft(), QPoint(11, 11));
    for (const QRect& r : { picture, visit, later })
        EXPECT_TRUE(inside.contains(r)) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    // QRect's bottom() and right() name the last row and column inside the rectangle, so a button
    // starting on the very next pixel still passes.
    EXPECT_GT(visit.top(), picture.bottom());
    EXPECT_FALSE(visit.intersects(later));
    EXPECT_LT(visit.right(), later.left());
    // The two buttons sit about the middle, as designed.
    EXPECT_NEAR((visit.left() + later.right()) / 2.0, inside.width() / 2.0, inside.width() * 0.05);
}

TEST_F(ClosingDialogTest, IsCentredInTheWorkArea)
{
    dialog.show();
    // Unlike the splash, which is centred on the whole screen, the dialog goes by the available
    // area, and its frame counts as part of its size.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(dialog.frameGeometry()));
    EXPECT_EQ(dialog.frameGeometry().topLeft(), CentredInside(area, dialog.frameGeometry().size()));
}

TEST(ClosingDialogPlacement, IsKeptInsideASmallWorkArea)
{
    // The first case gives (800 - 400) / 2 = 200 and (600 - 300) / 2 = 150, and the second adds
    // the area's top: 30 + 135 = 165. In the third the dialog is larger than the area; plain
    // centring would give (-40, -30), so the corner is held at the area's own (10, 20).
    EXPECT_EQ(CentredInside({ 0, 0, 800, 600 }, { 400, 300 }), QPoint(200, 150));
    EXPECT_EQ(CentredInside({ 0, 30, 800, 570 }, { 400, 300 }), QPoint(200, 165));
    EXPECT_EQ(CentredInside({ 10, 20, 300, 200 }, { 400, 300 }), QPoint(10, 20));
}

struct ButtonCase {
    // The name chooses the action in the test and also becomes part of the test's name, where
    // GoogleTest allows just letters, digits and underscores.
    const char* name;
    int expected;
};

class ClosingDialogResult : public ClosingDialogTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(ClosingDialogResult, EndsWithTheButtonsNumber)
{
    QSignalSpy finished(&dialog, &QDialog::finished);
    // open() returns at once, unlike exec(), so the test can go on to press a button. The spy is
    // connected first so that it sees the dialog finish.
    dialog.open();
    const std::string how = GetParam().name;
    // A name not listed in this chain ends in close(), so a new case needs a branch of its own.
    if (how == "Visit")
        QTest::mouseClick(dialog.VisitButton(), Qt::LeftButton);
    else if (how == "Later")
        QTest::mouseClick(dialog.LaterButton(), Qt::LeftButton);
    else if (how == "Enter")
        QTest::keyClick(&dialog, Qt::Key_Return);
    else if (how == "Escape")
        QTest::keyClick(&dialog, Qt::Key_Escape);
    else
        dialog.close();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_EQ(finished[0][0].toInt(), GetParam().expected);
}

// Enter must give the same result as the default button. QDialog by itself ends with 0 on Escape
// or on closing, so the 2 expected there has to come from the dialog.
INSTANTIATE_TEST_SUITE_P(Buttons, ClosingDialogResult,
                         testing::Values(ButtonCase { "Visit", 1 }, ButtonCase { "Later", 2 },
                                         ButtonCase { "Enter", 1 }, ButtonCase { "Escape", 2 },
                                         ButtonCase { "Close", 2 }),
                         [](const testing::TestParamInfo<ButtonCase>& info) { return info.param.name; });

TEST(MakerAddress, IsShownWithoutSchemeOrFinalSlash)
{
    EXPECT_EQ(ClosingDialog::DisplayAddress(QUrl("https://quiltmark.example.org/")), "quiltmark.example.org");
    // Only the last slash goes; those inside the path stay.
    EXPECT_EQ(ClosingDialog::DisplayAddress(QUrl("http://www.example.com/games/q/")), "www.example.com/games/q");
    EXPECT_TRUE(MakerUrl().isValid());
    EXPECT_FALSE(MakerUrl().host().isEmpty());
}

// ---- message boxes ---------------------------------------------------------

TEST(LauncherMessageBoxes, DefaultButtonIsTheOneAsked)
{
    App();
    MessageRequest question { "Quiltmark is already running.", "Error", MessageButtons::RetryCancel,
                              MessageIcon::Information, MessageAnswer::Cancel };
    const std::unique_ptr<QMessageBox> box = BuildMessageBox(question);
    ASSERT_NE(box->defaultButton(), nullptr);
    EXPECT_EQ(box->standardButton(box->defaultButton()), QMessageBox::Cancel);
    // With no default asked for, the box must still name one: Retry, the first button of the pair.
    question.defaultAnswer.reset();
    const std::unique_ptr<QMessageBox> plain = BuildMessageBox(question);
    EXPECT_EQ(plain->standardButton(plain->defaultButton()), QMessageBox::Retry);
}

TEST(LauncherMessageBoxes, WithoutAHandlerTheDefaultButtonAnswers)
{
    // The handler outlives this test, so the previous one is kept and put back at the end. The
    // checks between are EXPECTs, which do not leave the test early and skip that.
    const MessageBoxHandler previous = SetMessageBoxHandler({});
    EXPECT_EQ(ShowMessageBox({ "text", "caption", MessageButtons::OkCancel, MessageIcon::None, MessageAnswer::Cancel }),
              MessageAnswer::Cancel);
    EXPECT_EQ(ShowMessageBox({ "text", "caption", MessageButtons::OkCancel }), MessageAnswer::Ok);
    SetMessageBoxHandler(previous);
}

} // namespace
