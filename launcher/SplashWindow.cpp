#include "launcher/SplashWindow.h"
#include "platform/port/WindowPort.h"
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace qm {

QPoint CentredOnScreen(const QRect& screen, const QSize& size)
{
    return { screen.x() + screen.width() / 2 - size.width() / 2, screen.y() + screen.height() / 2 - size.height() / 2 };
}

SplashWindow::SplashWindow(QImage picture)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), picture_(std::move(picture))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFixedSize(picture_.size());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(CentredOnScreen(screen->geometry(), picture_.size()));
}

void SplashWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
}

SplashController::SplashController(QString picturePath, DebugLog* log) : picturePath_(std::move(picturePath)), log_(log)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SplashController::Destroy);
    longest_.setSingleShot(true);
    connect(&longest_, &QTimer::timeout, this, [this] { Off(0); });
}

SplashController::~SplashController() { delete window_.data(); }

uint32_t SplashController::Show()
{
    if (everShown_)
        return 0;
    everShown_ = true;
    const QImage picture(picturePath_);
    if (picture.isNull())
        return 0;
    // The picture is drawn through its own colour table. That is what the
    // splash palette does on an 8-bit display (the picture keeps its true
    // colours whatever other windows realised); without a system palette
    // there is nothing more to select or realise, on any screen.
    window_ = new SplashWindow(picture);
    PortWindow* port = WindowPort::Publish(window_, QStringLiteral("SplashLogo"));
    if (port) {
        connect(port, &PortWindow::messagePosted, this, [this](uint32_t message, int32_t, int32_t) {
            if (message == Launcher::kCloseSplashMessage)
                Off(0);
        });
    }
    window_->show();
    // The picture is on the screen before the launcher goes on.
    window_->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    shown_ = true;
    longest_.start(port ? kLongestMs : kUnreachableMs);
    return port ? port->Handle() : 0;
}

void SplashController::Off(int milliseconds)
{
    if (log_)
        log_->Write(QStringLiteral("SplashOff"));
    if (!window_)
        return;
    if (milliseconds > 0) {
        if (shown_)
            timer_.start(milliseconds);
        shown_ = false;
        return;
    }
    // Closing at once also overrides a pending timer: a message box must
    // never sit under the topmost splash while the timer runs.
    shown_ = false;
    Destroy();
}

void SplashController::Destroy()
{
    timer_.stop();
    longest_.stop();
    if (!window_)
        return;
    window_->hide();
    // The window is deleted from the event loop, never inside the port's
    // message handler that may have asked for the close.
    QPointer<SplashWindow> window = window_;
    window_ = nullptr;
    QTimer::singleShot(0, window, [window] { delete window.data(); });
}

} // namespace qm
