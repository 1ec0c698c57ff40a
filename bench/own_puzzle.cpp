// The player's own puzzles:
//  - a 24-megapixel JPEG read as the game reads a photo (EXIF orientation,
//    allocation limit) beside Qt's own plain decode of it, and the whole
//    import: read only as large as the frame needs, crop to the largest
//    centred 4:3 frame, scale to 800 x 600 (Standard) or 1600 x 1200 (Huge)
//    and code as a library picture, beside the same from the whole decode;
//  - a 1999-piece Huge (1600 x 1200) die of the "Impossible???" style
//    generated and cut once by the game's cutter (goal: well under 1 s).
#include "game/OwnPuzzles.h"
#include "module/OwnLibrary.h"
#include "render/McoWriter.h"

#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// A 6000 x 4000 photo-like JPEG, written once.
const QString& Photo24()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        QImage image(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = qRgb((x * 7 + y) & 255, (y * 3 + (x >> 4)) & 255, ((x ^ y) >> 3) & 255);
        }
        const QString path = dir.filePath("photo 24mp.jpg");
        image.save(path, "JPEG", 90);
        return path;
    }();
    return file;
}

void QtDecode24Megapixels(benchmark::State& state)
{
    for (auto _ : state) {
        QImageReader reader(Photo24());
        benchmark::DoNotOptimize(reader.read());
    }
}
BENCHMARK(QtDecode24Megapixels)->Unit(benchmark::kMillisecond);

void LoadPhoto24Megapixels(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::LoadPhoto(Photo24()));
}
BENCHMARK(LoadPhoto24Megapixels)->Unit(benchmark::kMillisecond);

// A picture of the puzzle's size as a library picture.
qm::mco::EncodedPicture Encoded(const QImage& image)
{
    const QImage picture = image.convertToFormat(QImage::Format_RGB555);
    qm::mco::PictureSource source { "photo", picture.width(), picture.height(), {} };
    for (int y = 0; y < picture.height(); ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(picture.constScanLine(y));
        source.pixels.insert(source.pixels.end(), row, row + picture.width());
    }
    return qm::mco::EncodePicture(source);
}

// The import as the game does it: the photo decoded only as large as the
// frame needs, cropped, scaled and coded.
void ImportPhoto24MegapixelsToLibraryPicture(benchmark::State& state)
{
    const QSize puzzle = qm::PixelsOf(qm::PuzzleSize(state.range(0)));
    for (auto _ : state) {
        const qm::LoadedPhoto photo = qm::LoadPhoto(Photo24(), puzzle);
        benchmark::DoNotOptimize(Encoded(qm::CroppedToPuzzle(photo.image, photo.size, {}, puzzle)));
    }
}
BENCHMARK(ImportPhoto24MegapixelsToLibraryPicture)
    ->Arg(int(qm::PuzzleSize::Standard))
    ->Arg(int(qm::PuzzleSize::Huge))
    ->Unit(benchmark::kMillisecond);

// The same from the whole decode, as it was first done, for comparison.
void ImportPhoto24MegapixelsFromTheWholeDecode(benchmark::State& state)
{
    const QSize puzzle = qm::PixelsOf(qm::PuzzleSize(state.range(0)));
    for (auto _ : state) {
        const qm::LoadedPhoto photo = qm::LoadPhoto(Photo24());
        benchmark::DoNotOptimize(Encoded(qm::CroppedToPuzzle(photo.image, photo.size, {}, puzzle)));
    }
}
BENCHMARK(ImportPhoto24MegapixelsFromTheWholeDecode)
    ->Arg(int(qm::PuzzleSize::Standard))
    ->Arg(int(qm::PuzzleSize::Huge))
    ->Unit(benchmark::kMillisecond);

void GenerateAndCutHugeDie(benchmark::State& state)
{
    const auto pieces = int32_t(state.range(0));
    int32_t cut = 0;
    uint32_t seed = 1;
    for (auto _ : state) {
        const qm::ownlib::CutDie die = qm::ownlib::GenerateCutDie(4, 1600, 1200, seed++, pieces);
        cut = die.pieces;
    }
    state.counters["pieces"] = cut;
}
BENCHMARK(GenerateAndCutHugeDie)->Arg(1000)->Arg(1999)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Photo24(); // written before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
