/*
 * Translates Qt mouse and key events into the flag words, integer points and key codes that the
 * controls' handlers take. Each function works from its arguments alone and keeps no state, so
 * they can be called in any order.
 */
#include "platform/qt/QtInput.h"
#include "platform/MouseKeys.h"

#include <array>
#include <utility>

namespace qm {

uint32_t MouseKeyFlagsOf(const QMouseEvent& event)
{
    const Qt::MouseButtons buttons = event.buttons();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    uint32_t flags = 0;
    if (buttons & Qt::LeftButton)
        flags |= kMouseLeft;
    if (buttons & Qt::RightButton)
        flags |= kMouseRight;
    if (buttons & Qt::MiddleButton)
        flags |= kMouseMiddle;
    if (modifiers & Qt::ShiftModifier)
        flags |= kMouseShift;
    if (modifiers & Qt::ControlModifier)
        flags |= kMouseControl;
    return flags;
}

Point PointOf(const QMouseEvent& event)
{
    // Qt gives the position in floating point; toPoint rounds to the nearest pixel, so an x of
    // 10.6 becomes 11.
    const QPoint p = event.position().toPoint();
    return { p.x(), p.y() };
}

int16_t VirtualKeyOf(int qtKey)
{
    // Letters and digits share their codes with upper-case ASCII.
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return int16_t(qtKey);
    // Relies on Qt numbering its function keys in a row: F5 is 4 past F1 and gives 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return int16_t(0x70 + (qtKey - Qt::Key_F1));
    // Return and Enter share 0x0D, so a handler cannot tell the two keys apart.
    static constexpr std::array<std::pair<int, int16_t>, 22> kKeys { {
        { Qt::Key_Backspace, 0x08 }, { Qt::Key_Tab, 0x09 },     { Qt::Key_Return, 0x0D }, { Qt::Key_Enter, 0x0D },
        { Qt::Key_Shift, 0x10 },     { Qt::Key_Control, 0x11 }, { Qt::Key_Alt, 0x12 },    { Qt::Key_Pause, 0x13 },
        { Qt::Key_Escape, 0x1B },    { Qt::Key_Space, 0x20 },   { Qt::Key_PageUp, 0x21 }, { Qt::Key_PageDown, 0x22 },
        { Qt::Key_End, 0x23 },       { Qt::Key_Home, 0x24 },    { Qt::Key_Left, 0x25 },   { Qt::Key_Up, 0x26 },
        { Qt::Key_Right, 0x27 },     { Qt::Key_Down, 0x28 },    { Qt::Key_Insert, 0x2D }, { Qt::Key_Delete, 0x2E },
        { Qt::Key_CapsLock, 0x14 },  { Qt::Key_NumLock, 0x90 },
    } };
    for (const auto& [key, code] : kKeys)
        if (key == qtKey)
            return code;
    return 0;
}

// The bits add up, so Shift with Alt gives 5; other modifiers, such as Meta, leave no trace.
int16_t KeyShiftOf(Qt::KeyboardModifiers modifiers)
{
    int16_t shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= kShiftShift;
    if (modifiers & Qt::ControlModifier)
        shift |= kShiftControl;
    if (modifiers & Qt::AltModifier)
        shift |= kShiftAlt;
    return shift;
}

} // namespace qm
