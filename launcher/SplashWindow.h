// The splash window: the splash picture in a frameless, topmost tool window
// of exactly its size, centred on the screen, published on the window port
// as class "SplashLogo" so that the game can close it with message 30822.
#pragma once
#include "launcher/Launcher.h"
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace qm {

class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QImage picture);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage picture_;
};

// The splash goes when the game says so, by its own timer, before a message
// box or when the game ends. Should the game's message never arrive (no
// window port, or a port too busy to deliver it), the splash still goes once
// it has been up for a bounded time: kUnreachableMs when the game cannot
// reach it at all, kLongestMs otherwise.
class SplashController : public QObject, public Splash {
    Q_OBJECT
public:
    static constexpr int kUnreachableMs = 5000;
    static constexpr int kLongestMs = 30000;

    // picturePath names bitmap 113 (a resource or a file).
    SplashController(QString picturePath, DebugLog* log);
    ~SplashController() override;

    uint32_t Show() override;
    void Off(int milliseconds) override;

    // The window while it is up (for tests).
    SplashWindow* Window() const { return window_; }

private:
    void Destroy();

    QString picturePath_;
    DebugLog* log_ = nullptr;
    QPointer<SplashWindow> window_;
    QTimer timer_;
    QTimer longest_;
    bool shown_ = false;
    bool everShown_ = false;
};

// The top-left corner that centres a window of the given size on a screen
// whose geometry is given: left = width / 2 - picture width / 2, top likewise.
QPoint CentredOnScreen(const QRect& screen, const QSize& size);

} // namespace qm
