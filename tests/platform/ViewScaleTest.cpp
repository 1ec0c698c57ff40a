// The mapping between a window and the control it shows scaled: mouse
// positions to control pixels, control rectangles to the window pixels that
// show them, window rectangles to the control pixels they show.
#include "platform/ViewScale.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

using qm::Point;
using qm::Rect;
using qm::ViewScale;

struct PointCase {
    int percent;
    Point window;
    Point control;
};

class WindowPointToControl : public ::testing::TestWithParam<PointCase> {};

TEST_P(WindowPointToControl, LandsOnThePixelShownThere)
{
    const PointCase c = GetParam();
    EXPECT_EQ(ViewScale(c.percent).ToControl(c.window), c.control);
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, WindowPointToControl,
    ::testing::Values(PointCase { 100, { 17, 203 }, { 17, 203 } }, PointCase { 100, { -3, 0 }, { -3, 0 } },
                      PointCase { 50, { 0, 1 }, { 0, 2 } }, PointCase { 50, { 17, 203 }, { 34, 406 } },
                      PointCase { 50, { -1, -2 }, { -2, -4 } }, PointCase { 200, { 17, 203 }, { 8, 101 } },
                      PointCase { 200, { -1, -2 }, { -1, -1 } }, PointCase { 200, { -3, 1 }, { -2, 0 } },
                      PointCase { 150, { 2, 3 }, { 1, 2 } }, PointCase { 150, { 4, 5 }, { 2, 3 } },
                      PointCase { 25, { 3, 10 }, { 12, 40 } }, PointCase { 33, { 1, 33 }, { 3, 100 } },
                      PointCase { 67, { 2, 67 }, { 2, 100 } }));

// Every window pixel of a control rectangle's window rectangle shows a pixel
// of it, and no pixel outside shows one: a repaint of a control rectangle
// covers what shows it and nothing else. (Shrunk, a thin rectangle may show
// in no window pixel at all; its window rectangle is then empty.)
class ControlRectToWindow : public ::testing::TestWithParam<std::tuple<int, Rect>> {};

TEST_P(ControlRectToWindow, CoversExactlyThePixelsThatShowIt)
{
    const ViewScale scale(std::get<0>(GetParam()));
    const Rect control = std::get<1>(GetParam());
    const Rect window = scale.ToWindow(control);
    if (scale.Percent() >= 100) {
        ASSERT_FALSE(window.IsEmpty());
    }
    const int32_t firstX = scale.ToWindow(control.left) - 3, lastX = scale.ToWindow(control.right) + 3;
    for (int32_t x = firstX; x <= lastX; ++x) {
        const bool inside = x >= window.left && x < window.right;
        const int32_t shown = scale.ToControl(Point { x, 0 }).x;
        EXPECT_EQ(inside, shown >= control.left && shown < control.right) << "column " << x;
    }
    const int32_t firstY = scale.ToWindow(control.top) - 3, lastY = scale.ToWindow(control.bottom) + 3;
    for (int32_t y = firstY; y <= lastY; ++y) {
        const bool inside = y >= window.top && y < window.bottom;
        const int32_t shown = scale.ToControl(Point { 0, y }).y;
        EXPECT_EQ(inside, shown >= control.top && shown < control.bottom) << "row " << y;
    }
    // And back: enlarged, the window rectangle shows exactly the control
    // rectangle; shrunk, a part of it.
    const Rect back = scale.ToControl(window);
    if (scale.Percent() >= 100) {
        EXPECT_EQ(back, control);
    } else if (!window.IsEmpty()) {
        EXPECT_GE(back.left, control.left);
        EXPECT_GE(back.top, control.top);
        EXPECT_LE(back.right, control.right);
        EXPECT_LE(back.bottom, control.bottom);
    }
}

INSTANTIATE_TEST_SUITE_P(Zooms, ControlRectToWindow,
                         ::testing::Combine(::testing::Values(25, 33, 50, 67, 75, 100, 125, 150, 200, 300, 400),
                                            ::testing::Values(Rect { 0, 0, 1, 1 }, Rect { 3, 5, 4, 9 },
                                                              Rect { 7, 11, 130, 97 }, Rect { -20, -7, 13, 2 },
                                                              Rect { 399, 299, 400, 300 })));

TEST(ViewScale, AWindowRectangleShowsEveryControlPixelItTouches)
{
    // At 150 % control pixel 1 is shown by window pixels 2 (from 1.5) only:
    // window pixels 0 to 2 show control pixels 0 and 1.
    EXPECT_EQ(ViewScale(150).ToControl(Rect { 0, 0, 3, 3 }), (Rect { 0, 0, 2, 2 }));
    // Halved, window pixels 5 and 6 show control pixels 10 and 12; 11 is
    // shown nowhere but lies between them.
    EXPECT_EQ(ViewScale(50).ToControl(Rect { 5, 5, 7, 7 }), (Rect { 10, 10, 13, 13 }));
    EXPECT_TRUE(ViewScale(50).ToControl(Rect { 5, 5, 5, 9 }).IsEmpty());
}

TEST(ViewScale, IsKeptWithinItsLimits)
{
    EXPECT_EQ(ViewScale(0).Percent(), ViewScale::kMinPercent);
    EXPECT_EQ(ViewScale(-50).Percent(), ViewScale::kMinPercent);
    EXPECT_EQ(ViewScale(100000).Percent(), ViewScale::kMaxPercent);
    EXPECT_TRUE(ViewScale().IsIdentity());
}

} // namespace
