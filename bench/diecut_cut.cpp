// Cutting a 1920 x 1080 die of about 1000 jigsaw pieces, in nanoseconds per
// die pixel, next to OpenCV's 8-connected labelling with statistics.
//
// OpenCV labels the non-zero pixels of a binary picture, not patches of one
// colour, so it gets the die with the pixels along every piece border set to
// 0: the same pieces, kept apart by a border that 8-connectivity cannot
// cross. The cutter is timed on the die itself and on that binary picture
// (as a die of colour 1), the latter being the same work OpenCV does.
#include "diecut/DieCut.h"
#include "diecut/DieGen.h"
#include <benchmark/benchmark.h>
#include <cstdio>
#ifdef QM_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace qm;

class QuietHost final : public DieCutHost {
public:
    void CutAnotherPiece(double) override {}
    void DispatchPendingMessages() override {}
    MessageAnswer ShowMessage(const MessageRequest&) override { return MessageAnswer::Ok; }
};

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

const diegen::GeneratedDie& Die()
{
    static const diegen::GeneratedDie die = [] {
        diegen::DieSpec spec { kWidth, kHeight, diegen::Level::Difficult, 2024, 0 };
        spec.pieces = 1000;
        return diegen::GenerateDie(spec);
    }();
    return die;
}

// 1 inside a piece, 0 where the pixel's colour differs from any pixel of its
// 3 x 3 neighbourhood.
std::vector<uint8_t> Interiors()
{
    const DieImage& die = Die().image;
    std::vector<uint8_t> mask(size_t(kWidth) * kHeight, 0);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint16_t v = die.At(x, y);
            bool inside = true;
            for (int32_t ny = std::max(y - 1, 0); ny <= std::min(y + 1, kHeight - 1) && inside; ++ny)
                for (int32_t nx = std::max(x - 1, 0); nx <= std::min(x + 1, kWidth - 1); ++nx)
                    inside = inside && die.At(nx, ny) == v;
            mask[size_t(y) * kWidth + x] = inside ? 1 : 0;
        }
    return mask;
}

// Seconds per die pixel, shown with an SI prefix ("4.2n" is 4.2 ns).
benchmark::Counter PerPixel()
{
    return benchmark::Counter(double(kWidth) * kHeight,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Cut(benchmark::State& state, DieImage& die)
{
    QuietHost host;
    int32_t pieces = 0;
    for (auto _ : state) {
        CDieCut cut(die.Dib(), 0, 0, &host, 0, 2 * kWidth, 2 * kHeight, kWidth / 2, kHeight / 2,
                    MakeSeededDieRandom(1));
        pieces = cut.Count();
        benchmark::DoNotOptimize(cut.Top());
    }
    state.counters["pieces"] = pieces;
    state.counters["per_pixel"] = PerPixel();
}

void BM_CutJigsawDie(benchmark::State& state)
{
    DieImage die = Die().image;
    Cut(state, die);
}
BENCHMARK(BM_CutJigsawDie)->Unit(benchmark::kMillisecond);

// The game's own levels at the same size; Easy has pieces of more than
// 80,000 pixels, which go through the depth-first fill.
void BM_CutLevelDie(benchmark::State& state)
{
    DieImage die = diegen::GenerateDie({ kWidth, kHeight, diegen::Level(state.range(0)), 7, 0 }).image;
    state.SetLabel(diegen::LevelName(diegen::Level(state.range(0))));
    Cut(state, die);
}
BENCHMARK(BM_CutLevelDie)->DenseRange(0, diegen::kLevelCount - 1)->Unit(benchmark::kMillisecond);

void BM_CutBinaryDie(benchmark::State& state)
{
    const std::vector<uint8_t> mask = Interiors();
    DieImage die(kWidth, kHeight);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            die.At(x, y) = mask[size_t(y) * kWidth + x];
    Cut(state, die);
}
BENCHMARK(BM_CutBinaryDie)->Unit(benchmark::kMillisecond);

#ifdef QM_HAVE_OPENCV
void BM_OpenCvComponentsWithStats(benchmark::State& state)
{
    // One thread, like the cutter: OpenCV would otherwise label stripes of
    // the picture in parallel.
    cv::setNumThreads(1);
    std::vector<uint8_t> mask = Interiors();
    const cv::Mat binary(kHeight, kWidth, CV_8UC1, mask.data());
    cv::Mat labels, stats, centroids;
    int components = 0;
    for (auto _ : state) {
        components = cv::connectedComponentsWithStats(binary, labels, stats, centroids, 8, CV_32S);
        benchmark::DoNotOptimize(labels.data);
    }
    state.counters["pieces"] = components - 1; // label 0 is the background
    state.counters["per_pixel"] = PerPixel();
}
BENCHMARK(BM_OpenCvComponentsWithStats)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
