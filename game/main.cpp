// QmPhoto, the game program: loads its main window and plays until it closes.
//
// QUILTMARK_REPORT_START=1 prints, once the first puzzle is on the table, the
// milliseconds since the program started, the pieces and the peak resident
// memory; QUILTMARK_REPORT_START=quit then ends the program at once (without
// saving), for measuring the start-up from a script.
#include "game/FrmPuzzle.h"

#include "platform/port/WindowPort.h"
#include "platform/qt/QtMessageBox.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <sys/resource.h>

namespace {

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

} // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer started;
    started.start();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quiltmark"));
    QApplication::setOrganizationName(QStringLiteral("Quiltmark"));
    // The desktop matches the windows to the menu entry (and its icon) by this.
    QGuiApplication::setDesktopFileName(QStringLiteral(QM_APP_ID));
    qm::InstallQtMessageBoxHandler();

    qm::game::GameEnvironment env = qm::game::DefaultEnvironment(QApplication::arguments());
    ReportStartWhenAsked(env, started);
    qm::game::FrmPuzzle window(std::move(env));
    if (!window.Load())
        return 1;
    // A second start-up program finds the running game by this window.
    qm::WindowPort::Publish(&window, QStringLiteral("frmPuzzle"));
    window.showMaximized();
    return QApplication::exec();
}
