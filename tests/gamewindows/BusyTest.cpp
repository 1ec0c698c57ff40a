// The busy window: one frame more per progress report, shown above the main
// window without modality, gone at the end of the cut.
#include "game/FakeControls.h"

#include "QtTestApp.h"
#include "game/frmBusy.h"

#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::game::wintest {

using namespace fakes;

namespace {

// Runs frmBusy above a real main window and checks its placement, the places of its frames, its
// stepping and its stopping. A test starts the animation, reports progress with Step() and calls
// Settle(), which keeps events running until the animation timer has stopped; only then are the
// current frame and the visible frames read. Both windows belong to the fixture, so each test
// begins with a busy window that has not been started.
class BusyTest : public ::testing::Test, private WithApplication {
protected:
    void SetUp() override
    {
        test::TestApp();
        m_main.setGeometry(100, 80, 900, 700);
        m_main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_main));
    }

    // Lets the animation timer run out.
    void Settle() { QTRY_VERIFY_WITH_TIMEOUT(!m_busy.tmrAnimation().isActive(), 2000); }

    int VisibleFrames()
    {
        int visible = 0;
        // Frames are numbered from 1. Visibility is asked relative to the picture box, so a frame
        // counts even while the window itself is hidden; that is how the test of stopping can tell
        // hidden frames from a hidden window.
        for (int frame = 1; frame <= frmBusy::kFrames; ++frame)
            if (m_busy.imgBusy(frame)->isVisibleTo(m_busy.picBusy()))
                ++visible;
        return visible;
    }

    QWidget m_main;
    frmBusy m_busy;
};

TEST_F(BusyTest, ShowsOverTheMainWindowTopmostAndNotModal)
{
    m_busy.StartAnimation(m_main);
    EXPECT_TRUE(m_busy.isVisible());
    EXPECT_FALSE(m_busy.isModal());
    EXPECT_TRUE(m_busy.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(m_busy.windowTitle(), "Emptying Puzzle Pieces");
    EXPECT_GE(m_busy.x(), m_main.frameGeometry().left());
    EXPECT_GE(m_busy.y(), m_main.frameGeometry().top());
    EXPECT_EQ(m_busy.picBusy()->pos(), QPoint(5, 5));
    EXPECT_EQ(m_busy.size(), m_busy.picBusy()->size() + QSize(10, 10));
}

TEST_F(BusyTest, TheFourteenFramesLieAtTheirPlacesInsideTheAnimation)
{
    const QPoint kPlaces[] = { { 0, 56 },   { 0, 56 },   { 0, 68 },    { 0, 86 },   { 24, 92 },
                               { 64, 104 }, { 96, 104 }, { 132, 100 }, { 166, 88 }, { 188, 68 },
                               { 220, 52 }, { 252, 40 }, { 284, 20 },  { 320, 20 } };
    // The table below is read with frame - 1, so a larger frame count would run past its end; the
    // test stops here instead.
    ASSERT_EQ(frmBusy::kFrames, 14);
    for (int frame = 1; frame <= frmBusy::kFrames; ++frame) {
        SCOPED_TRACE(frame);
        EXPECT_EQ(m_busy.imgBusy(frame)->parentWidget(), m_busy.picBusy());
        EXPECT_EQ(m_busy.imgBusy(frame)->pos(), kPlaces[frame - 1]);
    }
}

TEST_F(BusyTest, AdvancesOneFramePerProgressReport)
{
    m_busy.StartAnimation(m_main);
    Settle();
    // The first activation shows frame 1 and enables the timer once.
    EXPECT_EQ(m_busy.CurrentFrame(), 2);
    for (int report = 1; report <= 30; ++report) {
        m_busy.Step();
        Settle();
        SCOPED_TRACE(report);
        // Start leaves frame 2, so report 1 gives 2 % 14 + 1 = 3, report 12 gives 14, and report
        // 13 wraps to 14 % 14 + 1 = 1. Thirty reports go round the frames twice.
        EXPECT_EQ(m_busy.CurrentFrame(), (1 + report) % frmBusy::kFrames + 1);
        EXPECT_EQ(VisibleFrames(), 1);
        EXPECT_TRUE(m_busy.imgBusy(m_busy.CurrentFrame())->isVisibleTo(m_busy.picBusy()));
    }
}

TEST_F(BusyTest, ReportsFasterThanTheTimerAreNotLost)
{
    m_busy.StartAnimation(m_main);
    Settle();
    for (int report = 0; report < 5; ++report)
        m_busy.Step();
    Settle();
    // Frame 2 after the start plus five reports made without waiting between them: each one still
    // counts.
    EXPECT_EQ(m_busy.CurrentFrame(), 7);
    EXPECT_EQ(VisibleFrames(), 1);
}

TEST_F(BusyTest, StopHidesTheWindowAndEveryFrame)
{
    m_busy.StartAnimation(m_main);
    Settle();
    m_busy.Step();
    m_busy.StopAnimation();
    EXPECT_FALSE(m_busy.isVisible());
    EXPECT_FALSE(m_busy.tmrAnimation().isActive());
    EXPECT_EQ(VisibleFrames(), 0);
    // The next cut starts again at the first frame.
    m_busy.StartAnimation(m_main);
    Settle();
    EXPECT_EQ(m_busy.CurrentFrame(), 2);
    EXPECT_EQ(VisibleFrames(), 1);
}

} // namespace
} // namespace qm::game::wintest
