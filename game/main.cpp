// QmPhoto, the game program: loads its main window and plays until it closes.
#include "game/FrmPuzzle.h"

#include "platform/qt/QtMessageBox.h"

#include <QApplication>

#if __has_include("platform/qt/WindowPort.h")
#include "platform/qt/WindowPort.h"
#define QM_HAVE_WINDOW_PORT 1
#endif

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quiltmark"));
    QApplication::setOrganizationName(QStringLiteral("Quiltmark"));
    qm::InstallQtMessageBoxHandler();

    qm::game::FrmPuzzle window(qm::game::DefaultEnvironment(QApplication::arguments()));
    if (!window.Load())
        return 1;
#if QM_HAVE_WINDOW_PORT
    // A second start-up program finds the running game by this window.
    qm::WindowPort::Publish(&window, QStringLiteral("frmPuzzle"));
#endif
    window.showMaximized();
    return app.exec();
}
