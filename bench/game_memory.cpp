// The whole game's peak resident memory with an own puzzle on the table: the
// game's main window with its real controls and the bundled library, a
// 24-megapixel photo imported as a Huge (1600 x 1200) puzzle of 1000 pieces
// (goal: under 150 MB). Prints the figure and the puzzle's pieces; a figure
// of a process, so a program of its own rather than a Google Benchmark.
// With KEPT, that many small own puzzles are kept before the import: the
// figure should not grow with them.
//   bench_game_memory [PIECES [standard|large|huge [KEPT]]]
#include "OwnPuzzlesKept.h"
#include "game/FrmPuzzle.h"
#include "game/OwnPuzzles.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

long PeakResidentKiB()
{
    rusage usage {};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : -1;
}

// The photo is made by a child process, so its 96 MB of pixels stay out of the figure.
bool WritePhotoApart(const QString& file)
{
    const pid_t child = fork();
    if (child == 0) {
        QImage image(6000, 4000, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                row[x] = qRgb((x * 7 + y) & 255, (y * 3 + (x >> 4)) & 255, ((x ^ y) >> 3) & 255);
        }
        std::_Exit(image.save(file, "JPEG", 90) ? 0 : 1);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

qm::PuzzleSize SizeNamed(const char* name)
{
    const QByteArray size = QByteArray(name).toLower();
    return size == "standard" ? qm::PuzzleSize::Standard
        : size == "large"     ? qm::PuzzleSize::Large
                              : qm::PuzzleSize::Huge;
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir folder;
    const QString photo = folder.filePath("photo 24mp.jpg");
    if (!folder.isValid() || !WritePhotoApart(photo)) {
        std::fprintf(stderr, "the photo could not be written\n");
        return 1;
    }
    const long before = PeakResidentKiB();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quiltmark"));
    QApplication::setOrganizationName(QStringLiteral("Quiltmark"));

    qm::OwnPuzzleChoice choice;
    choice.front.kind = qm::PhotoSide::Kind::File;
    choice.front.file = photo;
    choice.back.kind = qm::PhotoSide::Kind::Colour;
    choice.back.colour = Qt::darkCyan;
    choice.pieces = argc > 1 ? std::atoi(argv[1]) : 1000;
    choice.size = argc > 2 ? SizeNamed(argv[2]) : qm::PuzzleSize::Huge;

    // The game as it is installed: the bundled library beside the program.
    qm::game::GameEnvironment env = qm::game::DefaultEnvironment({ QStringLiteral("QmPhoto") });
    env.programPath = QStringLiteral(QM_DIST_DIR);
    env.saveFolder = folder.filePath("data");
    const int kept = argc > 3 ? std::atoi(argv[3]) : 0;
    qm::bench::KeepSmallPuzzles(env.saveFolder, kept);
    int result = 1;
    env.firstPuzzleShown = [&](qm::game::FrmPuzzle& window) {
        QTimer::singleShot(0, &window, [&] {
            const QString error = qm::StartOwnPuzzle(window.Session(), choice);
            if (error.isEmpty()) {
                std::printf("%d pieces on the table, %d own puzzles kept before; peak RSS %ld KiB (%ld KiB before "
                            "Qt started)\n",
                            window.Session().QvrPuzle1().NumberOfPieces(), kept, PeakResidentKiB(), before);
                result = 0;
            } else {
                std::fprintf(stderr, "%s\n", qPrintable(error));
            }
            QApplication::exit(result);
        });
    };
    qm::game::FrmPuzzle window(std::move(env));
    if (!window.Load())
        return 1;
    window.showMaximized();
    app.exec();
    return result;
}
