// Qt input in the terms the controls' message handlers take: the key-state
// flags of a mouse message, virtual-key codes and the stock events' shift
// state.
#pragma once
#include <QMouseEvent>

#include <cstdint>

namespace qm {

// MouseKeyFlags of a mouse event: the buttons held after the event (as a
// button-up message reports them, without the released button) and the
// Shift and Ctrl keys.
uint32_t MouseKeyFlagsOf(const QMouseEvent& event);

// The virtual-key code of a Qt key, or 0 for a key that has none here.
int16_t VirtualKeyOf(int qtKey);

// ShiftState of a key event: Shift 1, Ctrl 2, Alt 4.
int16_t KeyShiftOf(Qt::KeyboardModifiers modifiers);

} // namespace qm
