// Qt input in the terms the controls' message handlers take: the key-state
// flags of a mouse message, virtual-key codes and the stock events' shift
// state.
#pragma once
#include "platform/Geometry.h"

#include <QMouseEvent>

#include <cstdint>

namespace qm {

// MouseKeyFlags of a mouse event: the buttons held after the event (as a
// button-up message reports them, without the released button) and the
// Shift and Ctrl keys.
uint32_t MouseKeyFlagsOf(const QMouseEvent& event);

// The position of a mouse event in the window's pixels.
Point PointOf(const QMouseEvent& event);

// Sends the press or release of the left or right button to the control's
// handler of that name (OnLButtonDown, OnRButtonUp, ...) at the event's
// position, or at the given one (a window that scales its control passes
// the control's pixel); other buttons do nothing.
template <typename Control> void SendButtonDown(Control& control, const QMouseEvent& event, Point at)
{
    if (event.button() == Qt::LeftButton)
        control.OnLButtonDown(MouseKeyFlagsOf(event), at);
    else if (event.button() == Qt::RightButton)
        control.OnRButtonDown(MouseKeyFlagsOf(event), at);
}

template <typename Control> void SendButtonUp(Control& control, const QMouseEvent& event, Point at)
{
    if (event.button() == Qt::LeftButton)
        control.OnLButtonUp(MouseKeyFlagsOf(event), at);
    else if (event.button() == Qt::RightButton)
        control.OnRButtonUp(MouseKeyFlagsOf(event), at);
}

template <typename Control> void SendButtonDown(Control& control, const QMouseEvent& event)
{
    SendButtonDown(control, event, PointOf(event));
}

template <typename Control> void SendButtonUp(Control& control, const QMouseEvent& event)
{
    SendButtonUp(control, event, PointOf(event));
}

// The virtual-key code of a Qt key, or 0 for a key that has none here.
int16_t VirtualKeyOf(int qtKey);

// ShiftState of a key event: Shift 1, Ctrl 2, Alt 4.
int16_t KeyShiftOf(Qt::KeyboardModifiers modifiers);

} // namespace qm
