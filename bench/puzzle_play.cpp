// Playing and keeping a puzzle:
//  - a full drag of a piece of about 120 x 120 pixels across a 1900 x 1000
//    table in turn mode: a press off its middle, 100 mouse moves that swing
//    it as they go, and the release, every move repainted synchronously
//    through the in-memory device as a window would be; reported per move;
//  - save and restore of a 1000-piece puzzle on a 1920 x 1080 die: the file
//    size, the save, the whole restore (pictures, die section, scene) and
//    beside it the die section alone.
#include "bench/PuzzleBench.h"
#include "diecut/DieCut.h"
#include "fixtures/PuzzlePictures.h"
#include "platform/ControlSite.h"
#include "platform/HandleTable.h"
#include "platform/MemoryDeviceContext.h"
#include "puzzle/PuzzleControl.h"
#include "render/Render.h"

#include <benchmark/benchmark.h>

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <unistd.h>
#include <vector>

namespace {

using namespace qm;

using Host = bench::LibraryHost;
using bench::BenchSite;

// Album 0: pieces of about 120 x 120 with their picture; album 1: the
// 1000-piece die of 1920 x 1080 with its front and back.
const test::TempLibrary& Library()
{
    static const test::TempLibrary library({
        { test::JigsawDie(1200, 1200, 12, 12, 5), test::Landscape(1200, 1200, 4) },
        { test::JigsawDie(1920, 1080, 40, 25, 9), test::Landscape(1920, 1080, 1), test::Landscape(1920, 1080, 2) },
    });
    return library;
}

std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / ("quiltmark-bench-" + std::to_string(getpid()) + "-" + name))
        .string();
}

// A point of the piece at least `reach` pixels to one side of its centre,
// near the centre line (a neighbour's tab may bite into the middle of an
// edge, so a few lines are tried).
std::optional<Point> GripOffMiddle(const CDieCut& pile, const CPiece& piece, Point centre, int reach, int side)
{
    for (const int dy : { 0, 20, -20, 35, -35 })
        for (int dx = reach; dx < 200; ++dx) {
            const Point p { centre.x + side * dx, centre.y + dy };
            if (pile.HitTest(&piece, p))
                return p;
        }
    return std::nullopt;
}

void DragInTurnMode(benchmark::State& state)
{
    setenv("QUILTMARK_DISPLAY", "555", 1);
    Host host(Library().Path());
    BenchSite site;
    puzzle::CQvrPuzleCtrl control;
    control.SetSite(&site);
    control.SetRandom(MakeSeededDieRandom(11));
    host.GiveTo(control);
    control.setLDie(0);
    control.setLFront(1);
    control.setLBack(1);
    control.setLTableColor(0x2108);
    control.setLTableX(1900);
    control.setLTableY(1000);
    control.setLShowBoxTop(0);
    control.setLStartUp(1);
    if (!control.IsLoaded()) {
        state.SkipWithError("no puzzle");
        return;
    }
    site.screen = std::make_unique<MemoryDeviceContext>(1900, 1000);
    site.paintTo = &control;
    CPiece* piece = bench::PieceNear120AloneInTheLane(control);

    // Each drag starts with the piece straight at the left end of the lane
    // and sweeps it 1600 pixels to the right along an arc, so that it swings
    // as the path bends.
    constexpr int kMoves = 100;
    int turned = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench::PutStraightAt(control, piece, { 60, 440 });
        piece = control.Held(); // the record it was put down as
        state.ResumeTiming();
        const Rect r = piece->rcTable;
        const Point centre { (r.left + r.right) / 2, (r.top + r.bottom) / 2 };
        const int reach = std::max(r.Width(), r.Height()) / 4 + 2;
        const std::optional<Point> grip = GripOffMiddle(*control.DieCut(), *piece, centre, reach, 1);
        if (!grip) {
            state.SkipWithError("no grip point");
            break;
        }
        control.OnLButtonDown(1, *grip);
        if (!control.IsTurnMode() || control.Held() != piece) {
            state.SkipWithError("the piece is not in hand in turn mode");
            break;
        }
        Point at = *grip;
        for (int i = 1; i <= kMoves; ++i) {
            at = { grip->x + 1600 * i / kMoves,
                   grip->y - int32_t(std::lround(150 * std::sin(3.1415926536 * i / kMoves))) };
            control.OnMouseMove(1, at);
        }
        turned += control.Held()->nAngle != 0;
        control.OnLButtonUp(0, at);
        piece = control.Held();
    }
    state.counters["per_move"] = benchmark::Counter(double(state.iterations()) * kMoves,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["piece_w"] = piece->rcDie.Width();
    state.counters["piece_h"] = piece->rcDie.Height();
    state.counters["drags_ending_turned"] = turned;
}

