// Window placement, twips, keeping a window on top, the busy pointer and the
// speed test.
#pragma once
#include <cstdint>
#include <functional>

class QWidget;

namespace qm::game {

// Centres the window (its outer frame) on its screen.
void CenterForm(QWidget& window);
// Pixels to twips (1440 per logical inch of the screen), rounded.
int32_t PixelsToTwipsX(int32_t pixels);
int32_t PixelsToTwipsY(int32_t pixels);
// Twips per pixel of the primary screen, 15 at 96 logical dots per inch.
double TwipsPerPixelX();
double TwipsPerPixelY();
// Keeps the window above all others without moving or sizing it.
void SetTopMost(QWidget& window);

// Shows the busy pointer over the whole program while it lives.
class BusyPointer {
public:
    BusyPointer();
    ~BusyPointer();
    BusyPointer(const BusyPointer&) = delete;
    BusyPointer& operator=(const BusyPointer&) = delete;
};

// Average milliseconds of a short arithmetic loop: tells a slow machine.
int32_t MeasureSpeed();
// The same, timed by a clock that answers milliseconds.
int32_t MeasureSpeed(const std::function<int64_t()>& milliseconds);

} // namespace qm::game
