// Drawable windows: drawing through a window's handle goes to its backing
// image and shows; a window whose paint asks its host to draw does not
// paint again because of that drawing.
#include "platform/qt/SurfaceWidget.h"
#include "QtTestApp.h"
#include "platform/HandleTable.h"

#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace qm {
namespace {

// One red 5-5-5 pixel repeated: enough to see where drawing landed.
struct SolidDib {
    int32_t width, height;
    std::vector<uint16_t> bits;
    SolidDib(int32_t w, int32_t h, uint16_t colour)
        : width(w), height(h), bits(size_t((w + 1) / 2 * 2) * size_t(h), colour)
    {
    }
    DibTransfer At(int32_t x, int32_t y) const
    {
        DibTransfer t;
        t.bits = bits.data();
        t.width = width;
        t.height = height;
        t.destination = { x, y, x + width, y + height };
        return t;
    }
};

constexpr uint16_t kRed555 = 0x7C00;
constexpr QRgb kRedShown = 0xFFFC0404;

WindowSurface* SurfaceOf(int32_t handle)
{
    return handles::LookupAs<WindowSurface>(handles::HandleKind::Window, handle);
}

QRgb PixelOf(QWidget& window, int x, int y) { return window.grab().toImage().pixel(x, y); }

TEST(SurfaceWidget, HandleNamesTheWindowUntilItIsGone)
{
    test::TestApp();
    int32_t handle = 0;
    {
        SurfaceWidget window;
        handle = window.Handle();
        EXPECT_NE(handle, 0);
        EXPECT_EQ(SurfaceOf(handle), static_cast<WindowSurface*>(&window));
    }
    EXPECT_EQ(SurfaceOf(handle), nullptr);
}

TEST(SurfaceWidget, DrawingThroughTheHandleStaysOnTheWindow)
{
    test::TestApp();
    SurfaceWidget window;
    window.resize(20, 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    {
        auto dc = SurfaceOf(window.Handle())->GetDC();
        EXPECT_TRUE(dc->DrawDib(SolidDib(4, 3, kRed555).At(2, 1)));
        dc->FillRect({ 10, 0, 12, 10 }, SystemColour::DarkShadow3D);
    }
    EXPECT_EQ(window.Backing().pixel(2, 1), kRedShown);
    EXPECT_EQ(PixelOf(window, 5, 3), kRedShown);
    EXPECT_EQ(PixelOf(window, 11, 9), QGuiApplication::palette().color(QPalette::Shadow).rgb());
    // A later paint (covering and uncovering the window) shows the same.
    window.repaint();
    EXPECT_EQ(PixelOf(window, 2, 1), kRedShown);
    EXPECT_NE(PixelOf(window, 6, 1), kRedShown);
}

TEST(SurfaceWidget, ResizingKeepsWhatWasDrawn)
{
    test::TestApp();
    SurfaceWidget window;
    window.resize(8, 8);
    SurfaceOf(window.Handle())->GetDC()->DrawDib(SolidDib(2, 2, kRed555).At(0, 0));
    window.resize(30, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.Backing().size(), QSize(30, 30));
    EXPECT_EQ(window.Backing().pixel(1, 1), kRedShown);
}

// The picture window's pattern: every paint asks the host to draw, the host
// draws through the handle, and the paint shows it.
class HostDrawnWindow : public SurfaceWidget {
public:
    int paints = 0;

protected:
    void PaintSurface(const QRect&) override
    {
        ++paints;
        auto dc = SurfaceOf(Handle())->GetDC();
        dc->DrawDib(SolidDib(3, 3, kRed555).At(0, 0));
    }
};

TEST(SurfaceWidget, DrawingDuringItsOwnPaintSchedulesNoOtherPaint)
{
    test::TestApp();
    HostDrawnWindow window;
    window.resize(10, 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    const int settled = window.paints;
    EXPECT_GE(settled, 1);
    QTest::qWait(100);
    EXPECT_EQ(window.paints, settled);
    EXPECT_EQ(PixelOf(window, 1, 1), kRedShown);
}

TEST(SurfaceWidget, DrawingOutsideAPaintUpdatesTheWindowOnce)
{
    test::TestApp();
    HostDrawnWindow window;
    window.resize(10, 10);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(50);
    const int before = window.paints;
    SurfaceOf(window.Handle())->GetDC()->DrawDib(SolidDib(2, 2, kRed555).At(5, 5));
    QTest::qWait(100);
    EXPECT_EQ(window.paints, before + 1);
}

} // namespace
} // namespace qm
