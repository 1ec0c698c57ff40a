// The scale a control's window shows its control at: a whole percentage, so
// that every mapping is exact integer arithmetic. Window pixel X shows
// control pixel floor(X * 100 / percent); control pixel c therefore covers
// the window pixels from ceil(c * percent / 100) up to, not including,
// ceil((c + 1) * percent / 100). The mappings of rectangles below follow
// from that one rule, so a repaint of a control rectangle covers exactly the
// window pixels that show it (no seams, nothing left behind), and a mouse
// position lands on the control pixel the window shows under it. At 100 %
// every mapping is the identity.
#pragma once
#include "platform/Geometry.h"

#include <algorithm>
#include <cstdint>

namespace qm {

class ViewScale {
public:
    static constexpr int32_t kMinPercent = 10;
    static constexpr int32_t kMaxPercent = 800;

    constexpr ViewScale() = default;
    constexpr explicit ViewScale(int32_t percent) : m_percent(std::clamp(percent, kMinPercent, kMaxPercent)) {}

    constexpr int32_t Percent() const { return m_percent; }
    constexpr bool IsIdentity() const { return m_percent == 100; }

    // The control pixel a window pixel shows.
    constexpr int32_t ToControl(int32_t window) const { return int32_t(FloorDiv(int64_t(window) * 100, m_percent)); }
    constexpr Point ToControl(Point window) const { return { ToControl(window.x), ToControl(window.y) }; }

    // The first window pixel that shows control pixel c (and so the end of
    // the pixels that show c - 1).
    constexpr int32_t ToWindow(int32_t control) const { return int32_t(-FloorDiv(-int64_t(control) * m_percent, 100)); }

    // The window pixels that show the control rectangle.
    Rect ToWindow(const Rect& control) const
    {
        if (control.IsEmpty())
            return {};
        return { ToWindow(control.left), ToWindow(control.top), ToWindow(control.right), ToWindow(control.bottom) };
    }

    // The control pixels shown anywhere in the window rectangle.
    Rect ToControl(const Rect& window) const
    {
        if (window.IsEmpty())
            return {};
        return { ToControl(window.left), ToControl(window.top), ToControl(window.right - 1) + 1,
                 ToControl(window.bottom - 1) + 1 };
    }

    friend constexpr bool operator==(const ViewScale&, const ViewScale&) = default;

private:
    static constexpr int64_t FloorDiv(int64_t a, int64_t b)
    {
        const int64_t q = a / b;
        return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
    }

    int32_t m_percent = 100;
};

} // namespace qm
