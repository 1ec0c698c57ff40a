// The Qt device context: DIB rows of each format reach the right window
// pixels, bottom-up rows come out the right way up, and only the part asked
// for (and inside the clip) is drawn, also scaled.
#include "platform/qt/QtDeviceContext.h"
#include "QtTestApp.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

namespace qm {
namespace {

// A DIB in memory with rows bottom-up and padded to 4 bytes; pixels are set
// by (x, y) with y from the top.
struct TestDib {
    int32_t width, height, bitCount;
    std::vector<uint8_t> bits;
    std::vector<uint32_t> colours = std::vector<uint32_t>(256);

    TestDib(int32_t w, int32_t h, int32_t bpp)
        : width(w), height(h), bitCount(bpp), bits(size_t(RowBytes()) * size_t(h), 0xEE)
    {
    }
    int32_t RowBytes() const { return (bitCount * width + 31) / 32 * 4; }
    uint8_t* Row(int32_t y) { return bits.data() + size_t(height - 1 - y) * size_t(RowBytes()); }
    void Set(int32_t x, int32_t y, uint16_t value)
    {
        if (bitCount == 8)
            Row(y)[x] = uint8_t(value);
        else
            std::memcpy(Row(y) + 2 * x, &value, 2);
    }
    DibTransfer Transfer(Rect destination, Point source, bool is565 = false) const
    {
        DibTransfer t;
        t.bits = bits.data();
        t.width = width;
        t.height = height;
        t.bitCount = bitCount;
        t.is565 = is565;
        t.colourTable = colours.data();
        t.destination = destination;
        t.source = source;
        return t;
    }
};

// A window that paints a grey background and then runs a drawing through
// the Qt device context, clipped to the paint's dirty area.
class DrawingWindow : public QWidget {
public:
    std::function<void(QtDeviceContext&)> draw;
    bool lastResult = true;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0x40, 0x40, 0x40));
        QtDeviceContext dc(painter, event->rect());
        if (draw)
            draw(dc);
    }
};

QImage Grab(DrawingWindow& window) { return window.grab().toImage().convertToFormat(QImage::Format_RGB32); }

constexpr QRgb kGrey = 0xFF404040;

struct FormatCase {
    const char* name;
    int32_t bitCount;
    bool is565;
    uint16_t pixel;
    QRgb expected;
};

class DeviceContextFormats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DeviceContextFormats, PixelShowsItsColourAtItsPlace)
{
    test::TestApp();
    const FormatCase& c = GetParam();
    // 3 x 2 so that 8-bit and 16-bit rows both carry padding.
    TestDib dib(3, 2, c.bitCount);
    dib.colours[0] = 0x00000000;
    dib.colours[0x2A] = 0x00123456; // (blue, green, red, 0) bytes: red 0x12, green 0x34, blue 0x56
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            dib.Set(x, y, 0);
    dib.Set(2, 0, c.pixel); // top-right corner

    DrawingWindow window;
    window.resize(8, 6);
    window.draw = [&](QtDeviceContext& dc) {
        EXPECT_TRUE(dc.DrawDib(dib.Transfer({ 1, 1, 4, 3 }, { 0, 0 }, c.is565)));
    };
    QImage image = Grab(window);
    EXPECT_EQ(image.pixel(3, 1), c.expected) << c.name;
    EXPECT_EQ(image.pixel(3, 2), c.bitCount == 8 ? 0xFF000000 : (c.is565 ? 0xFF040204 : 0xFF040404));
    EXPECT_EQ(image.pixel(0, 0), kGrey);
    EXPECT_EQ(image.pixel(4, 1), kGrey); // right of the picture: untouched
}

INSTANTIATE_TEST_SUITE_P(
    EachFormat, DeviceContextFormats,
    ::testing::Values(FormatCase { "Indexed8", 8, false, 0x2A, 0xFF123456 },
                      // 5-5-5 red 31, green 16, blue 1: 252, 132, 12
                      FormatCase { "Rgb555", 16, false, uint16_t((31 << 10) | (16 << 5) | 1), 0xFFfc840c },
                      // 5-6-5 red 1, green 63, blue 30: 12, 254, 244
                      FormatCase { "Rgb565", 16, true, uint16_t((1 << 11) | (63 << 5) | 30), 0xFF0cfef4 }),
    [](const auto& info) { return std::string(info.param.name); });

// The colour a pixel should show, channel by channel: c * 8 + 4 for five
// bits, c * 4 + 2 for six.
QRgb Expected16(uint16_t v, bool is565)
{
    const int r = is565 ? (v >> 11) & 31 : (v >> 10) & 31;
    const int g = is565 ? ((v >> 5) & 63) * 4 + 2 : ((v >> 5) & 31) * 8 + 4;
    const int b = v & 31;
    return qRgb(r * 8 + 4, g, b * 8 + 4);
}

