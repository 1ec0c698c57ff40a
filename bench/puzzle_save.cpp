// The save of a puzzle in progress, as the game writes it while the player
// plays (after every join, on the clock's tick): sSaveFileName of a 1999-piece
// puzzle, the file written whole beside the old one, synced and put in its
// place. The write runs on the tick, never in a drag's mouse handlers, so its
// time is a pause of the clock's tick, not of a drag step.
#include "bench/PuzzleBench.h"
#include "diecut/DieGen.h"
#include "fixtures/PuzzlePictures.h"
#include "game/session/PuzzlesInProgress.h"
#include "puzzle/PuzzleControl.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

using namespace qm;

constexpr int32_t kWidth = 1600, kHeight = 1200;
constexpr int32_t kPieces = 1999;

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

void SaveWhilePlaying(benchmark::State& state)
{
    setenv("QUILTMARK_DISPLAY", "555", 1);
    bench::LibraryHost host(Library().Path());
    bench::BenchSite site;
    puzzle::CQvrPuzleCtrl control;
    bench::StartLibraryPuzzle(control, site, host, kWidth, kHeight);
    QTemporaryDir folder; // the player's own folder stands in: nothing in a shared one
    const QString file = folder.filePath(QStringLiteral("Puzzle.SAV"));
    for (auto _ : state) {
        control.setSSaveFileName(file);
        if (control.lSaveRc() != 0) {
            state.SkipWithError("the save was not written");
            return;
        }
    }
    state.counters["pieces"] = control.lNumberOfPieces();
    state.counters["file_KiB"] = double(QFileInfo(file).size()) / 1024;
    if (control.lNumberOfPieces() < 1800)
        state.SkipWithError("the die did not cut into about 1999 pieces");
}

// The progress of the puzzle on the table kept among the puzzles in
// progress: the game's own save written, then copied as the puzzle's own
// beside it with the facts the list shows. The game does this with every
// save while playing and before another puzzle takes the table.
void KeepPuzzleInProgress(benchmark::State& state)
{
    setenv("QUILTMARK_DISPLAY", "555", 1);
    bench::LibraryHost host(Library().Path());
    bench::BenchSite site;
    puzzle::CQvrPuzleCtrl control;
    bench::StartLibraryPuzzle(control, site, host, kWidth, kHeight);
    QTemporaryDir folder;
    const game::PuzzlesInProgress kept(folder.path(), [] { return int64_t(1); });
    const QString own = folder.filePath(QStringLiteral("Puzzle.SAV"));
    game::PuzzleInProgress facts;
    facts.id = game::PuzzlesInProgress::NewId();
    facts.title = QStringLiteral("Harbour at dusk");
    facts.pieces = control.lOriginalNumberOfPieces();
    for (auto _ : state) {
        control.setSSaveFileName(own);
        if (control.lSaveRc() != 0 || !kept.KeepCopy(facts.id, own) || !kept.Note(facts)) {
            state.SkipWithError("the progress was not written");
            return;
        }
    }
    state.counters["pieces"] = control.lNumberOfPieces();
}

// Resuming from the list: the list read, then the chosen puzzle restored
// from its own save into a control that holds another puzzle.
void ResumePuzzleInProgress(benchmark::State& state)
{
    setenv("QUILTMARK_DISPLAY", "555", 1);
    bench::LibraryHost host(Library().Path());
    bench::BenchSite site;
    puzzle::CQvrPuzleCtrl control;
    bench::StartLibraryPuzzle(control, site, host, kWidth, kHeight);
    QTemporaryDir folder;
    const game::PuzzlesInProgress kept(folder.path(), [] { return int64_t(1); });
    game::PuzzleInProgress facts;
    facts.id = game::PuzzlesInProgress::NewId();
    control.setSSaveFileName(kept.SaveFileOf(facts.id));
    if (control.lSaveRc() != 0 || !kept.Note(facts)) {
        state.SkipWithError("the progress was not written");
        return;
    }
    for (auto _ : state) {
        const auto list = kept.List();
        control.setSRestoreFileName(kept.SaveFileOf(list.front().id));
        if (control.lRestoreRc() != 0) {
            state.SkipWithError("the puzzle was not restored");
            return;
        }
    }
    state.counters["pieces"] = control.lNumberOfPieces();
}

} // namespace

BENCHMARK(SaveWhilePlaying)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(KeepPuzzleInProgress)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(ResumePuzzleInProgress)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
