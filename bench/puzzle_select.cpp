// Many pieces at once, on a 1999-piece puzzle of 1600 x 1200 on a table of
// 2400 x 1800:
//  - gathering the edge pieces: finding every loose record with a straight
//    side, selecting them and laying them along the table's edge (between
//    iterations, untimed, they are packed back in the middle);
//  - one drag step with 300 selected pieces carried by the piece in hand:
//    a mouse move of the control, without a window and, beside it, repainted
//    synchronously through the in-memory device as a window would be.
#include "bench/PuzzleBench.h"
#include "diecut/DieGen.h"
#include "fixtures/PuzzlePictures.h"
#include "puzzle/PuzzleControl.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace {

using namespace qm;

constexpr int32_t kWidth = 1600, kHeight = 1200;
constexpr int32_t kPieces = 1999;
constexpr size_t kCarried = 300;

test::Picture15 GeneratedDie()
{
    const diegen::GeneratedDie made = diegen::GenerateDie({ kWidth, kHeight, diegen::Level::Difficult, 7, 0, kPieces });
    test::Picture15 die = test::Plain(kWidth, kHeight, 0);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            die.At(x, y) = made.image.At(x, y);
    return die;
}

const test::TempLibrary& Library()
{
    static const test::TempLibrary library(
        { { GeneratedDie(), test::Landscape(kWidth, kHeight, 1), test::Landscape(kWidth, kHeight, 2) } });
    return library;
}

bool Started(benchmark::State& state, puzzle::CQvrPuzleCtrl& control)
{
    if (!control.IsLoaded() || control.lNumberOfPieces() < 1800) {
        state.SkipWithError("the die did not cut into about 1999 pieces");
        return false;
    }
    return true;
}

void GatherEdgePieces(benchmark::State& state)
{
    setenv("QUILTMARK_DISPLAY", "555", 1);
    bench::LibraryHost host(Library().Path());
    bench::BenchSite site;
    puzzle::CQvrPuzleCtrl control;
    bench::StartLibraryPuzzle(control, site, host, kWidth, kHeight);
    if (!Started(state, control))
        return;
    size_t gathered = 0;
    for (auto _ : state) {
        state.PauseTiming();
        control.ArrangeSelected({ kWidth * 3 / 4, kHeight * 3 / 4 });
        state.ResumeTiming();
        control.GatherPieces(puzzle::kGatherEdgePieces);
        gathered = control.SelectedRecords().size();
    }
    state.counters["pieces"] = control.lNumberOfPieces();
    state.counters["gathered"] = double(gathered);
}

// The press that lifts a selected record in its middle, in view points.
std::optional<Point> PressOnSelected(puzzle::CQvrPuzleCtrl& control)
{
    const Rect view = control.View();
    for (CPiece* piece : control.SelectedRecords()) {
        const Rect& r = piece->rcTable;
        const Point c { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
        if (c.x > 100 && c.y > 100 && c.x < view.right - 100 && c.y < view.bottom - 100
            && control.PieceAt(c, false) == piece)
            return c;
    }
    return std::nullopt;
}

void DragStepCarrying300(benchmark::State& state)
{
    const bool painted = state.range(0) != 0;
    setenv("QUILTMARK_DISPLAY", "555", 1);
    bench::LibraryHost host(Library().Path());
    bench::BenchSite site;
    puzzle::CQvrPuzleCtrl control;
    bench::StartLibraryPuzzle(control, site, host, kWidth, kHeight);
    if (!Started(state, control))
        return;
    site.screen = std::make_unique<MemoryDeviceContext>(1900, 1000);
    site.paintTo = &control;
    control.OnDraw(*site.screen, site.VisibleRect(), site.VisibleRect()); // the view's size
    if (!painted)
        site.paintTo = nullptr;
    size_t chosen = 0;
    for (CPiece& piece : *control.DieCut())
        if (control.IsLoose(piece) && chosen < kCarried) {
            control.SetSelected(piece, true);
            ++chosen;
        }
    const std::optional<Point> press = PressOnSelected(control);
    if (!press) {
        state.SkipWithError("no selected piece to press");
        return;
    }
    control.OnLButtonDown(1, *press);
    if (control.CarriedCount() + 1 != kCarried) {
        state.SkipWithError("the selection is not carried");
        return;
    }
    int step = 0;
    for (auto _ : state) {
        // Back and forth by 6 pixels, away from the view's edges.
        const int dx = (step++ % 20 < 10) ? 6 : -6;
        const Point at { press->x + dx * (step % 10), press->y };
        control.OnMouseMove(1, at);
    }
    control.OnLButtonUp(0, *press);
    state.counters["carried"] = double(kCarried);
}

} // namespace

BENCHMARK(GatherEdgePieces)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(DragStepCarrying300)->Arg(0)->Arg(1)->ArgName("painted")->Unit(benchmark::kMicrosecond)->MinTime(2);

BENCHMARK_MAIN();