// Every one of the 65536 16-bit values, one per pixel of a 256 x 256
// picture, must show as its channels say: the vectorised widening may not
// lose or mix a single bit (in 5-5-5 the top bit is ignored).
TEST(DeviceContext, EverySixteenBitValueWidensExactly)
{
    test::TestApp();
    for (bool is565 : { false, true }) {
        TestDib dib(256, 256, 16);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                dib.Set(x, y, uint16_t(y * 256 + x));
        DrawingWindow window;
        window.resize(256, 256);
        window.draw = [&](QtDeviceContext& dc) { dc.DrawDib(dib.Transfer({ 0, 0, 256, 256 }, { 0, 0 }, is565)); };
        QImage image = Grab(window);
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const auto value = uint16_t(y * 256 + x);
                wrong += image.pixel(x, y) != Expected16(value, is565);
            }
        EXPECT_EQ(wrong, 0) << (is565 ? "5-6-5" : "5-5-5");
    }
}

TEST(DeviceContext, WideningOfTheExtremes)
{
    EXPECT_EQ(Rgb32Of555(0x7FFF), 0xFFFCFCFCu);
    EXPECT_EQ(Rgb32Of555(0x0000), 0xFF040404u);
    EXPECT_EQ(Rgb32Of565(0xFFFF), 0xFFFCFEFCu);
    EXPECT_EQ(Rgb32Of565(0xF800), 0xFFFC0204u);
}

// A picture taller than one band of rows, drawn from a source point inside
// it to a destination inside the window: each window pixel shows the
// picture pixel it should, rows the right way up.
TEST(DeviceContext, SourcePointAndDestinationPlaceEveryRow)
{
    test::TestApp();
    TestDib dib(40, 70, 16);
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 40; ++x)
            dib.Set(x, y, uint16_t((y % 32) << 10 | (x % 32)));
    DrawingWindow window;
    window.resize(60, 80);
    window.draw = [&](QtDeviceContext& dc) { dc.DrawDib(dib.Transfer({ 5, 3, 35, 63 }, { 7, 4 })); };
    QImage image = Grab(window);
    for (int wy = 0; wy < 80; ++wy)
        for (int wx = 0; wx < 60; ++wx) {
            const bool inside = wx >= 5 && wx < 35 && wy >= 3 && wy < 63;
            const QRgb expected =
                inside ? Rgb32Of555(uint16_t(((wy - 3 + 4) % 32) << 10 | ((wx - 5 + 7) % 32))) : kGrey;
            ASSERT_EQ(image.pixel(wx, wy), expected) << wx << "," << wy;
        }
}

// The source rectangle runs past the picture: only picture pixels are
// transferred, the rest of the destination keeps what it had.
TEST(DeviceContext, DestinationBeyondThePictureIsLeftAlone)
{
    test::TestApp();
    TestDib dib(4, 4, 8);
    dib.colours[7] = 0x00FF0000;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            dib.Set(x, y, 7);
    DrawingWindow window;
    window.resize(10, 10);
    window.draw = [&](QtDeviceContext& dc) { EXPECT_TRUE(dc.DrawDib(dib.Transfer({ 0, 0, 10, 10 }, { 2, 1 }))); };
    QImage image = Grab(window);
    EXPECT_EQ(image.pixel(1, 2), 0xFFFF0000);
    EXPECT_EQ(image.pixel(2, 2), kGrey); // source column 4 does not exist
    EXPECT_EQ(image.pixel(1, 3), kGrey); // source row 4 does not exist
}

TEST(DeviceContext, OnlyTheClipIsDrawnAndReported)
{
    test::TestApp();
    TestDib dib(20, 20, 16);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            dib.Set(x, y, 0x7FFF);
    QImage target(20, 20, QImage::Format_RGB32);
    target.fill(kGrey);
    QPainter painter(&target);
    QtDeviceContext dc(painter, QRect(5, 6, 3, 2));
    EXPECT_TRUE(dc.DrawDib(dib.Transfer({ 0, 0, 20, 20 }, { 0, 0 })));
    painter.end();
    EXPECT_EQ(dc.Drawn(), QRect(5, 6, 3, 2));
    int white = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            white += target.pixel(x, y) == 0xFFFCFCFC;
    EXPECT_EQ(white, 6);
    EXPECT_EQ(target.pixel(5, 6), 0xFFFCFCFC);
    EXPECT_EQ(target.pixel(7, 7), 0xFFFCFCFC);
}

// The rows go straight into a plain image; with a clip on the painter they
// go through the painter a band at a time. Both must give the same pixels,
// for pictures taller than a band, in every format.
TEST(DeviceContext, DirectAndBandedDrawingAgree)
{
    test::TestApp();
    for (int bitCount : { 8, 16 }) {
        TestDib dib(37, 75, bitCount);
        uint32_t seed = 12345;
        for (auto& b : dib.bits)
            b = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
        for (auto& c : dib.colours)
            c = (seed = seed * 1103515245 + 12345) & 0xFFFFFF;
        QImage direct(50, 90, QImage::Format_RGB32), banded(50, 90, QImage::Format_RGB32);
        direct.fill(kGrey);
        banded.fill(kGrey);
        {
            QPainter painter(&direct);
            QtDeviceContext dc(painter, direct.rect());
            dc.DrawDib(dib.Transfer({ 3, 4, 40, 79 }, { 0, 0 }, true));
        }
        {
            QPainter painter(&banded);
            painter.setClipRect(QRect(0, 0, 50, 90));
            QtDeviceContext dc(painter, banded.rect());
            dc.DrawDib(dib.Transfer({ 3, 4, 40, 79 }, { 0, 0 }, true));
        }
        EXPECT_EQ(direct, banded) << bitCount;
        EXPECT_NE(direct.pixel(3, 4), kGrey);
    }
}

