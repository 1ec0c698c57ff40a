// The window services of a control on a QWidget.
#include "platform/qt/QtControlSite.h"
#include "QtTestApp.h"
#include "platform/qt/QtCursors.h"
#include "platform/qt/QtDisplayProbe.h"
#include "platform/qt/QtMessageBox.h"
#include "platform/qt/QtWavePlayer.h"

#include <QAbstractButton>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace qm {
namespace {

// Keeps the bounding rectangle of each paint event in order, so a test can tell how often and
// where the window was painted.
class PaintCountingWindow : public QWidget {
public:
    std::vector<QRect> paints;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        paints.push_back(event->rect());
        QPainter(this).fillRect(event->rect(), Qt::white);
    }
};

// Made before the fixture's widgets: a QWidget needs the application.
struct WithApp {
    WithApp() { test::TestApp(); }
};

// Base classes are built before members, so the application exists by the time the window is made.
struct SiteFixture : ::testing::Test, WithApp {
    SiteFixture()
    {
        window.resize(200, 100);
        window.show();
        // Showing the window causes paints of its own. They are waited out and then cleared, so
        // that each test counts from zero.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(20);
        window.paints.clear();
    }
    // Must stay declared before the site, which refers to it. Members are destroyed in reverse
    // order, so the site goes first and the window no longer has it to delete.
    PaintCountingWindow window;
    QtControlSite site { window };
};

TEST_F(SiteFixture, RefreshPaintsTheRectangleBeforeReturning)
{
    // Rect holds edges while QRect takes a position and a size: 40 - 10 = 30 wide and 30 - 20 = 10
    // high. No events are processed between the call and the check, so the paint has to happen
    // inside Refresh.
    const Rect dirty { 10, 20, 40, 30 };
    site.Refresh(&dirty);
    ASSERT_EQ(window.paints.size(), 1u);
    EXPECT_EQ(window.paints[0], QRect(10, 20, 30, 10));
    // A null rectangle stands for the whole window.
    site.Refresh(nullptr);
    ASSERT_EQ(window.paints.size(), 2u);
    EXPECT_EQ(window.paints[1], QRect(0, 0, 200, 100));
}

TEST_F(SiteFixture, WindowTimersFireByIdUntilKilled)
{
    std::vector<uint32_t> ticks;
    site.onTimer = [&](uint32_t id) { ticks.push_back(id); };
    // In 110 ms a 20 ms timer has time for about five ticks; asking for three leaves room for a
    // slow machine. The 500 ms timer runs alongside to show that ids are kept apart.
    site.SetTimer(29909, 20);
    site.SetTimer(29908, 500);
    QTest::qWait(110);
    EXPECT_GE(std::count(ticks.begin(), ticks.end(), 29909u), 3);
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), 29908u), 0);
    site.KillTimer(29909);
    EXPECT_EQ(site.RunningTimers(), std::vector<uint32_t> { 29908 });
    // Drops the ticks from before the kill. The next 60 ms would hold about three more of the
    // killed timer, and are still too short for the 500 ms one.
    ticks.clear();
    QTest::qWait(60);
    EXPECT_TRUE(ticks.empty());
}

// Setting a running timer starts its interval again: five restarts 20 ms
// apart hold off a 60 ms timer until 60 ms after the last.
TEST_F(SiteFixture, SettingARunningTimerRestartsIt)
{
    int ticks = 0;
    site.onTimer = [&](uint32_t) { ++ticks; };
    // The loop lasts about 100 ms in all, so a timer that kept its first interval would have fired
    // during it.
    for (int i = 0; i < 5; ++i) {
        site.SetTimer(29908, 60);
        QTest::qWait(20);
    }
    EXPECT_EQ(ticks, 0);
    // With the 20 ms already waited after the last restart this makes about 90 ms, past the 60 ms
    // interval.
    QTest::qWait(70);
    EXPECT_GE(ticks, 1);
}

