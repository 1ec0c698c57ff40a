// launcher: the program the player starts. It checks the machine, shows the
// splash, starts the game, waits for it and offers the maker's web site.
#include "launcher/DebugLog.h"
#include "launcher/Launcher.h"
#include "launcher/QtLauncherEnvironment.h"
#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quiltmark"));
    // The desktop matches the windows to the menu entry (and its icon) by this.
    QGuiApplication::setDesktopFileName(QStringLiteral(QM_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(QM_APP_ID)));
    // The launcher has no main window: closing a message box or the splash
    // must not end it before the game has run.
    QApplication::setQuitOnLastWindowClosed(false);

    qm::DebugLog log;
    qm::QtLauncherEnvironment environment(QCoreApplication::applicationFilePath(), log);
    qm::Launcher launcher(environment.Environment());
    return launcher.Run(QCoreApplication::arguments().mid(1));
}