// Scaled, each device pixel shows the picture pixel it stands for (the same
// as drawn unscaled at that pixel's control position), nothing beyond the
// scaled destination is touched, and drawing straight into the image and
// through bands agrees.
class ScaledDrawing : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(ScaledDrawing, ShowsThePicturePixelEachDevicePixelStandsFor)
{
    test::TestApp();
    const auto [format, percent] = GetParam();
    const ViewScale scale(percent);
    TestDib dib(37, 75, format == 8 ? 8 : 16);
    uint32_t seed = 777;
    for (auto& b : dib.bits)
        b = uint8_t((seed = seed * 1103515245 + 12345) >> 16);
    for (auto& c : dib.colours)
        c = (seed = seed * 1103515245 + 12345) & 0xFFFFFF;
    const Rect destination { 3, 4, 33, 64 };
    const Point source { 2, 5 };
    const bool is565 = format == 565;

    QImage unscaled(40, 70, QImage::Format_RGB32);
    unscaled.fill(kGrey);
    {
        QPainter painter(&unscaled);
        QtDeviceContext dc(painter, unscaled.rect());
        dc.DrawDib(dib.Transfer(destination, source, is565));
    }
    const Rect shown = scale.ToWindow(destination);
    for (bool banded : { false, true }) {
        QImage scaled(scale.ToWindow(40), scale.ToWindow(70), QImage::Format_RGB32);
        scaled.fill(kGrey);
        {
            QPainter painter(&scaled);
            if (banded)
                painter.setClipRect(scaled.rect());
            QtDeviceContext dc(painter, scaled.rect(), scale);
            EXPECT_TRUE(dc.DrawDib(dib.Transfer(destination, source, is565)));
            EXPECT_EQ(dc.Drawn(), QRect(shown.left, shown.top, shown.Width(), shown.Height()));
        }
        int wrong = 0;
        for (int y = 0; y < scaled.height(); ++y)
            for (int x = 0; x < scaled.width(); ++x) {
                const Point p = scale.ToControl(Point { x, y });
                const QRgb expected = shown.Contains({ x, y }) ? unscaled.pixel(p.x, p.y) : kGrey;
                wrong += scaled.pixel(x, y) != expected;
            }
        EXPECT_EQ(wrong, 0) << (banded ? "banded" : "direct");
    }
}

INSTANTIATE_TEST_SUITE_P(FormatsAndZooms, ScaledDrawing,
                         ::testing::Combine(::testing::Values(8, 555, 565),
                                            ::testing::Values(25, 33, 50, 67, 100, 150, 200, 300)));

TEST(DeviceContext, TopDownRowsWithNegativeHeight)
{
    test::TestApp();
    TestDib dib(2, 2, 16);
    dib.Set(0, 0, 0x001F); // memory row 1 (bottom-up): the second row in memory
    dib.Set(0, 1, 0x7C00); // memory row 0
    DibTransfer t = dib.Transfer({ 0, 0, 2, 2 }, { 0, 0 });
    t.height = -2; // the same memory read top-down: memory row 0 is now the top
    QImage target(2, 2, QImage::Format_RGB32);
    QPainter painter(&target);
    QtDeviceContext dc(painter, target.rect());
    EXPECT_TRUE(dc.DrawDib(t));
    painter.end();
    EXPECT_EQ(target.pixel(0, 0), Rgb32Of555(0x7C00));
    EXPECT_EQ(target.pixel(0, 1), Rgb32Of555(0x001F));
}

TEST(DeviceContext, RefusesWhatItCannotDraw)
{
    test::TestApp();
    TestDib dib(2, 2, 16);
    QImage target(2, 2, QImage::Format_RGB32);
    QPainter painter(&target);
    QtDeviceContext dc(painter, target.rect());
    DibTransfer noBits = dib.Transfer({ 0, 0, 2, 2 }, { 0, 0 });
    noBits.bits = nullptr;
    EXPECT_FALSE(dc.DrawDib(noBits));
    DibTransfer depth24 = dib.Transfer({ 0, 0, 2, 2 }, { 0, 0 });
    depth24.bitCount = 24;
    EXPECT_FALSE(dc.DrawDib(depth24));
    DibTransfer noTable = TestDib(2, 2, 8).Transfer({ 0, 0, 2, 2 }, { 0, 0 });
    noTable.colourTable = nullptr;
    EXPECT_FALSE(dc.DrawDib(noTable));
    EXPECT_TRUE(dc.Drawn().isEmpty());
}

} // namespace
} // namespace qm
