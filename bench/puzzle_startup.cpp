// The puzzle control's two hot paths:
//  - lStartUp of an 800 x 600 picture with a 300-piece die on a 1900 x 1000
//    table on a 16-bit display, with a window that does nothing, split into
//    its stages by the progress events, and set beside its floor: the cut
//    alone plus one DrawPiece of every piece;
//  - one drag step: MoveHeldImage of a piece turning as it moves, plus the
//    repaint of its dirty rectangle through the in-memory device, for pieces
//    of 120 x 120 and 400 x 400 (goal: under 1.67 ms, a tenth of a 60 Hz
//    frame);
//  - the start-up of a 1000-piece Huge (1600 x 1200) puzzle (goal: well
//    under 1 s) with the peak resident memory it leaves, and a drag step
//    among its pieces (goal: under 1 ms);
//  - the pour of big own puzzles: 1999 pieces poured apart around the home
//    area, the table grown as far as that needs (goal: under 100 ms).
#include "bench/PuzzleBench.h"
#include "diecut/DieCut.h"
#include "diecut/DieGen.h"
#include "diecut/PourApart.h"
#include "fixtures/PuzzlePictures.h"
#include "platform/ControlSite.h"
#include "platform/HandleTable.h"
#include "platform/MemoryDeviceContext.h"
#include "puzzle/PuzzleControl.h"
#include "render/Render.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>

#include <sys/resource.h>

