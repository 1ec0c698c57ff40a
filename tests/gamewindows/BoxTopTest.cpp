// The box top's rules: the edge codes and where the panel snaps, the album
// by size and colour class, the panel sizes.
#include "QtTestApp.h"
#include "game/BoxTop.h"
#include "game/QmUtilities.h"

#include <cmath>

#include <gtest/gtest.h>

namespace qm::game::wintest {
namespace {

constexpr QSize kBounds(800, 600);
constexpr int kHolderTop = 2;
constexpr QSize kPanel(162, 122);

struct SnapCase {
    const char* name;
    QPoint at;           // where the player left the panel
    bool moved;          // BoxTopMoved before the check
    int16_t before;      // BoxTopPosition before the check
    int16_t code;        // BoxTopPosition after
    QPoint snapped;      // where the panel ends up
};

class BoxTopSnapTest : public ::testing::TestWithParam<SnapCase> { };

TEST_P(BoxTopSnapTest, FindsTheEdgeAndSnaps)
{
    const SnapCase c = GetParam();
    BoxTopPlacement state;
    state.panel = QRect(c.at, kPanel);
    state.moved = c.moved;
    state.position = c.before;
    const BoxTopPlacement after = PositionBoxTop(state, kBounds, kHolderTop);
    EXPECT_EQ(after.position, c.code);
    EXPECT_EQ(after.panel.topLeft(), c.snapped);
    EXPECT_EQ(after.panel.size(), kPanel);
    // Crossing an edge always snaps: the player's placement no longer counts.
    if (c.code != c.before) {
        EXPECT_FALSE(after.moved);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Edges, BoxTopSnapTest,
    ::testing::Values(
        SnapCase { "OffTheLeft", { -30, 100 }, true, 0, kBoxTopLeft, { 4, 100 } },
        SnapCase { "OffTheRight", { 700, 100 }, true, 0, kBoxTopRight, { 800 - 162, 100 } },
        SnapCase { "OffTheTop", { 300, -1 }, true, 0, kBoxTopTop, { 300, kHolderTop + 1 } },
        SnapCase { "OffTheBottom", { 300, 590 }, true, 0, kBoxTopBottom, { 300, 600 - 122 } },
        SnapCase { "OffTheTopRightCorner", { 700, -20 }, true, 0, kBoxTopTopRight, { 800 - 162, kHolderTop + 1 } },
        SnapCase { "OffTheTopLeftCorner", { -5, -5 }, true, 0, kBoxTopTopLeft, { 4, kHolderTop + 1 } },
        SnapCase { "OffTheBottomRightCorner", { 700, 550 }, true, 0, kBoxTopBottomRight, { 638, 478 } },
        SnapCase { "OffTheBottomLeftCorner", { -5, 550 }, true, 0, kBoxTopBottomLeft, { 4, 478 } },
        SnapCase { "LeftInsideByThePlayer", { 250, 260 }, true, kBoxTopRight, kBoxTopRight, { 250, 260 } },
        SnapCase { "InsideNeverCrossed", { 250, 260 }, false, 0, 0, { 250, 260 } },
        // Not placed by the player since the last snap (a resize): it stays
        // against the edge it was snapped to.
        SnapCase { "StaysAgainstItsEdge", { 500, 260 }, false, kBoxTopRight, kBoxTopRight, { 638, 260 } }),
    [](const ::testing::TestParamInfo<SnapCase>& info) { return std::string(info.param.name); });

TEST(BoxTopSnap, APanelBiggerThanTheTableGoesToTheTopLeft)
{
    BoxTopPlacement state;
    state.panel = QRect(QPoint(10, 10), QSize(900, 700));
    state.moved = true;
    const BoxTopPlacement after = PositionBoxTop(state, kBounds, kHolderTop);
    EXPECT_EQ(after.position, kBoxTopBottomRight);
    EXPECT_EQ(after.panel.topLeft(), QPoint(0, 0));
}

TEST(BoxTopSnap, BoundsLeaveRoomForTheFrameAndTheStatusBar)
{
    test::TestApp();
    const QSize bounds = BoxTopBounds(QSize(1000, 700));
    EXPECT_EQ(bounds.width(), 1000 - std::lround(50 / TwipsPerPixelX()));
    EXPECT_EQ(bounds.height(), 700 - std::lround(325 / TwipsPerPixelY()));
}

TEST(BoxTopAlbums, SmallAndZoomedByColourClass)
{
    EXPECT_EQ(BoxTopAlbum(false, true), 4);
    EXPECT_EQ(BoxTopAlbum(false, false), 5);
    EXPECT_EQ(BoxTopAlbum(true, true), 6);
    EXPECT_EQ(BoxTopAlbum(true, false), 7);
    // An album of the other class is moved to the display's.
    EXPECT_EQ(AlbumForDisplay(7, true), 6);
    EXPECT_EQ(AlbumForDisplay(4, false), 5);
    EXPECT_EQ(AlbumForDisplay(41, false), 41);
    EXPECT_EQ(AlbumForDisplay(40, true), 40);
}

TEST(BoxTopSizes, TheZoomedPanelShowsTheWholePuzzlePicture)
{
    EXPECT_EQ(kSmallBoxTop, QSize(162, 122));
    EXPECT_EQ(ZoomedBoxTop(QSize(800, 600)), QSize(802, 602));
}

} // namespace
} // namespace qm::game::wintest
