// A window that other code draws into through its handle: the album control
// drawing a picture into a picture window, the game drawing into a panel.
// Such a window keeps its own backing image; drawing through its handle goes
// there and updates the window, and the window's paint shows the image, so
// the pixels stay until someone draws again. Window handles that cross the
// automation boundary are tokens of HandleKind::Window naming a WindowSurface.
#pragma once
#include "platform/DeviceContext.h"
#include "platform/Geometry.h"
#include <memory>

namespace qm {

// System colours by their index as Win32 numbers them (GetSysColor).
enum class SystemColour : int {
    DarkShadow3D = 21, // the dark shadow of three-dimensional display elements
};

// A device context taken from a window; destroying it releases it.
class WindowDC : public DeviceContext {
public:
    virtual void FillRect(const Rect& rect, SystemColour colour) = 0;
};

class WindowSurface {
public:
    virtual ~WindowSurface() = default;
    // Begins drawing into the window; the window updates what was drawn when
    // the context is released.
    virtual std::unique_ptr<WindowDC> GetDC() = 0;
};

} // namespace qm