namespace {

using namespace qm;

using Host = bench::LibraryHost;
using bench::BenchSite;

// The game's die generator aiming at `pieces` pieces.
test::Picture15 GeneratedDie(int32_t width = 800, int32_t height = 600, int32_t pieces = 300)
{
    const diegen::GeneratedDie made = diegen::GenerateDie({ width, height, diegen::Level::Difficult, 7, 0, pieces });
    test::Picture15 die = test::Plain(width, height, 0);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            die.At(x, y) = made.image.At(x, y);
    return die;
}

const test::TempLibrary& StartUpLibrary()
{
    static const test::TempLibrary library({ {
        GeneratedDie(),                         // about 300 pieces
        test::Landscape(1900, 1000, 3),         // table
        test::Landscape(800, 600, 1),           // front
        test::Landscape(800, 600, 2),           // back
        test::JigsawDie(1200, 1200, 12, 12, 5), // pieces of about 120 x 120
        test::Landscape(1200, 1200, 4),         // their picture
        test::JigsawDie(1200, 1200, 4, 4, 5),   // pieces of about 400 x 400
    } });
    return library;
}

void UseDisplay(const char* display) { setenv("QUILTMARK_DISPLAY", display, 1); }

// This thread's processor time in seconds: the machine is shared, so the
// stages are measured in the time the start-up itself ran.
double ThreadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Seconds between progress events, summed per stage over the iterations.
struct StageClock {
    std::map<std::string, double> seconds;
    double last = 0;
    std::string stage = "load";
    void Mark(double progress)
    {
        const double now = ThreadSeconds();
        seconds[stage] += now - last;
        last = now;
        if (progress == -10)
            stage = "table+cut";
        else if (progress == 110)
            stage = "scene+back";
        else if (progress == 130)
            stage = "boxtop";
        else if (progress == 140)
            stage = "convert";
        else if (progress == 200)
            stage = "draw";
        else if (progress == 999)
            stage = "done";
    }
};

void StartUp(benchmark::State& state, const char* display)
{
    UseDisplay(display);
    Host host(StartUpLibrary().Path());
    BenchSite site;
    puzzle::CQvrPuzleCtrl control;
    control.SetSite(&site);
    control.SetRandom(MakeSeededDieRandom(11));
    control.setLSuperHandle(host.contextToken);
    control.setLMcoHandle(host.libraryToken);
    control.setLTable(1);
    StageClock stages;
    QObject::connect(&control, &puzzle::CQvrPuzleCtrl::CutAnotherPiece, [&](double v) { stages.Mark(v); });
    for (auto _ : state) {
        stages.stage = "load";
        stages.last = ThreadSeconds();
        control.setLStartUp(1);
        stages.Mark(999);
    }
    if (control.lNumberOfPieces() < 250)
        state.SkipWithError("the die did not cut into about 300 pieces");
    double total = 0;
    for (const auto& [name, s] : stages.seconds)
        total += s;
    for (const auto& [name, s] : stages.seconds)
        if (name != "done")
            state.counters["share_" + name] = s / total;
    state.counters["pieces"] = control.lNumberOfPieces();
}

// The floor of a start-up: the cut alone and one DrawPiece of every piece
// into a table-sized scene, measured in the same run.
void CutAndDrawOnly(benchmark::State& state)
{
    UseDisplay("555");
    Host host(StartUpLibrary().Path());
    DibRecord die {}, front {}, back {}, scene {};
    RenderAlbumGetDib(&host.context, host.library, 0, 0, &die);
    RenderAlbumGetDib(&host.context, host.library, 0, 2, &front);
    RenderAlbumGetDib(&host.context, host.library, 0, 3, &back);
    RenderAllocateNewDib(&host.context, &scene, 1900, 1000, RENDER_BITMAP_555, nullptr, 0x2108, 1);
    NullDieCutHost null;
    double cutSeconds = 0, drawSeconds = 0;
    for (auto _ : state) {
        const double t0 = ThreadSeconds();
        CDieCut cut(&die, 0, 0, &null, 1, 1900, 1000, 550, 200, MakeSeededDieRandom(11));
        const double t1 = ThreadSeconds();
        const Rect all { 0, 0, 1900, 1000 };
        for (CPiece* p = cut.Bottom(); p != cut.Sentinel(); p = p->pPrev)
            cut.DrawPiece(&front, &back, &scene, p, all, 1, 1, 0x4210, 0x0421);
        const double t2 = ThreadSeconds();
        cutSeconds += t1 - t0;
        drawSeconds += t2 - t1;
    }
    state.counters["share_cut"] = cutSeconds / (cutSeconds + drawSeconds);
    for (DibRecord* d : { &die, &front, &back, &scene })
        RenderAlbumFreeDIB(&host.context, d);
}

// The four pictures fetched from the library (decoded from their "r16c"
// blocks): work a start-up cannot leave out, measured in the same run.
void LoadPicturesOnly(benchmark::State& state)
{
    UseDisplay("555");
    Host host(StartUpLibrary().Path());
    for (auto _ : state) {
        for (int32_t picture : { 0, 1, 2, 3 }) {
            DibRecord dib {};
            RenderAlbumGetDib(&host.context, host.library, 0, picture, &dib);
            RenderAlbumFreeDIB(&host.context, &dib);
        }
    }
}

// The piece whose larger side is nearest `size`.
CPiece* PieceNearest(puzzle::CQvrPuzleCtrl& control, int32_t size)
{
    const auto miss = [size](const CPiece& p) { return std::abs(std::max(p.rcDie.Width(), p.rcDie.Height()) - size); };
    CPiece* piece = nullptr;
    for (CPiece& p : *control.DieCut())
        if (!piece || miss(p) < miss(*piece))
            piece = &p;
    return piece;
}

// The timed drag: a step each iteration, painted into an in-memory window.
void DragAround(benchmark::State& state, BenchSite& site, puzzle::CQvrPuzleCtrl& control, CPiece* piece)
{
    site.screen = std::make_unique<MemoryDeviceContext>(1900, 1000);
    site.paintTo = &control;
    control.LiftPiece(piece);
    int step = 0;
    for (auto _ : state) {
        ++step;
        piece->ptAnchor = { 300 + (step * 3) % 1200, 300 + (step * 2) % 400 };
        piece->nAngle = (step * 7) % 360;
        const Rect dirty = control.MoveHeldImage();
        control.Refresh(&dirty);
    }
}

// One step of a drag: the piece moves 3 pixels and turns 7 degrees, its
// box is restored, saved and drawn again, and the dirty rectangle is
// painted from the scene into an in-memory window.
void DragStep(benchmark::State& state)
{
    UseDisplay("555");
    const int32_t die = int32_t(state.range(0)) == 120 ? 4 : 6;
    Host host(StartUpLibrary().Path());
    BenchSite site;
    puzzle::CQvrPuzleCtrl control;
    control.SetSite(&site);
    control.SetRandom(MakeSeededDieRandom(11));
    control.setLSuperHandle(host.contextToken);
    control.setLMcoHandle(host.libraryToken);
    control.setLDie(die);
    control.setLFront(5);
    control.setLBack(5);
    control.setLTableColor(0x2108);
    control.setLTableX(1900);
    control.setLTableY(1000);
    control.setLStartUp(1);
    if (!control.IsLoaded()) {
        state.SkipWithError("no puzzle");
        return;
    }
    CPiece* piece = PieceNearest(control, int32_t(state.range(0)));
    DragAround(state, site, control, piece);
    state.counters["piece_w"] = piece->rcDie.Width();
    state.counters["piece_h"] = piece->rcDie.Height();
    state.counters["box_px"] = double(piece->rcTable.Width()) * piece->rcTable.Height();
}

// A Huge puzzle: a 1000-piece die of 1600 x 1200 with its two pictures, on
// the table an own puzzle gets (half as large again each way).
constexpr int32_t kHugeWidth = 1600, kHugeHeight = 1200;

const test::TempLibrary& HugeLibrary()
{
    static const test::TempLibrary library({ {
        GeneratedDie(kHugeWidth, kHugeHeight, 1000), test::Landscape(kHugeWidth, kHugeHeight, 1), // front
        test::Landscape(kHugeWidth, kHugeHeight, 2),                                              // back
    } });
    return library;
}

void StartHuge(puzzle::CQvrPuzleCtrl& control, BenchSite& site, const Host& host)
{
    bench::StartLibraryPuzzle(control, site, host, kHugeWidth, kHugeHeight);
}

long PeakResidentMiB()
{
    rusage usage {};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss / 1024 : -1;
}

// The start-up of a 1000-piece Huge puzzle (goal: well under 1 s), and the
// peak resident memory of this process once it is on the table.
void StartUpHuge(benchmark::State& state)
{
    UseDisplay("555");
    Host host(HugeLibrary().Path());
    int32_t pieces = 0;
    for (auto _ : state) {
        BenchSite site;
        puzzle::CQvrPuzleCtrl control;
        StartHuge(control, site, host);
        pieces = control.lNumberOfPieces();
    }
    if (pieces < 900)
        state.SkipWithError("the Huge die did not cut into about 1000 pieces");
    state.counters["pieces"] = pieces;
    state.counters["peak_rss_MiB"] = double(PeakResidentMiB());
}

// One drag step among 1000 pieces of a Huge puzzle (goal: under 1 ms): as
// DragStep, with the piece of the cut nearest 120 pixels.
void DragStepHuge(benchmark::State& state)
{
    UseDisplay("555");
    Host host(HugeLibrary().Path());
    BenchSite site;
    puzzle::CQvrPuzleCtrl control;
    StartHuge(control, site, host);
    if (!control.IsLoaded()) {
        state.SkipWithError("no puzzle");
        return;
    }
    CPiece* piece = PieceNearest(control, 120);
    DragAround(state, site, control, piece);
    state.counters["pieces"] = control.lNumberOfPieces();
    state.counters["piece_w"] = piece->rcDie.Width();
    state.counters["piece_h"] = piece->rcDie.Height();
}

// The pour of a 1999-piece own puzzle (goal: under 100 ms): finding the
// table it needs and laying every piece apart on it, after the cut, for
// the Standard (800 x 600) and the Huge (1600 x 1200) size.
void PourApart1999(benchmark::State& state)
{
    const int32_t width = int32_t(state.range(0)), height = width * 3 / 4;
    diegen::GeneratedDie made = diegen::GenerateDie({ width, height, diegen::Level::Impossible, 7, 0, 1999 });
    const PourTable given { width * 3 / 2, height * 3 / 2 };
    const PourTable home { width, height };
    CDieCut pile(made.image.Dib(), 0, 0, nullptr, 0, given.width, given.height, (given.width - width) / 2,
                 (given.height - height) / 2, MakeSeededDieRandom(3));
    PourTable table;
    bool fits = false;
    for (auto _ : state) {
        table = TableForPourApart(pile, given, home);
        fits = PourApart(pile, table, HomeOnTable(table, home));
        benchmark::DoNotOptimize(pile.Top()->ptAnchor);
    }
    if (!fits)
        state.SkipWithError("the pieces did not all find room");
    state.counters["pieces"] = pile.Count();
    state.counters["table_w"] = table.width;
    state.counters["table_h"] = table.height;
}

} // namespace

BENCHMARK(PourApart1999)->Arg(800)->Arg(1600)->Unit(benchmark::kMillisecond);
BENCHMARK(StartUpHuge)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(DragStepHuge)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(StartUp, display555, "555")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(StartUp, display565, "565")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(StartUp, display8, "8")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(CutAndDrawOnly)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(LoadPicturesOnly)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(DragStep)->Arg(120)->Arg(400)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
