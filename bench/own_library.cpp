// The player's own puzzles at scale, each in a folder of its own, with 0,
// 100 or 500 other own puzzles already kept (made small here: an import never
// reads them, the list reads their thumbnails alone):
//  - the import of a 12-megapixel photo as a Standard (800 x 600) and a Huge
//    (1600 x 1200) puzzle of 100 pieces, through the game's main window with
//    its real controls (goal: the same time with 500 kept as with none);
//  - the start-up that restores an own puzzle: the window loaded and its
//    first activation, which reads the saved puzzle's own library;
//  - the list "Select Puzzle..." shows (goal: 500 puzzles under 0.5 s).
// The game reads the bundled library of the build's dist folder.
#include "OwnPuzzlesKept.h"
#include "game/FrmPuzzle.h"
#include "game/OwnPuzzles.h"
#include "game/session/ModuleState.h"
#include "game/session/PuzzleSession.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using qm::game::FrmPuzzle;

// A 4000 x 3000 photo-like JPEG, written once.
const QString& Photo()
{
    static QTemporaryDir dir;
    static const QString file = [] {
        QImage image(4000, 3000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = qRgb((x * 7 + y) & 255, (y * 3 + (x >> 4)) & 255, ((x ^ y) >> 3) & 255);
        }
        const QString path = dir.filePath("photo 12mp.jpg");
        image.save(path, "JPEG", 90);
        return path;
    }();
    return file;
}

// The game's main window over a data folder of its own.
struct Game {
    explicit Game(int kept)
    {
        qm::bench::KeepSmallPuzzles(Data(), kept);
        Start();
    }
    ~Game()
    {
        window.reset();
        qm::game::ResetModule();
    }
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    QString Data() const { return folder.filePath(QStringLiteral("data")); }
    void Start()
    {
        qm::game::GameEnvironment env = qm::game::DefaultEnvironment({ QStringLiteral("QmPhoto") });
        env.programPath = QStringLiteral(QM_DIST_DIR);
        env.saveFolder = Data();
        window = std::make_unique<FrmPuzzle>(std::move(env));
        ok = window->Load();
        if (!ok)
            return;
        window->resize(1200, 900);
        window->show();
        window->Activate();
    }
    void Stop()
    {
        window.reset();
        qm::game::ResetModule();
    }
    qm::game::PuzzleSession& Session() { return window->Session(); }

    QTemporaryDir folder;
    std::unique_ptr<FrmPuzzle> window;
    bool ok = false;
};

qm::OwnPuzzleChoice Choice(qm::PuzzleSize size)
{
    qm::OwnPuzzleChoice choice;
    choice.front.kind = qm::PhotoSide::Kind::File;
    choice.front.file = Photo();
    choice.back.kind = qm::PhotoSide::Kind::Colour;
    choice.back.colour = Qt::darkCyan;
    choice.pieces = 100;
    choice.size = size;
    return choice;
}

void ImportWithPuzzlesKept(benchmark::State& state)
{
    const auto kept = int(state.range(0));
    const qm::OwnPuzzleChoice choice = Choice(qm::PuzzleSize(state.range(1)));
    Game game(kept);
    if (!game.ok) {
        state.SkipWithError("the game did not load (is the bundled library in the dist folder?)");
        return;
    }
    for (auto _ : state) {
        const QString error = qm::StartOwnPuzzle(game.Session(), choice);
        state.PauseTiming();
        if (!error.isEmpty()) {
            state.SkipWithError(qPrintable(error));
            break;
        }
        // The count kept stays the same from one import to the next.
        const QString onTable = qm::game::Module().OwnLibraryOnTable;
        QDir(QFileInfo(onTable).absolutePath()).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["kept"] = kept;
}
BENCHMARK(ImportWithPuzzlesKept)
    ->ArgsProduct({ { 0, 100, 500 }, { int(qm::PuzzleSize::Standard), int(qm::PuzzleSize::Huge) } })
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);

void StartUpRestoringAnOwnPuzzle(benchmark::State& state)
{
    const auto kept = int(state.range(0));
    Game game(kept);
    if (!game.ok || !qm::StartOwnPuzzle(game.Session(), Choice(qm::PuzzleSize::Standard)).isEmpty()
        || game.Session().SaveForExit() != qm::game::PuzzleSession::ExitSave::Saved) {
        state.SkipWithError("the own puzzle could not be made and saved");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        game.Stop();
        state.ResumeTiming();
        game.Start();
        if (!game.ok || !game.Session().OwnPuzzleOnTable()) {
            state.SkipWithError("the own puzzle was not restored");
            break;
        }
    }
    state.counters["kept"] = kept;
}
BENCHMARK(StartUpRestoringAnOwnPuzzle)->Arg(0)->Arg(500)->Iterations(4)->Unit(benchmark::kMillisecond);

void ListOwnPuzzles(benchmark::State& state)
{
    const auto kept = int(state.range(0));
    QTemporaryDir folder;
    qm::bench::KeepSmallPuzzles(folder.path(), kept);
    qm::game::Module().OwnLibraryFile = folder.filePath(QStringLiteral("OwnPhotos.MCO"));
    qsizetype listed = 0;
    for (auto _ : state)
        listed = qm::OwnLibraryPictures().size();
    if (listed != kept)
        state.SkipWithError("not every puzzle was listed");
    qm::game::ResetModule();
    state.counters["listed"] = double(listed);
}
BENCHMARK(ListOwnPuzzles)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quiltmark"));
    QApplication::setOrganizationName(QStringLiteral("Quiltmark"));
    Photo(); // written before any timing
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