// The 1000-piece puzzle, started once and saved to a file.
struct BigPuzzle {
    BigPuzzle() : host(Library().Path())
    {
        setenv("QUILTMARK_DISPLAY", "555", 1);
        control.SetSite(&site);
        control.SetRandom(MakeSeededDieRandom(5));
        host.GiveTo(control);
        control.setLDieAlbumIndex(1);
        control.setLDie(0);
        control.setLFrontAlbumIndex(1);
        control.setLFront(1);
        control.setLBackAlbumIndex(1);
        control.setLBack(2);
        control.setLTableColor(0x2108);
        control.setLTableX(1920);
        control.setLTableY(1080);
        control.setLShowBoxTop(0);
        control.setLStartUp(1);
        control.setSUserData(QStringLiteral("bench 1000"));
    }
    Host host;
    BenchSite site;
    puzzle::CQvrPuzleCtrl control;
    ~BigPuzzle() { std::filesystem::remove(path); }
    const std::string path = TempPath("big.sav");
};

BigPuzzle& Big()
{
    static BigPuzzle big;
    return big;
}

void SaveThousandPieces(benchmark::State& state)
{
    BigPuzzle& big = Big();
    if (big.control.lNumberOfPieces() != 1000) {
        state.SkipWithError("the die did not cut into 1000 pieces");
        return;
    }
    for (auto _ : state)
        big.control.setSSaveFileName(QString::fromStdString(big.path));
    state.counters["lSaveRc"] = big.control.lSaveRc();
    state.counters["file_kB"] = double(std::filesystem::file_size(big.path)) / 1024;
}

void RestoreThousandPieces(benchmark::State& state)
{
    BigPuzzle& big = Big();
    big.control.setSSaveFileName(QString::fromStdString(big.path));
    BenchSite site;
    puzzle::CQvrPuzleCtrl fresh;
    fresh.SetSite(&site);
    big.host.GiveTo(fresh);
    for (auto _ : state)
        fresh.setSRestoreFileName(QString::fromStdString(big.path));
    state.counters["lRestoreRc"] = fresh.lRestoreRc();
    state.counters["pieces"] = fresh.lNumberOfPieces();
}

// The die section alone (runs into the die, 1000 records into the pile),
// read from memory: the part of a restore that the save file format owns.
void RestoreDieSectionOnly(benchmark::State& state)
{
    BigPuzzle& big = Big();
    std::ostringstream section;
    big.control.DieCut()->WriteDieSection(section);
    const std::string bytes = section.str();
    DibRecord die {};
    RenderAlbumGetDib(&big.host.context, big.host.library, 1, 0, &die);
    NullDieCutHost null;
    for (auto _ : state) {
        std::istringstream in(bytes);
        CDieCut cut(&die, 0, 0, &null, in, 0);
        benchmark::DoNotOptimize(cut.Count());
    }
    state.counters["section_kB"] = double(bytes.size()) / 1024;
    RenderAlbumFreeDIB(&big.host.context, &die);
}

} // namespace

BENCHMARK(DragInTurnMode)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(SaveThousandPieces)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(RestoreThousandPieces)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(RestoreDieSectionOnly)->Unit(benchmark::kMillisecond)->MinTime(1);

BENCHMARK_MAIN();