TEST_F(SiteFixture, CaptureGrabsTheMouseUntilReleased)
{
    site.SetCapture();
    EXPECT_EQ(QWidget::mouseGrabber(), &window);
    site.ReleaseCapture();
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST(QtControlSite, VisibleRectIsWhatTheParentShows)
{
    test::TestApp();
    QWidget parent;
    parent.resize(300, 200);
    QWidget child(&parent);
    // The child covers x 250 to 350 and y -20 to 80 in a parent of 300 x 200. The part left is x
    // 250 to 300 and y 0 to 80, given in the parent's coordinates and not the child's.
    child.setGeometry(250, -20, 100, 100);
    QtControlSite site(child);
    EXPECT_EQ(site.VisibleRect(), (Rect { 250, 0, 300, 80 }));
    // Wholly to the right of the parent, so nothing of it shows.
    child.setGeometry(400, 0, 10, 10);
    EXPECT_TRUE(site.VisibleRect().IsEmpty());
}

TEST(QtControlSite, RequestSizeResizesTheWindow)
{
    test::TestApp();
    QWidget window;
    QtControlSite site(window);
    site.RequestSize(1024, 768);
    EXPECT_EQ(window.size(), QSize(1024, 768));
}

TEST(QtControlSite, NoWindowNoServices)
{
    test::TestApp();
    auto* window = new QWidget;
    QtControlSite* site = new QtControlSite(*window); // owned by the window
    // A QPointer turns null when its object is destroyed, which shows that deleting the window
    // deletes the site as well. Deleting the site by hand afterwards would free it twice.
    QPointer<QtControlSite> alive(site);
    EXPECT_TRUE(site->HasWindow());
    delete window;
    EXPECT_TRUE(alive.isNull());
}

struct CursorCase {
    CursorRole role;
    Qt::CursorShape shape; // Qt::BitmapCursor for the module's own images
    // Zero for the standard shapes, which have no picture to compare.
    int resource;
};

class SiteCursors : public ::testing::TestWithParam<CursorCase> {};

TEST_P(SiteCursors, RoleShowsItsCursor)
{
    test::TestApp();
    QWidget window;
    QtControlSite site(window);
    site.SetCursor(GetParam().role);
    EXPECT_EQ(window.cursor().shape(), GetParam().shape);
    if (GetParam().resource) {
        // The pixmap may come back in another pixel format than the resource image, and QImage
        // counts different formats as unequal, so both are converted first.
        const QImage shown = window.cursor().pixmap().toImage();
        EXPECT_EQ(shown.size(), QSize(32, 32));
        EXPECT_EQ(shown.convertToFormat(QImage::Format_ARGB32),
                  CursorImage(GetParam().resource).convertToFormat(QImage::Format_ARGB32));
    }
}

INSTANTIATE_TEST_SUITE_P(EachRole, SiteCursors,
                         ::testing::Values(CursorCase { CursorRole::Idle, Qt::ArrowCursor, 0 },
                                           CursorCase { CursorRole::CanScroll, Qt::SizeAllCursor, 0 },
                                           CursorCase { CursorRole::Scrolling, Qt::SizeAllCursor, 0 },
                                           CursorCase { CursorRole::WillMove, Qt::BitmapCursor, 253 },
                                           CursorCase { CursorRole::WillTurn, Qt::BitmapCursor, 256 },
                                           CursorCase { CursorRole::Moving, Qt::BitmapCursor, 261 },
                                           CursorCase { CursorRole::Turning, Qt::BitmapCursor, 257 },
                                           CursorCase { CursorRole::PuttingDown, Qt::BitmapCursor, 265 },
                                           CursorCase { CursorRole::Working, Qt::BusyCursor, 0 }));

// Every cursor resource of the module is a 32 x 32 picture with its own hot
// spot inside it; the roles' pictures are distinct.
TEST(QtCursors, CursorResourcesArePicturesWithHotSpots)
{
    test::TestApp();
    std::vector<QImage> images;
    for (int r : { 253, 256, 257, 258, 261, 264, 265, 266 }) {
        QImage image = CursorImage(r);
        ASSERT_FALSE(image.isNull()) << r;
        EXPECT_EQ(image.size(), QSize(32, 32)) << r;
        EXPECT_TRUE(image.hasAlphaChannel()) << r;
        // Comparing with each earlier image covers every pair among the eight.
        for (const QImage& other : images)
            EXPECT_NE(image, other) << r;
        images.push_back(image);
    }
    EXPECT_EQ(ResourceCursor(256).hotSpot(), QPoint(12, 2));
    EXPECT_EQ(ResourceCursor(253).hotSpot(), QPoint(16, 18));
    // The numbers have gaps: 254 has no picture and gives a null image.
    EXPECT_TRUE(CursorImage(254).isNull());
}

// One row of the table: the button set asked for, the Qt buttons the box must offer, the button
// the runner pretends was pressed, and the answer expected back.
struct BoxCase {
    MessageButtons buttons;
    QMessageBox::StandardButtons shown;
    QMessageBox::StandardButton pressed;
    MessageAnswer answer;
};

class SiteMessageBoxes : public ::testing::TestWithParam<BoxCase> {};

TEST_P(SiteMessageBoxes, BoxShowsExactTextsAndAnswersThePressedButton)
{
    test::TestApp();
    const BoxCase& c = GetParam();
    QString text, title;
    QMessageBox::StandardButtons buttons;
    // The runner takes the place of showing the box and waiting for a user. It notes what the box
    // holds at that moment and answers at once. It refers to locals of this test, so the previous
    // runner must be back before they go away.
    auto previous = SetQtMessageBoxRunner([&](QMessageBox& box) {
        text = box.text();
        title = box.windowTitle();
        buttons = box.standardButtons();
        return c.pressed;
    });
    QWidget window;
    QtControlSite site(window);
    // The text comes before the caption here, and the caption becomes the window title.
    MessageRequest request { "Busy in lStartUp", "Puzzle Error setting lStartUp", c.buttons, MessageIcon::None };
    EXPECT_EQ(site.ShowMessage(request), c.answer);
    SetQtMessageBoxRunner(previous);
    EXPECT_EQ(text, "Busy in lStartUp");
    EXPECT_EQ(title, "Puzzle Error setting lStartUp");
    EXPECT_EQ(buttons, c.shown);
}

using B = QMessageBox::StandardButton;
INSTANTIATE_TEST_SUITE_P(
    EachButtonSet, SiteMessageBoxes,
    ::testing::Values(BoxCase { MessageButtons::Ok, B::Ok, B::Ok, MessageAnswer::Ok },
                      BoxCase { MessageButtons::OkCancel, B::Ok | B::Cancel, B::Cancel, MessageAnswer::Cancel },
                      BoxCase { MessageButtons::YesNo, B::Yes | B::No, B::No, MessageAnswer::No },
                      BoxCase { MessageButtons::YesNoCancel, B::Yes | B::No | B::Cancel, B::Yes, MessageAnswer::Yes },
                      BoxCase { MessageButtons::RetryCancel, B::Retry | B::Cancel, B::Retry, MessageAnswer::Retry },
                      BoxCase { MessageButtons::AbortRetryIgnore, B::Abort | B::Retry | B::Ignore, B::Ignore,
                                MessageAnswer::Ignore }));

TEST(QtMessageBox, TextIsShownAsPlainText)
{
    test::TestApp();
    // Under Qt's default text format the tags would be taken as markup and the text shown in bold.
    auto box = BuildMessageBox({ "<b>Out of memory</b>", "Puzzle", MessageButtons::Ok, MessageIcon::Critical });
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
}

// Follows a request the whole way: ShowMessageBox calls the installed handler, which builds a Qt
// box and passes it to the runner, whose No comes back as MessageAnswer::No.
TEST(QtMessageBox, ProcessHandlerShowsQtBoxes)
{
    test::TestApp();
    QString title;
    auto previousRunner = SetQtMessageBoxRunner([&](QMessageBox& box) {
        title = box.windowTitle();
        return QMessageBox::No;
    });
    // Called for its result: InstallQtMessageBoxHandler is not asked for the handler it replaces,
    // so the current one is fetched here to be restored at the end.
    auto previousHandler = SetMessageBoxHandler(nullptr);
    InstallQtMessageBoxHandler();
    EXPECT_EQ(ShowMessageBox({ "Unknown bitmap file compression", "Qvrrende", MessageButtons::YesNo }),
              MessageAnswer::No);
    SetMessageBoxHandler(previousHandler);
    SetQtMessageBoxRunner(previousRunner);
    EXPECT_EQ(title, "Qvrrende");
}

TEST(QtControlSite, DispatchRunsWaitingEvents)
{
    test::TestApp();
    QWidget window;
    QtControlSite site(window);
    bool ran = false;
    // A queued call waits in the event queue even when made from the same thread, so the flag
    // stays false until the events are dispatched.
    QMetaObject::invokeMethod(
        &window, [&] { ran = true; }, Qt::QueuedConnection);
    EXPECT_FALSE(ran);
    site.DispatchPendingMessages();
    EXPECT_TRUE(ran);
}

TEST(QtControlSite, DisplayChangeReportsDepthAndPackedSize)
{
    test::TestApp();
    QWidget window;
    QtControlSite site(window);
    std::vector<std::pair<int32_t, int32_t>> reports;
    site.onDisplayChange = [&](int32_t bits, int32_t packed) { reports.emplace_back(bits, packed); };
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Sending the screen's own signal by hand imitates a display change without altering the real
    // display. The report is expected before the emit returns, as no events are processed in
    // between.
    emit screen->geometryChanged(screen->geometry());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].first, screen->depth());
    // Width in the low 16 bits, height above them: 800 x 600 packs to 800 + 39321600 = 39322400.
    EXPECT_EQ(reports[0].second, screen->size().width() + 65536 * screen->size().height());
    EXPECT_EQ(PackedDisplaySize(800, 600), 800 + 600 * 65536);
}

TEST(QtControlSite, MissingWaveResourceReturnsAtOnce)
{
    test::TestApp();
    // Synchronous: were anything played, the call would wait for its end.
    EXPECT_FALSE(QFile::exists(WaveResourcePath(9999)));
    EXPECT_FALSE(PlayWaveResource(9999, kSoundResource));
}

} // namespace
} // namespace qm

namespace qm {
namespace {

TEST(QtDisplayProbe, SiteInstallsTheScreenProbe)
{
    test::TestApp();
    QWidget window;
    // Nothing is called on the site afterwards; constructing it is the step that matters here.
    QtControlSite site(window);
    const DisplayFormat screen = QtScreenFormat();
    EXPECT_EQ(screen.bitsPerPixel, QGuiApplication::primaryScreen()->depth());
    // The installed probe answers the same (unless the override is set).
    if (!DisplayOverride()) {
        EXPECT_EQ(CurrentDisplayFormat(), screen);
    }
}

} // namespace
} // namespace qm
