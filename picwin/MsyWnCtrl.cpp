/*
 * Translates window messages into the control's signals. The handlers keep no state between calls:
 * each derives its event's arguments from the message alone, with ShiftOf and MoveButtonOf
 * decoding the mouse flags.
 */
#include "picwin/MsyWnCtrl.h"
#include "platform/MouseKeys.h"

namespace qm::picwin {

CMsyWnCtrl::CMsyWnCtrl(QObject* parent) : QObject(parent) {}

int16_t CMsyWnCtrl::ShiftOf(uint32_t flags)
{
    // Both keys held give 1 + 2 = 3.
    return int16_t(((flags & kMouseShift) ? kShiftShift : 0) | ((flags & kMouseControl) ? kShiftControl : 0));
}

int16_t CMsyWnCtrl::MoveButtonOf(uint32_t flags)
{
    // A move has no button of its own, so the held ones decide: left and right together report 1,
    // not 3.
    if (flags & kMouseLeft)
        return kButtonLeft;
    if (flags & kMouseMiddle)
        return kButtonMiddle;
    if (flags & kMouseRight)
        return kButtonRight;
    return kButtonNone;
}

void CMsyWnCtrl::OnDraw() { emit Paint(); }

void CMsyWnCtrl::OnLButtonDown(uint32_t flags, Point p) { emit MouseDown(kButtonLeft, ShiftOf(flags), p.x, p.y); }

void CMsyWnCtrl::OnLButtonUp(uint32_t flags, Point p) { emit MouseUp(kButtonLeft, ShiftOf(flags), p.x, p.y); }

void CMsyWnCtrl::OnRButtonDown(uint32_t flags, Point p) { emit MouseDown(kButtonRight, ShiftOf(flags), p.x, p.y); }

void CMsyWnCtrl::OnRButtonUp(uint32_t flags, Point p) { emit MouseUp(kButtonRight, ShiftOf(flags), p.x, p.y); }

void CMsyWnCtrl::OnMouseMove(uint32_t flags, Point p) { emit MouseMove(MoveButtonOf(flags), ShiftOf(flags), p.x, p.y); }

// DblClick carries no arguments, so flags and position are dropped.
void CMsyWnCtrl::OnLButtonDblClk(uint32_t, Point) { emit DblClick(); }

void CMsyWnCtrl::OnRButtonDblClk(uint32_t, Point) { emit DblClick(); }

void CMsyWnCtrl::OnKeyDown(int16_t keyCode, int16_t shift)
{
    // The signal takes a reference and needs a variable to bind to; a receiver's change stays in
    // this local copy.
    short code = keyCode;
    emit KeyDown(code, shift);
}

void CMsyWnCtrl::OnKeyUp(int16_t keyCode, int16_t shift)
{
    short code = keyCode;
    emit KeyUp(code, shift);
}

void CMsyWnCtrl::OnChar(int16_t keyAscii)
{
    short ascii = keyAscii;
    emit KeyPress(ascii);
}

} // namespace qm::picwin
