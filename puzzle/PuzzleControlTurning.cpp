// Turning round faster: the wheel swings the piece in hand by a quarter
// turn a notch (15 degrees with Shift), and two keys do the same to the
// piece in hand or, without one, to the piece under the pointer. The
// swing-drag of the mouse stays as it is; this only adds steps to it.
#include "diecut/DieCut.h"
#include "puzzle/PuzzleControl.h"

#include <cmath>

namespace qm::puzzle {
namespace {

constexpr double kPi = 3.1415926536;

int32_t RoundHalfUp(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

Point Centre(const Rect& r) { return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 }; }

// q turned by the angle about centre.
Point TurnedAbout(Point q, Point centre, double cosine, double sine)
{
    const double dx = q.x - centre.x, dy = q.y - centre.y;
    return { centre.x + RoundHalfUp(dx * cosine - dy * sine), centre.y + RoundHalfUp(dx * sine + dy * cosine) };
}

} // namespace

// Like the mouse handlers: dropped without a word while another operation
// runs, and the idle call-back fires when it ends.
template <typename Body> void CQvrPuzleCtrl::RunTurnHandler(const char* busyText, Point p, Body body)
{
    if (szBusy || !pDieCut || !bLoaded || m_lStartUp != 0 || m_lShutDown != 0)
        return;
    ptLastMouse = p;
    szBusy = busyText;
    struct Clear {
        const char*& busy;
        ~Clear() { busy = nullptr; }
    } clear { szBusy };
    body();
    szBusy = nullptr;
    FirePendingIdle();
}

bool CQvrPuzleCtrl::OnTurnWheel(int32_t notches, bool fine, Point p)
{
    if (!bHolding || !pHeld || notches == 0)
        return false;
    const double step = fine ? kFineTurnDegrees : kQuarterTurnDegrees;
    RunTurnHandler("Busy in OnMouseWheel", p, [&] {
        TurnHeldAbout({ p.x + nScrollX, p.y + nScrollY }, step * notches);
        const Rect view = MoveHeldImage().Offset(-nScrollX, -nScrollY);
        Refresh(&view);
    });
    return true;
}

void CQvrPuzleCtrl::OnTurnKey(int32_t direction, bool fine, Point p)
{
    const double degrees = (direction < 0 ? -1 : 1) * (fine ? kFineTurnDegrees : kQuarterTurnDegrees);
    RunTurnHandler("Busy in OnKeyDown", p, [&] {
        const Point table { p.x + nScrollX, p.y + nScrollY };
        if (bHolding && pHeld) {
            TurnHeldAbout(table, degrees);
            const Rect view = MoveHeldImage().Offset(-nScrollX, -nScrollY);
            Refresh(&view);
        } else if (!bButtonDown) {
            TurnPieceAt(table, degrees);
            DoMouseMove(p.x, p.y);
        }
    });
}

// The piece in hand turns about the table point under the mouse, so it stays
// under the mouse. In turn mode the pivot and the two lines of the drag turn
// with it, so the swing-drag goes on from the new angle.
void CQvrPuzleCtrl::TurnHeldAbout(Point centre, double degrees)
{
    const double radians = degrees * kPi / 180.0;
    const double cosine = std::cos(radians), sine = std::sin(radians);
    CPiece& piece = *pHeld;
    piece.ptAnchor = TurnedAbout(piece.ptAnchor, centre, cosine, sine);
    dHeldAngle += degrees;
    int32_t angle = RoundHalfUp(dHeldAngle) % 360;
    if (angle < 0)
        angle += 360;
    piece.nAngle = angle;
    if (dragMode == DragMode::Turn) {
        ptPivot = TurnedAbout(ptPivot, centre, cosine, sine);
        // Kept within one turn, as the drag's own atan2 gives it.
        dGripAngle = std::remainder(dGripAngle + radians, 2 * kPi);
        dBodyAngle += radians;
    }
}

// A piece lying on the table turns about its middle where it lies and is put
// down again, joining like a dropped piece.
void CQvrPuzleCtrl::TurnPieceAt(Point tablePoint, double degrees)
{
    CPiece* piece = PieceAt(tablePoint, false);
    if (!piece)
        return;
    const Point middle = Centre(piece->rcTable);
    LiftPiece(piece);
    dHeldAngle = piece->nAngle;
    dragMode = DragMode::Move;
    TurnHeldAbout(middle, degrees);
    const Rect view = MoveHeldImage().Offset(-nScrollX, -nScrollY);
    Refresh(&view);
    PutDownHeld();
    pLastTurned = nullptr;
}

} // namespace qm::puzzle
