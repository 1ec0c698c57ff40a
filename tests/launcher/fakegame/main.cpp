// A stand-in for the game program in the launcher's tests. It does what the
// game does towards the launcher, as the environment asks:
//   QM_FAKEGAME_LOG          file to append a line to for everything it does
//   QM_FAKEGAME_CLASS/TITLE  publish a window with that class name and title
//   QM_FAKEGAME_MINIMIZED    show that window minimised
//   QM_FAKEGAME_CLOSE_SPLASH_MS  post 30822 to the "/<hex>" window after that time
//   QM_FAKEGAME_QUIT_MS      end after that time (default 30 s); message 16
//                            (close) posted to its window ends it at once
//   QM_FAKEGAME_LOCK         take the single-instance lock of that name and hold it
//   QM_FAKEGAME_EXIT         exit code
#include "platform/port/InstanceLock.h"
#include "platform/port/WindowPort.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {

void Log(const QString& line)
{
    QFile file(qEnvironmentVariable("QM_FAKEGAME_LOG"));
    if (file.fileName().isEmpty() || !file.open(QIODevice::Append))
        return;
    file.write(line.toUtf8() + '\n');
}

int EnvInt(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

uint32_t SplashHandleFrom(const QStringList& arguments)
{
    for (const QString& word : arguments) {
        if (word.startsWith(u'/'))
            return word.mid(1).toUInt(nullptr, 16);
    }
    return 0;
}

QString Presence(uint32_t handle)
{
    return qm::WindowPort::QueryWindow(handle) ? QStringLiteral("present") : QStringLiteral("absent");
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    Log(QStringLiteral("args %1").arg(arguments.join(u'|')));
    Log(QStringLiteral("cwd %1").arg(QDir::currentPath()));
    const uint32_t splash = SplashHandleFrom(arguments);
    if (splash != 0)
        Log(QStringLiteral("splash-at-start %1").arg(Presence(splash)));

    std::unique_ptr<qm::InstanceLock> lock;
    if (qEnvironmentVariableIsSet("QM_FAKEGAME_LOCK")) {
        lock = std::make_unique<qm::InstanceLock>(qEnvironmentVariable("QM_FAKEGAME_LOCK"));
        const bool acquired = lock->TryAcquire() == qm::InstanceLock::State::Acquired;
        Log(acquired ? QStringLiteral("lock acquired") : QStringLiteral("lock refused"));
    }

    QWidget window;
    if (qEnvironmentVariableIsSet("QM_FAKEGAME_CLASS")) {
        window.setWindowTitle(qEnvironmentVariable("QM_FAKEGAME_TITLE"));
        window.resize(320, 200);
        qm::PortWindow* port = qm::WindowPort::Publish(&window, qEnvironmentVariable("QM_FAKEGAME_CLASS"));
        if (!port) {
            Log(QStringLiteral("publish failed"));
            return 3;
        }
        QObject::connect(port, &qm::PortWindow::messagePosted, &app, [](uint32_t message, int32_t, int32_t) {
            Log(QStringLiteral("message %1").arg(message));
            if (message == 16)
                QCoreApplication::exit(EnvInt("QM_FAKEGAME_EXIT", 0));
        });
        QObject::connect(port, &qm::PortWindow::showRequested, &app,
                         [](const QString& operation) { Log(QStringLiteral("request %1").arg(operation)); });
        QObject::connect(port, &qm::PortWindow::filesHandedOver, &app,
                         [](const QStringList& files) { Log(QStringLiteral("files %1").arg(files.join(u'|'))); });
        if (qEnvironmentVariableIsSet("QM_FAKEGAME_MINIMIZED"))
            window.showMinimized();
        else
            window.show();
        Log(QStringLiteral("window %1").arg(port->Handle(), 8, 16, QLatin1Char('0')));
    }

    if (const int delay = EnvInt("QM_FAKEGAME_CLOSE_SPLASH_MS", -1); delay >= 0 && splash != 0) {
        QTimer::singleShot(delay, &app, [splash] {
            const bool posted = qm::WindowPort::PostMessage(splash, 30822, 0, 0);
            Log(QStringLiteral("posted %1").arg(posted ? "yes" : "no"));
            QTimer::singleShot(300, [splash] { Log(QStringLiteral("splash-after-post %1").arg(Presence(splash))); });
        });
    }
    QTimer::singleShot(EnvInt("QM_FAKEGAME_QUIT_MS", 30000), &app,
                       [] { QCoreApplication::exit(EnvInt("QM_FAKEGAME_EXIT", 0)); });
    Log(QStringLiteral("ready %1").arg(QCoreApplication::applicationPid()));
    const int code = app.exec();
    Log(QStringLiteral("exit %1").arg(code));
    return code;
}
