// QmPhoto, the game program: loads its main window and plays until it closes
// (or a SIGTERM, SIGHUP or SIGINT closes it, saving as Exit and Save does).
//
// One game per player: a start while the player's game runs hands its photos
// to that game and ends (game/SingleGame.h).
//
// Besides the design's words ("MEDIAPATH" and its folder, the splash handle,
// the photos) it answers --help and --version and takes --pieces, --size and
// --back for its photos; a bad value ends it with 2 before any window opens.
//
// QUILTMARK_REPORT_START=1 prints, once the first puzzle is on the table, the
// milliseconds since the program started, the pieces and the peak resident
// memory; QUILTMARK_REPORT_START=quit then ends the program at once (without
// saving), for measuring the start-up from a script.
// QUILTMARK_REPORT_PHOTOS=1 prints "photos opened: <files>" for the photos of
// the command line when the first puzzle is on the table and for each hand-over
// when its window opens; QUILTMARK_REPORT_PHOTOS=cancel also cancels that
// window at once, so that a script sees every hand-over open in turn.
#include "game/ExitSignals.h"
#include "game/FrmPuzzle.h"
#include "game/SingleGame.h"
#include "game/session/CommandLine.h"
#include "game/session/ModuleState.h"
#include "game/session/OwnPuzzleRules.h"

#include "platform/MessageBox.h"
#include "platform/port/GameLock.h"
#include "platform/port/ProgramOptions.h"
#include "platform/port/WindowPort.h"
#include "platform/qt/QtMessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <optional>
#include <sys/resource.h>

// The command line's piece counts are the own puzzles' limits.
static_assert(qm::kFewestPhotoPieces == qm::kMinOwnPieces && qm::kMostPhotoPieces == qm::kMaxOwnPieces);

