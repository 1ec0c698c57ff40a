// The box top's rules: the edge codes and where the panel snaps, the album
// by size and colour class, the panel sizes.
#include "game/session/BoxTop.h"
#include "QtTestApp.h"
#include "game/BoxTopPanel.h"
#include "game/FakeControls.h"
#include "game/QmUtilities.h"
#include "platform/DeviceContext.h"

#include <QImage>

#include <vector>

#include <gtest/gtest.h>

namespace qm::game::wintest {

using namespace fakes;

namespace {

constexpr QSize kBounds(800, 600);
constexpr int kHolderTop = 2;
constexpr QSize kPanel(162, 122);

struct SnapCase {
    const char* name;
    QPoint at;      // where the player left the panel
    bool moved;     // BoxTopMoved before the check
    int16_t before; // BoxTopPosition before the check
    int16_t code;   // BoxTopPosition after
    QPoint snapped; // where the panel ends up
};

class BoxTopSnapTest : public ::testing::TestWithParam<SnapCase> {};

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
    ASSERT_EQ(TwipsPerPixelX(), 15.0);
    ASSERT_EQ(TwipsPerPixelY(), 15.0);
    // 50 twips are 3 pixels, 325 twips 22 (21.7 rounded).
    EXPECT_EQ(BoxTopBounds(QSize(1000, 700)), QSize(997, 678));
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

struct ZoomCase {
    const char* name;
    QSize picture;
    QSize panel;
};

class BoxTopZoomTest : public ::testing::TestWithParam<ZoomCase> {};

TEST_P(BoxTopZoomTest, TheZoomedPanelHoldsTheWholePictureWithinItsDesignedSize)
{
    EXPECT_EQ(ZoomedBoxTop(GetParam().picture), GetParam().panel);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, BoxTopZoomTest,
    ::testing::Values(ZoomCase { "FourByThreeScaledToTheDesign", QSize(800, 600), QSize(414, 311) },
                      ZoomCase { "SmallerPictureAtItsOwnSize", QSize(320, 240), QSize(322, 242) },
                      ZoomCase { "ExactFit", QSize(412, 309), QSize(414, 311) },
                      ZoomCase { "WidePictureKeepsItsProportions", QSize(1000, 400), QSize(414, 166) },
                      ZoomCase { "TallPictureKeepsItsProportions", QSize(300, 900), QSize(105, 311) },
                      ZoomCase { "UnknownSizeTakesTheDesign", QSize(), QSize(414, 311) }),
    [](const ::testing::TestParamInfo<ZoomCase>& info) { return std::string(info.param.name); });

// Draws a 5-5-5 picture into the panel as the album control does: at its own
// size from the top-left corner; its right quarter red, the rest blue.
void DrawQuarteredPicture(BoxTopPanel& panel, QSize size)
{
    const int pitch = (size.width() + 1) / 2 * 2;
    std::vector<uint16_t> rows(static_cast<size_t>(pitch) * size.height());
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            rows[static_cast<size_t>(y) * pitch + x] = x >= size.width() * 3 / 4 ? 0x7C00 : 0x001F;
    DibTransfer transfer;
    transfer.bits = rows.data();
    transfer.width = size.width();
    transfer.height = size.height();
    transfer.destination = Rect { 0, 0, size.width(), size.height() };
    panel.GetDC()->DrawDib(transfer);
}

bool Reddish(QRgb c) { return qRed(c) > 200 && qBlue(c) < 60; }
bool Bluish(QRgb c) { return qBlue(c) > 200 && qRed(c) < 60; }

TEST(BoxTopPanelPicture, AZoomedPanelShowsALargerPictureWholeScaledDown)
{
    WithApplication app;
    BoxTopPanel panel;
    const QSize picture(800, 600);
    panel.SetSizes(ZoomedBoxTop(picture), picture);
    ASSERT_EQ(panel.size(), QSize(414, 311));
    DrawQuarteredPicture(panel, picture);
    const QImage shown = panel.grab().toImage();
    // The red right quarter reaches the panel's right side, inside its frame.
    EXPECT_TRUE(Reddish(shown.pixel(395, 150))) << std::hex << shown.pixel(395, 150);
    EXPECT_TRUE(Reddish(shown.pixel(320, 150))) << std::hex << shown.pixel(320, 150);
    EXPECT_TRUE(Bluish(shown.pixel(290, 150))) << std::hex << shown.pixel(290, 150);
    EXPECT_TRUE(Bluish(shown.pixel(20, 290))) << std::hex << shown.pixel(20, 290);
}

TEST(BoxTopPanelPicture, ASmallPanelShowsItsPicturePixelForPixel)
{
    WithApplication app;
    BoxTopPanel panel;
    panel.SetSizes(QSize(200, 160), QSize(800, 600));
    panel.SetSizes(kSmallBoxTop, kSmallBoxTop - QSize(2, 2));
    // A 160 x 120 picture with its frame, not scaled.
    ASSERT_EQ(panel.size(), QSize(162, 122));
    EXPECT_EQ(panel.Backing().size(), QSize(162, 122));
    DrawQuarteredPicture(panel, QSize(160, 120));
    const QImage shown = panel.grab().toImage();
    EXPECT_TRUE(Bluish(shown.pixel(119, 60)));
    EXPECT_TRUE(Reddish(shown.pixel(120, 60)));
    EXPECT_TRUE(Reddish(shown.pixel(150, 60)));
}

} // namespace
} // namespace qm::game::wintest
