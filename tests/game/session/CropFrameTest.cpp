// The crop frame over a photo: it starts as the largest centred frame of the
// puzzle's shape, moves without leaving the photo, and a corner drag keeps the
// shape, the opposite corner, the photo's edges and the minimum size.
#include "game/session/CropFrame.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace qm::game {
namespace {

using Corner = CropFrame::Corner;
const QSize kShape(800, 600); // every puzzle size is 4:3

// The height that keeps the puzzle's shape for a width, to the nearest pixel.
bool KeepsShape(const QRect& r)
{
    return std::abs(r.height() * kShape.width() - r.width() * kShape.height()) <= kShape.width();
}

bool Inside(const QRect& r, QSize photo) { return QRect(QPoint(0, 0), photo).contains(r); }

struct StartCase {
    const char* name;
    QSize photo;
    QRect expected;
};

void PrintTo(const StartCase& c, std::ostream* os) { *os << c.name; }

class CropFrameStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(CropFrameStart, IsTheLargestCentredFrame)
{
    const StartCase& c = GetParam();
    const CropFrame frame(c.photo, kShape);
    EXPECT_EQ(frame.Rect(), c.expected);
    EXPECT_EQ(frame.MaximumWidth(), c.expected.width());
}

INSTANTIATE_TEST_SUITE_P(Photos, CropFrameStart,
                         ::testing::Values(StartCase { "wide", QSize(1200, 600), QRect(200, 0, 800, 600) },
                                           StartCase { "tall", QSize(600, 1200), QRect(0, 375, 600, 450) },
                                           StartCase { "exact", QSize(800, 600), QRect(0, 0, 800, 600) },
                                           StartCase { "tiny", QSize(20, 15), QRect(0, 0, 20, 15) }),
                         [](const auto& info) { return std::string(info.param.name); });

// One step of the player's on a 1200 x 600 photo, whose frame starts at
// (200, 0, 800, 600); the minimum width there is 80.
struct Step {
    enum Kind { Move, Drag, Resize } kind;
    QPoint point;     // Move: by; Drag: to
    Corner corner {}; // Drag
    int width = 0;    // Resize
};

struct DragCase {
    const char* name;
    std::vector<Step> steps;
    QRect expected;
};

Step MoveBy(int x, int y) { return { Step::Move, { x, y } }; }
Step Drag(Corner corner, int x, int y) { return { Step::Drag, { x, y }, corner }; }
Step Resize(int width) { return { Step::Resize, {}, {}, width }; }

void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class CropFrameDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(CropFrameDrag, EndsWhereThePlayerLeftIt)
{
    const QSize photo(1200, 600);
    CropFrame frame(photo, kShape);
    for (const Step& step : GetParam().steps) {
        if (step.kind == Step::Move)
            frame.MoveBy(step.point);
        else if (step.kind == Step::Drag)
            frame.DragCorner(step.corner, step.point);
        else
            frame.ResizeAboutCentre(step.width);
    }
    EXPECT_EQ(frame.Rect(), GetParam().expected);
    EXPECT_TRUE(Inside(frame.Rect(), photo));
    EXPECT_TRUE(KeepsShape(frame.Rect())) << frame.Rect().width() << " x " << frame.Rect().height();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CropFrameDrag,
    ::testing::Values(
        DragCase { "MoveRight", { MoveBy(100, 0) }, QRect(300, 0, 800, 600) },
        DragCase { "MoveStopsAtTheRightEdge", { MoveBy(1000, 0) }, QRect(400, 0, 800, 600) },
        DragCase { "MoveStopsAtTheLeftEdge", { MoveBy(-1000, 0) }, QRect(0, 0, 800, 600) },
        DragCase { "MoveDownWithNoRoomStays", { MoveBy(0, 50) }, QRect(200, 0, 800, 600) },
        DragCase { "BottomRightShrinks", { Drag(Corner::BottomRight, 600, 300) }, QRect(200, 0, 400, 300) },
        // The pointer pulls further across than down: the width follows it.
        DragCase { "TheLongerPullWins", { Drag(Corner::BottomRight, 700, 100) }, QRect(200, 0, 500, 375) },
        DragCase { "GrowingStopsAtThePhoto", { Drag(Corner::BottomRight, 5000, 5000) }, QRect(200, 0, 800, 600) },
        DragCase { "TopLeftKeepsTheBottomRight", { Drag(Corner::TopLeft, 900, 500) }, QRect(867, 500, 133, 100) },
        DragCase { "PastTheFixedCornerGivesTheMinimum", { Drag(Corner::TopLeft, 1100, 700) }, QRect(920, 540, 80, 60) },
        DragCase { "TopRightKeepsTheBottomLeft", { Drag(Corner::TopRight, 250, 400) }, QRect(200, 400, 267, 200) },
        DragCase { "BottomLeftStopsAtBothEdges", { Drag(Corner::BottomLeft, -100, 600) }, QRect(200, 0, 800, 600) },
        // A small frame in a corner grows only as far as the photo lets it
        // from its fixed corner.
        DragCase { "GrowingFromACornerStopsAtTheNearEdge",
                   { Drag(Corner::BottomRight, 600, 300), MoveBy(-1000, 1000), Drag(Corner::TopRight, 2000, -2000) },
                   QRect(0, 0, 800, 600) },
        DragCase { "ShrunkAndMovedIntoTheCorner",
                   { Drag(Corner::BottomRight, 600, 300), MoveBy(5000, 5000) },
                   QRect(800, 300, 400, 300) },
        DragCase { "ResizeAboutTheCentre", { Resize(400) }, QRect(400, 150, 400, 300) },
        DragCase { "ResizeKeepsTheMinimum", { Resize(10) }, QRect(560, 270, 80, 60) },
        DragCase { "ResizeNearAnEdgeMovesBackInside",
                   { Drag(Corner::BottomRight, 600, 300), MoveBy(-1000, 0), Resize(700) },
                   QRect(0, 0, 700, 525) }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CropFrame, MinimumIsATenthOfTheLargestFrameAndAtLeastAFewPixels)
{
    EXPECT_EQ(CropFrame(QSize(4000, 3000), kShape).MinimumWidth(), 400);
    EXPECT_EQ(CropFrame(QSize(200, 150), kShape).MinimumWidth(), CropFrame::kMinimumWidth);
    EXPECT_EQ(CropFrame(QSize(20, 15), kShape).MinimumWidth(), 20);
}

TEST(CropFrame, AnyDragsLeaveTheFrameInsideInShapeAndAboveItsMinimum)
{
    // Photos of awkward sizes and a long run of random moves, drags and
    // resizes: whatever the player does, the frame's rules hold.
    std::mt19937 random(1234);
    for (const QSize photo : { QSize(1001, 751), QSize(333, 999), QSize(4032, 3024), QSize(97, 41) }) {
        CropFrame frame(photo, kShape);
        std::uniform_int_distribution<int> x(-photo.width(), 2 * photo.width());
        std::uniform_int_distribution<int> y(-photo.height(), 2 * photo.height());
        std::uniform_int_distribution<int> kind(0, 5);
        for (int i = 0; i < 2000; ++i) {
            const int k = kind(random);
            if (k == 0)
                frame.MoveBy({ x(random) / 4, y(random) / 4 });
            else if (k == 5)
                frame.ResizeAboutCentre(x(random));
            else
                frame.DragCorner(static_cast<Corner>(k - 1), { x(random), y(random) });
            const QRect r = frame.Rect();
            ASSERT_TRUE(Inside(r, photo)) << photo.width() << "x" << photo.height() << " step " << i;
            ASSERT_TRUE(KeepsShape(r)) << r.width() << " x " << r.height();
            ASSERT_GE(r.width(), frame.MinimumWidth());
        }
        frame.Reset();
        EXPECT_EQ(frame.Rect(), CropFrame(photo, kShape).Rect());
    }
}

TEST(CropFrame, AFrameWithoutAPhotoStaysEmpty)
{
    CropFrame frame(QSize(0, 0), kShape);
    frame.MoveBy({ 10, 10 });
    frame.DragCorner(Corner::BottomRight, { 100, 100 });
    frame.ResizeAboutCentre(50);
    EXPECT_TRUE(frame.IsEmpty());
}

} // namespace
} // namespace qm::game
