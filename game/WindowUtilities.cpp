/*
 * Helpers for placing and raising windows, converting pixels to twips, showing a wait cursor for
 * the life of an object and timing a fixed loop. The conversions ask the primary screen for its
 * logical dpi on each call, so they follow a change of it.
 */
#include "game/WindowUtilities.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace qm::game {

namespace {

QScreen* PrimaryScreen() { return QGuiApplication::primaryScreen(); }

} // namespace

// Qt stacks override cursors, so objects may nest: each destructor takes off one entry.
BusyPointer::BusyPointer() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }

BusyPointer::~BusyPointer() { QGuiApplication::restoreOverrideCursor(); }

void CenterForm(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : PrimaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QRect frame = window.frameGeometry();
    // The screen's own offset counts: an 800 wide frame on a 1920 wide screen starting at x 1920
    // goes to 1920 + 560 = 2480.
    window.move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
}

double TwipsPerPixelX()
{
    const QScreen* screen = PrimaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // At 144 dpi this gives 10 twips per pixel.
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

double TwipsPerPixelY()
{
    const QScreen* screen = PrimaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

int32_t PixelsToTwipsX(int32_t pixels) { return static_cast<int32_t>(std::lround(pixels * TwipsPerPixelX())); }

int32_t PixelsToTwipsY(int32_t pixels) { return static_cast<int32_t>(std::lround(pixels * TwipsPerPixelY())); }

void SetTopMost(QWidget& window)
{
    // Changing the window flags hides the window and may move it: put it back.
    const bool visible = window.isVisible();
    const QPoint position = window.pos();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // A window that was hidden stays hidden.
    if (visible) {
        window.move(position);
        window.show();
    }
    window.raise();
}

int32_t MeasureSpeed()
{
    QElapsedTimer clock;
    clock.start();
    return MeasureSpeed([&clock] { return clock.elapsed(); });
}

int32_t MeasureSpeed(const std::function<int64_t()>& milliseconds)
{
    constexpr int kRounds = 6;
    int64_t total = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int64_t before = milliseconds();
        // Volatile keeps the compiler from dropping a loop whose result nobody reads.
        volatile int32_t a = 1;
        volatile int32_t b = 0;
        for (int32_t step = 0; step <= 10000; ++step) {
            b = b + a * 3;
            // Keeps a within 1 to 1000, so b ends below about 30 million and cannot overflow.
            a = (a + step) % 1000 + 1;
        }
        total += milliseconds() - before;
    }
    return static_cast<int32_t>(std::lround(double(total) / kRounds));
}

} // namespace qm::game