namespace {

qm::ProgramDescription GameDescription()
{
    return { QStringLiteral("QmPhoto"),
             QStringLiteral(QM_PROGRAM_VERSION),
             QStringLiteral("Quiltmark's game: two-sided photo jigsaw puzzles."),
             { { QStringLiteral("MEDIAPATH"), QStringLiteral("MEDIAPATH and a folder: the picture library's folder."),
                 QStringLiteral("[MEDIAPATH folder]") },
               { QStringLiteral("/handle"), QStringLiteral("The start-up program's splash window, in hexadecimal."),
                 QStringLiteral("[/handle]") },
               { QStringLiteral("front"), QStringLiteral("The photo on the first puzzle's front."),
                 QStringLiteral("[front") },
               { QStringLiteral("back"), QStringLiteral("The photo on its back."), QStringLiteral("[back]]") } } };
}

// The options with the photo options checked against the photos they are for.
qm::ProgramOptions ReadGameOptions(const QStringList& arguments, qm::UnknownOptions unknown)
{
    qm::ProgramOptions options = qm::ReadProgramOptions(arguments, GameDescription(), unknown);
    if (options.outcome != qm::ProgramOptions::Outcome::Run)
        return options;
    const QString refusal = qm::PhotoOptionsRefusal(qm::game::ParseArguments(options.words).photos, options.photos);
    if (!refusal.isEmpty()) {
        options.outcome = qm::ProgramOptions::Outcome::Refused;
        options.text = QStringLiteral("QmPhoto: %1\n").arg(refusal);
    }
    // The back, given apart, is the photo after the front.
    if (!options.photos.back.isEmpty())
        options.words.append(options.photos.back);
    return options;
}

long PeakResidentKiB()
{
    rusage usage {};
    return getrusage(RUSAGE_SELF, &usage) == 0 ? usage.ru_maxrss : -1;
}

void ReportStartWhenAsked(qm::game::GameEnvironment& env, const QElapsedTimer& started)
{
    const QByteArray mode = qgetenv("QUILTMARK_REPORT_START");
    if (mode.isEmpty())
        return;
    env.firstPuzzleShown = [&started, quit = mode == "quit"](qm::game::FrmPuzzle& window) {
        std::fprintf(stderr, "first puzzle on the table after %lld ms: %d pieces on a %dx%d table, peak RSS %ld KiB\n",
                     static_cast<long long>(started.elapsed()), window.Session().QvrPuzle1().NumberOfPieces(),
                     window.Session().SaveTableX, window.Session().SaveTableY, PeakResidentKiB());
        if (quit)
            std::_Exit(0);
    };
}

// How long a second start waits for the running game's window: that game
// may still be loading its library.
constexpr int kHandOverWaitMs = 30000;

QStringList AbsoluteNames(const QStringList& files)
{
    QStringList names;
    for (const QString& file : files)
        names << QFileInfo(file).absoluteFilePath();
    return names;
}

void ReportPhotosWhenAsked(const QStringList& files)
{
    if (!files.isEmpty() && !qEnvironmentVariableIsEmpty("QUILTMARK_REPORT_PHOTOS"))
        std::fprintf(stderr, "photos opened: %s\n", qPrintable(files.join(QLatin1Char('|'))));
}

// Runs more once the first puzzle is on the table, then what ran there already.
void AlsoAtFirstPuzzle(qm::game::GameEnvironment& env, std::function<void()> more)
{
    env.firstPuzzleShown = [more = std::move(more),
                            before = std::move(env.firstPuzzleShown)](qm::game::FrmPuzzle& window) {
        more();
        if (before)
            before(window);
    };
}

void CancelModalWindowSoon()
{
    QTimer::singleShot(0, [] {
        if (auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            window->reject();
    });
}

qm::game::HandedPhotos::Window PhotosWindow(qm::game::FrmPuzzle& window)
{
    return { [&window] { return !QApplication::activeModalWidget() && window.TakesPhotos(); },
             [&window, cancel = qgetenv("QUILTMARK_REPORT_PHOTOS") == "cancel"](const QStringList& files) {
                 ReportPhotosWhenAsked(files);
                 if (cancel)
                     CancelModalWindowSoon();
                 window.OpenPhotos(files);
             } };
}

// A start while the player's game runs: the photos went to that game, whose
// window comes forward; a splash that a launcher showed for this start goes.
int EndSecondStart(qm::game::GameStart start, const qm::game::CommandLine& parsed, const qm::PhotoOptions& photos)
{
    if (parsed.splashWindow.value_or(0) != 0)
        qm::WindowPort::PostMessage(*parsed.splashWindow, qm::game::kCloseSplashMessage, 0, 0);
    if (start == qm::game::GameStart::HandedOver) {
        // The running game opens the photos in its window, which asks for
        // the pieces and the size itself.
        if (photos.pieces || !photos.size.isEmpty())
            std::fputs("QmPhoto: the running game opens the photos in New Puzzle from Photos; "
                       "choose the pieces and the size there.\n",
                       stderr);
        return 0;
    }
    qm::MessageRequest request;
    request.text = "Quiltmark is already running.";
    request.caption = qm::game::kAppTitle;
    request.icon = qm::MessageIcon::Information;
    qm::ShowMessageBox(request);
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer started;
    started.start();
    // Help, version and bad values are answered without a display; the
    // toolkit's own options are known only once it has taken them.
    if (const std::optional<int> code =
            qm::PrintedAnswer(ReadGameOptions(qm::ArgumentsOf(argc, argv), qm::UnknownOptions::LetThrough)))
        return *code;
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quiltmark"));
    QApplication::setOrganizationName(QStringLiteral("Quiltmark"));
    // The desktop matches the windows to the menu entry (and its icon) by this.
    QGuiApplication::setDesktopFileName(QStringLiteral(QM_APP_ID));
    qm::InstallQtMessageBoxHandler();

    // Only the holder of the lock reads and writes the player's save and library.
    const qm::ProgramOptions options = ReadGameOptions(QApplication::arguments().mid(1), qm::UnknownOptions::Refuse);
    if (const std::optional<int> code = qm::PrintedAnswer(options))
        return *code;
    const qm::game::CommandLine parsed = qm::game::ParseArguments(options.words);
    qm::InstanceLock lock = qm::GameLock();
    const qm::game::GameStart start = qm::game::TakeLockOrHandOver(lock, AbsoluteNames(parsed.photos), kHandOverWaitMs);
    if (start != qm::game::GameStart::Play)
        return EndSecondStart(start, parsed, options.photos);

    qm::game::GameEnvironment env =
        qm::game::DefaultEnvironment(QStringList { QApplication::arguments().value(0) } + options.words);
    env.photoPieces = options.photos.pieces;
    env.photoSize = qm::game::PuzzleSizeNamed(options.photos.size);
    ReportStartWhenAsked(env, started);
    qm::game::HandedPhotos* handed = nullptr;
    AlsoAtFirstPuzzle(env, [&handed, commandLinePhotos = parsed.photos] {
        ReportPhotosWhenAsked(AbsoluteNames(commandLinePhotos));
        if (handed)
            handed->SetReady();
    });
    qm::game::FrmPuzzle window(std::move(env));
    qm::game::HandedPhotos photos(PhotosWindow(window));
    handed = &photos;
    if (!window.Load())
        return 1;
    // A second start-up program finds the running game by this window, and a
    // second start of the game hands its photos over to it.
    qm::PortWindow* port = qm::WindowPort::Publish(&window, QStringLiteral("frmPuzzle"));
    if (port)
        QObject::connect(port, &qm::PortWindow::filesHandedOver, &photos, &qm::game::HandedPhotos::Receive);
    // Ended from outside or by the end of the desktop session, the game keeps
    // the player's puzzle as at Exit and Save; the desktop's end may still be
    // cancelled, so the game only saves then.
    const auto exitSignals = qm::game::CloseOnExitSignals(window);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &window,
                     [&window] { window.Session().SaveWhilePlaying(); });
    window.showMaximized();
    return QApplication::exec();
}
