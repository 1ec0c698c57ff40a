// The surroundings of the real program: the controls of the control module,
// the start-up program's splash reached through the window port, the
// player's data folder and the game's windows.
#include "game/Folders.h"
#include "game/FrmPuzzle.h"
#include "game/GamePuzzleWindows.h"

#include "module/ControlModule.h"
#include "platform/port/WindowPort.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStandardPaths>

namespace qm::game {

namespace {

int64_t SteadySeconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    // Counted from 1: 0 means "restart counting" to the clock.
    return clock.elapsed() / 1000 + 1;
}

} // namespace

GameEnvironment DefaultEnvironment(const QStringList& arguments)
{
    GameEnvironment env;
    env.programPath = GameFilesFolder(QCoreApplication::applicationDirPath(), QStringLiteral(QM_DATA_FROM_GAME));
    env.commandLine = arguments.mid(1).join(QLatin1Char(' '));
    env.arguments = arguments.mid(1);
    env.createControl = [](const QString& progId) { return module::CreateControl(progId); };
    env.createControlWindow = [](QObject& control, QWidget* parent) {
        return module::CreateControlWindow(control, parent);
    };
    env.postMessage = [](uint32_t window, uint32_t message) { return WindowPort::PostMessage(window, message, 0, 0); };
    env.clockSeconds = SteadySeconds;
    env.saveFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    env.windows = MakeGamePuzzleWindows(env.createControl, env.createControlWindow);
    return env;
}

} // namespace qm::game
