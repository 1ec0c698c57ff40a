// Decoding a 640 x 480 photograph from a picture library, side by side with
// Qt loading the same picture from a PNG file and with a plain memcpy of
// the decoded bytes. Goals: at least 3 x the PNG load, at least a tenth of
// memcpy's speed.
//
// The photograph is data/photos/ridge-sunset.jpg (a sky that shows banding
// at once), or the file named by QM_BENCH_PHOTO; it is scaled to 640 x 480
// and reduced to 15 bits with the library builder's dither. The counters
// give the stream's bytes and codes: a photograph's stream is mostly codes
// of one to three pixels, so the decoder's time goes with the codes.
#include "PictureConvert.h"
#include "fixtures/McoFixture.h"
#include "render/Dib.h"
#include "render/McoFormat.h"
#include "render/McoReader.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int64_t kDecodedBytes = int64_t(kWidth) * kHeight * 2;

size_t CountCodes(const std::vector<uint8_t>& codes)
{
    size_t count = 0;
    for (size_t i = 0; i < codes.size(); ++count)
        i += codes[i] < qm::mco::kFirstCopyCode ? 2 : 1;
    return count;
}

struct Photo {
    std::string pngPath;
    std::unique_ptr<qm::test::TempFile> library;
    std::unique_ptr<qm::test::TempFile> png;
    std::vector<uint8_t> codes;
    qm::mcotool::Picture15 picture;
};

const Photo& ThePhoto()
{
    static const Photo photo = [] {
        Photo p;
        const char* overridePath = std::getenv("QM_BENCH_PHOTO");
        const std::string source = overridePath
            ? overridePath
            : (std::filesystem::path(__FILE__).parent_path().parent_path() / "data/photos/ridge-sunset.jpg").string();
        QImage image(QString::fromStdString(source));
        if (image.isNull()) {
            std::fprintf(stderr, "cannot read the photograph %s\n", source.c_str());
            std::exit(1);
        }
        image = image.scaled(kWidth, kHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p.picture = qm::mcotool::DitherTo15(image);
        // The PNG holds the same 15-bit picture that the library holds.
        const QImage reduced = qm::mcotool::ToImage(p.picture.pixels.data(), kWidth, kHeight, kWidth, false);
        p.png = std::make_unique<qm::test::TempFile>(std::vector<uint8_t> {}, ".png");
        if (!reduced.save(QString::fromStdString(p.png->Path()), "PNG"))
            std::exit(1);
        p.pngPath = p.png->Path();
        std::vector<qm::mco::AlbumSource> albums(1);
        albums[0].name = "Photos";
        albums[0].pictures.push_back({ "Ridge", kWidth, kHeight, p.picture.pixels });
        p.library = std::make_unique<qm::test::TempFile>(qm::mco::BuildLibrary(albums).bytes);
        p.codes = qm::mco::EncodeCodes(p.picture.pixels.data(), kWidth, kHeight);
        return p;
    }();
    return photo;
}

void FetchFromLibrary(benchmark::State& state)
{
    const Photo& photo = ThePhoto();
    qm::test::ScopedContext context;
    LibraryHandle* library = nullptr;
    if (RenderLibraryOpen(context, photo.library->c_str(), &library) != RENDER_OK) {
        state.SkipWithError("cannot open the library");
        return;
    }
    for (auto _ : state) {
        DibRecord dib;
        if (RenderAlbumGetDib(context, library, 0, 0, &dib) != RENDER_OK)
            state.SkipWithError("fetch failed");
        benchmark::DoNotOptimize(dib.pBits);
        RenderAlbumFreeDIB(context, &dib);
    }
    RenderLibraryClose(context, &library);
    state.SetBytesProcessed(state.iterations() * kDecodedBytes);
    state.counters["stream bytes"] = double(photo.codes.size());
    state.counters["codes"] = double(CountCodes(photo.codes));
}
BENCHMARK(FetchFromLibrary)->Unit(benchmark::kMicrosecond);

void DecodeInMemory(benchmark::State& state)
{
    const Photo& photo = ThePhoto();
    std::vector<uint16_t> bits(size_t(kWidth) * kHeight);
    for (auto _ : state) {
        if (qm::render::DecodeR16c(photo.codes.data(), photo.codes.size(), kWidth, kHeight, bits.data(), kWidth)
            != RENDER_OK)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(bits.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kDecodedBytes);
}
BENCHMARK(DecodeInMemory)->Unit(benchmark::kMicrosecond);

void LoadPngWithQt(benchmark::State& state)
{
    const QString path = QString::fromStdString(ThePhoto().pngPath);
    for (auto _ : state) {
        QImage image(path, "PNG");
        benchmark::DoNotOptimize(image.constBits());
    }
    state.SetBytesProcessed(state.iterations() * kDecodedBytes);
}
BENCHMARK(LoadPngWithQt)->Unit(benchmark::kMicrosecond);

void MemcpyDecodedBytes(benchmark::State& state)
{
    const Photo& photo = ThePhoto();
    std::vector<uint16_t> to(photo.picture.pixels.size());
    for (auto _ : state) {
        std::memcpy(to.data(), photo.picture.pixels.data(), kDecodedBytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kDecodedBytes);
}
BENCHMARK(MemcpyDecodedBytes)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
