// A full repaint of a 1900 x 1000 table through the Qt device context, side
// by side in one run with what it is measured against: QPainter::drawImage
// of a same-size 32-bit QImage (the floor), and a plain QPainter draw of the
// same 5-5-5 rows wrapped as a QImage (what the band conversion replaces).
// Every case paints into a 32-bit image, as the window's backing store is.
#include "platform/qt/QtDeviceContext.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

constexpr int kWidth = 1900;
constexpr int kHeight = 1000;

QGuiApplication& App()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = { name, nullptr };
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
    return app;
}

// A table of 16-bit pixels (5-5-5 or 5-6-5) or 8-bit indexes, bottom-up rows.
struct Table {
    int bitCount;
    std::vector<uint8_t> bits;
    std::vector<uint32_t> colours = std::vector<uint32_t>(256);
    explicit Table(int bpp) : bitCount(bpp), bits(size_t(RowBytes()) * kHeight)
    {
        std::mt19937 random(7);
        for (auto& b : bits)
            b = uint8_t(random());
        for (auto& c : colours)
            c = random() & 0xFFFFFF;
    }
    int RowBytes() const { return (bitCount * kWidth + 31) / 32 * 4; }
    qm::DibTransfer Transfer(bool is565) const
    {
        qm::DibTransfer t;
        t.bits = bits.data();
        t.width = kWidth;
        t.height = kHeight;
        t.bitCount = bitCount;
        t.is565 = is565;
        t.colourTable = colours.data();
        t.destination = { 0, 0, kWidth, kHeight };
        return t;
    }
};

QImage& Target()
{
    static QImage target(kWidth, kHeight, QImage::Format_RGB32);
    return target;
}

void DeviceContextRepaint(benchmark::State& state, int bitCount, bool is565)
{
    App();
    const Table table(bitCount);
    for (auto _ : state) {
        QPainter painter(&Target());
        qm::QtDeviceContext dc(painter, QRect(0, 0, kWidth, kHeight));
        dc.DrawDib(table.Transfer(is565));
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

void BM_DeviceContext555(benchmark::State& state) { DeviceContextRepaint(state, 16, false); }
void BM_DeviceContext565(benchmark::State& state) { DeviceContextRepaint(state, 16, true); }
void BM_DeviceContext8(benchmark::State& state) { DeviceContextRepaint(state, 8, false); }

// The floor: a same-size 32-bit picture drawn as it is.
void BM_DrawImageRgb32(benchmark::State& state)
{
    App();
    QImage source(kWidth, kHeight, QImage::Format_RGB32);
    source.fill(0xFF336699);
    for (auto _ : state) {
        QPainter painter(&Target());
        painter.drawImage(0, 0, source);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

// The plain way: the 5-5-5 rows wrapped as a QImage and drawn mirrored.
void BM_DrawImageRgb555Wrapped(benchmark::State& state)
{
    App();
    const Table table(16);
    const QImage wrapped(table.bits.data(), kWidth, kHeight, table.RowBytes(), QImage::Format_RGB555);
    for (auto _ : state) {
        QPainter painter(&Target());
        painter.setTransform(QTransform(1, 0, 0, -1, 0, kHeight));
        painter.drawImage(0, 0, wrapped);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

} // namespace

BENCHMARK(BM_DrawImageRgb32)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_DeviceContext555)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_DeviceContext565)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_DeviceContext8)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK(BM_DrawImageRgb555Wrapped)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();
BENCHMARK_MAIN();
