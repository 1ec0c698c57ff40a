// Reading an 800 x 600 24-bit BMP of a photograph and converting the
// picture for the screen, each next to a yardstick measured in the same run:
//   RenderBmp2Dib            vs  Qt reading the same file into a QImage (goal: at most 2x)
//   RenderConvertTo565       vs  memcpy of the same 960,000 bytes       (goal: at most 3x)
//   RenderConvertTo8bit and RenderDither555ToPalette on the photograph, with the library palette.
#include "fixtures/BmpWriter.h"
#include "fixtures/McoFixture.h"
#include "render/Dib.h"
#include "render/Render.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#ifdef QT_GUI_LIB
#include <QImage>
#endif

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;

// Rows bottom-up as 0xRRGGBB: the photograph when Qt can read it, else a
// smooth synthetic picture.
std::vector<std::vector<uint32_t>> PhotographRows()
{
    std::vector<std::vector<uint32_t>> rows(kHeight, std::vector<uint32_t>(kWidth));
#ifdef QT_GUI_LIB
    // The bundled photographs lie in data/photos of the source tree.
    const auto path =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / "photos" / "colourful-cups.jpg";
    const QImage photo = QImage(QString::fromStdString(path.string()))
                             .scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    if (photo.isNull())
        throw std::runtime_error("cannot read " + path.string());
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            rows[size_t(kHeight - 1 - y)][size_t(x)] = photo.pixel(x, y) & 0xFFFFFF;
#else
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            rows[size_t(y)][size_t(x)] =
                uint32_t(x * 255 / kWidth) << 16 | uint32_t(y * 255 / kHeight) << 8 | uint32_t((x + y) % 256);
#endif
    return rows;
}

const qm::test::TempFile& PhotographFile()
{
    static const qm::test::TempFile file = [] {
        qm::test::BmpFile bmp;
        bmp.width = kWidth;
        bmp.height = kHeight;
        bmp.pixelData = qm::test::PackRows(24, PhotographRows());
        return qm::test::TempFile(bmp.Bytes(), ".bmp");
    }();
    return file;
}

qm::test::ScopedContext& Context()
{
    static qm::test::ScopedContext context;
    return context;
}

// The photograph as read by the library: a 5-5-5 DIB.
const DibRecord& Photograph555()
{
    static const DibRecord dib = [] {
        DibRecord d;
        if (RenderBmp2Dib(Context(), PhotographFile().CPath(), &d) != RENDER_OK)
            throw std::runtime_error("cannot read the photograph");
        return d;
    }();
    return dib;
}

constexpr int64_t kPixelBytes = int64_t(kWidth) * kHeight * 2;

void BM_RenderBmp2Dib(benchmark::State& state)
{
    const char* path = PhotographFile().CPath();
    for (auto _ : state) {
        DibRecord dib;
        if (RenderBmp2Dib(Context(), path, &dib) != RENDER_OK)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(dib.pBits);
        RenderBmpFree(Context(), &dib);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_RenderBmp2Dib)->Unit(benchmark::kMillisecond);

#ifdef QT_GUI_LIB
void BM_QImageReadBmp(benchmark::State& state)
{
    const QString path = QString::fromStdString(PhotographFile().Path());
    for (auto _ : state) {
        QImage image(path, "BMP");
        if (image.isNull())
            state.SkipWithError("Qt read failed");
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_QImageReadBmp)->Unit(benchmark::kMillisecond);
#endif

// A working copy of the photograph that each iteration converts again.
struct WorkingCopy {
    WorkingCopy()
    {
        if (RenderAllocateNewDib(Context(), &dib, kWidth, kHeight, RENDER_BITMAP_555, nullptr, -1, 1) != RENDER_OK)
            throw std::runtime_error("no memory");
        Restore();
    }
    ~WorkingCopy() { RenderBmpFree(Context(), &dib); }
    void Restore()
    {
        qm::render::WriteHeader(dib.pInfo, kWidth, kHeight, 16, false);
        std::memcpy(dib.pBits, Photograph555().pBits, size_t(kPixelBytes));
    }
    DibRecord dib;
};

void BM_RenderConvertTo565(benchmark::State& state)
{
    WorkingCopy copy;
    auto* header = qm::render::InfoOf(copy.dib);
    for (auto _ : state) {
        header->biCompression = 0; // the pixels change again, the work is the same
        if (RenderConvertTo565(Context(), &copy.dib) != RENDER_OK)
            state.SkipWithError("conversion failed");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}
BENCHMARK(BM_RenderConvertTo565)->Unit(benchmark::kMicrosecond);

void BM_MemcpySameBytes(benchmark::State& state)
{
    WorkingCopy copy;
    std::vector<unsigned char> target(static_cast<size_t>(kPixelBytes));
    for (auto _ : state) {
        std::memcpy(target.data(), copy.dib.pBits, target.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kPixelBytes);
}
BENCHMARK(BM_MemcpySameBytes)->Unit(benchmark::kMicrosecond);

void BM_RenderConvertTo8bit(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<WorkingCopy>();
        state.ResumeTiming();
        if (RenderConvertTo8bit(Context(), nullptr, &copy->dib) != RENDER_OK)
            state.SkipWithError("conversion failed");
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_RenderConvertTo8bit)->Unit(benchmark::kMillisecond);

void BM_RenderDither555ToPalette(benchmark::State& state)
{
    WorkingCopy copy;
    for (auto _ : state) {
        state.PauseTiming();
        copy.Restore();
        state.ResumeTiming();
        if (RenderDither555ToPalette(Context(), nullptr, &copy.dib) != RENDER_OK)
            state.SkipWithError("dither failed");
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}
BENCHMARK(BM_RenderDither555ToPalette)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
