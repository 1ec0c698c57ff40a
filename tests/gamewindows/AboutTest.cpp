// The about window: its two animations, the name line, the layout.
#include "game/FakeControls.h"

#include "QtTestApp.h"
#include "game/QmUtilities.h"
#include "game/frmAbout.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace qm::game::wintest {

using namespace fakes;

namespace {

// Drives the about window without waiting for real time: a fake album control records each picture
// drawn, and the tests call the timer handler themselves. Load comes first in each test that opens
// a window, then the frame step is set where the pace matters, and Ticks returns the album and
// picture pairs to compare. The layout test reads the widgets' geometry after Load. Module state
// is shared, so it is reset before and after each test.
class AboutTest : public ::testing::Test, private WithApplication {
protected:
    void SetUp() override
    {
        test::TestApp();
        ResetModule();
        // Pairs of album and picture count: 40 and 41 hold the first animation, 42 and 43 the
        // second.
        m_album.counts = { { 40, 10 }, { 41, 10 }, { 42, 4 }, { 43, 4 } };
        m_album.lAlbumIndex = 17;
    }
    void TearDown() override { ResetModule(); }

    std::vector<std::pair<int, int>> Ticks(frmAbout& window, int n)
    {
        // Forgets earlier drawing, so the result covers these n ticks only.
        m_album.drawn.clear();
        for (int i = 0; i < n; ++i)
            window.Timer1_Timer();
        std::vector<std::pair<int, int>> frames;
        for (const auto& d : m_album.drawn)
            frames.emplace_back(d.album, d.picture);
        return frames;
    }

    // The window gets a pointer to this fake; as a fixture member it outlives the windows local to
    // the tests.
    FakeAlbum m_album;
};

TEST_F(AboutTest, TheFirstAnimationRunsAtDoublePaceThenTheSecondHoldsItsLastFrame)
{
    Module().HighColour = true;
    frmAbout window { SuperControl(&m_album) };
    window.Load();
    EXPECT_EQ(m_album.lAlbumIndex, 17); // the album control's album is put back
    // Pictures count from 0, so ten of them end at 9.
    EXPECT_EQ(window.LastFrame(0), 9);
    EXPECT_EQ(window.LastFrame(1), 3);
    window.SetFrameStep(1);
    // With step 1 the first animation advances by 2: after 8 comes 10, past the last frame 9, so
    // album 42 starts at 0 and advances by 1.
    const std::vector<std::pair<int, int>> expected = {
        { 40, 0 }, { 40, 2 }, { 40, 4 }, { 40, 6 }, { 40, 8 }, { 42, 0 },
        { 42, 1 }, { 42, 2 }, { 42, 3 }, { 42, 4 }, { 42, 4 }, { 42, 4 },
    };
    EXPECT_EQ(Ticks(window, 12), expected);
    EXPECT_EQ(window.CurrentAnimation(), 1);
}

TEST_F(AboutTest, ASlowMachineTakesTwiceTheStep)
{
    frmAbout window { SuperControl(&m_album) };
    window.Load();
    window.SetFrameStep(2);
    // Step 2 doubles both paces: 0, 4, 8, then 12 is past 9 and album 43 begins, advancing by 2.
    const std::vector<std::pair<int, int>> expected = { { 41, 0 }, { 41, 4 }, { 41, 8 }, { 43, 0 }, { 43, 2 } };
    EXPECT_EQ(Ticks(window, 5), expected); // a palette display: the odd albums
}

TEST_F(AboutTest, FramesGoToTheAnimationPanel)
{
    frmAbout window { SuperControl(&m_album) };
    window.Load();
    Ticks(window, 1);
    ASSERT_EQ(m_album.drawn.size(), 1u);
    // Compares window handles, so drawing on another surface would fail.
    EXPECT_EQ(m_album.drawn[0].window, static_cast<SurfaceWidget*>(window.picAnimate())->Handle());
}

TEST_F(AboutTest, NameLineAndLayout)
{
    EXPECT_EQ(frmAbout::NameLine(1, 0), "Quiltmark 1.0,   Harrowgate");
    frmAbout window { SuperControl(&m_album) };
    window.Load();
    EXPECT_EQ(window.windowTitle(), "About Quiltmark");
    EXPECT_EQ(window.size(), QSize(460, 354));
    EXPECT_EQ(window.picAnimate()->geometry(), QRect(15, 13, 352, 240));
    EXPECT_EQ(window.lblName()->y(), 13 + 240 + 10);
    // QRect::bottom() is the last row inside the rectangle, hence the 1 before the gap of 2
    // pixels.
    EXPECT_EQ(window.lblCopyRIght()->y(), window.lblName()->geometry().bottom() + 1 + 2);
    // Only the two ends are compared, leaving the version number between them free to change.
    EXPECT_TRUE(window.lblName()->text().startsWith("Quiltmark "));
    EXPECT_TRUE(window.lblName()->text().endsWith(",   Harrowgate"));
    // The notice fits its label, and nothing leaves the window.
    const QLabel* notice = window.lblCopyRIght();
    // heightForWidth gives the height the wrapped text needs at the label's actual width; a
    // smaller label would cut off lines.
    EXPECT_GE(notice->height(), notice->heightForWidth(notice->width()));
    for (const QWidget* child : { static_cast<const QWidget*>(notice), static_cast<const QWidget*>(window.cmdOK()),
                                  static_cast<const QWidget*>(window.lblName()) })
        EXPECT_TRUE(window.rect().contains(child->geometry())) << child->objectName().toStdString();
    EXPECT_FALSE(window.cmdOK()->geometry().intersects(notice->geometry()));
}

} // namespace
} // namespace qm::game::wintest
