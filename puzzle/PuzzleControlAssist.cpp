// Assisted play and the idle call-back.
//
// lAssembleOnePiece carries one piece home as a hand would: the first record
// of the pile that is face down is turned over, the first that is not at its
// home place and angle is picked up, swung back toward angle 0 and dragged
// home an eighth of the way at a time, and put down there, where it joins the
// pieces already in place. The host calls it once per hint, or once per tick
// of its timer to solve the whole puzzle.
//
// sCallBackWhenIdle lets a host that is called from inside one of the
// control's operations (an event handler) ask to be called back with
// PuzzleIdle as soon as that operation is over.
#include "puzzle/PuzzleControl.h"

#include "diecut/DieCut.h"
#include "puzzle/PuzzleSteps.h"

#include <cmath>

namespace qm::puzzle {

namespace {

constexpr int kTurnStepsBeforeMoving = 41; // then the piece is dragged without swinging
constexpr double kAngleShrink = 0.875;     // an eighth of the angle per step
// A carried piece reaches home in well under a thousand steps (an eighth of
// the way per step, at least a pixel); this only guards against a hang.
constexpr int kMostCarrySteps = 10000;

} // namespace

void CQvrPuzleCtrl::setLAssembleOnePiece(int) { AssembleOnePiece(); }

void CQvrPuzleCtrl::setSCallBackWhenIdle(const QString& text)
{
    m_sIdleCallback = text;
    if (!szBusy)
        FirePendingIdle();
}

Point CQvrPuzleCtrl::HomeAnchor(const CPiece& piece) const
{
    return { ptHome.x + piece.rcDie.left, ptHome.y + piece.rcDie.top };
}

// Which side is up is not part of the test.
bool CQvrPuzleCtrl::IsAtHome(const CPiece& piece) const
{
    return piece.nAngle == 0 && piece.ptAnchor == HomeAnchor(piece);
}

void CQvrPuzleCtrl::AssembleOnePiece()
{
    if (!pDieCut || !bLoaded || szBusy || bButtonDown)
        return;
    szBusy = "Busy AssemblingOnePiece";
    bComputerActs = true;
    struct Clear {
        CQvrPuzleCtrl& c;
        ~Clear()
        {
            c.szBusy = nullptr;
            c.bComputerActs = false;
        }
    } clear { *this };

    // Walk the pile from the top. Turning a piece over puts it back by size
    // and may free others by joining them, so after a turn the walk goes on
    // from the top rather than from a neighbour that may be gone; each turn
    // leaves one face-down record fewer, so the walk ends.
    for (CPiece* record = pDieCut->Top(); record != pDieCut->Sentinel();) {
        bool turned = false;
        if (!record->bFaceUp) {
            if (!TurnFaceUp(record, turned))
                break; // absorbed by a join: that was this call's piece
        }
        if (IsAtHome(*record)) {
            record = turned ? pDieCut->Top() : record->pNext;
            continue;
        }
        const std::optional<Point> grip = GripPoint(*record);
        if (!grip) {
            record = turned ? pDieCut->Top() : record->pNext;
            continue;
        }
        pDieCut->AddFirst(pDieCut->Unlink(record));
        CarryHome(*grip);
        break;
    }
    szBusy = nullptr;
    bComputerActs = false;
    FirePendingIdle();
}

// Turns a face-down record over where it lies, through the turn-over of a
// double click. False when a join absorbed it into another record. A record
// that cannot be gripped stays face down where it is.
bool CQvrPuzleCtrl::TurnFaceUp(CPiece* record, bool& turned)
{
    const std::optional<Point> grip = GripPoint(*record);
    if (!grip)
        return true;
    pDieCut->AddFirst(pDieCut->Unlink(record));
    const Point at = TableToView(*grip);
    DoTurnOrFetch(at.x, at.y);
    turned = true;
    return pHeld == record;
}

// Picks the piece up at the grip point and drags it home: while it is
// turned, the angle shrinks by an eighth per step toward 0 as a number (so
// 350 turns back through 306, 267, ...), and after 41 such steps, or once it
// is straight, it is dragged without swinging. It is put down exactly at
// home and joins what is already there.
void CQvrPuzleCtrl::CarryHome(Point g)
{
    const Point down = TableToView(g);
    DoButtonDown(down.x, down.y);
    if (!bHolding || !pHeld)
        return;
    ++m_lNumberOfComputerAssists;
    ForceCursor(CursorRole::Working);
    CPiece& piece = *pHeld;
    const Point home = HomeAnchor(piece);
    bool moving = false;
    int turnedSteps = 0;
    for (int i = 0; i < kMostCarrySteps && bHolding; ++i) {
        if (piece.nAngle == 0 && piece.ptAnchor == home) {
            ForceCursor(CursorRole::Idle);
            break;
        }
        if (!moving && (piece.nAngle == 0 || turnedSteps >= kTurnStepsBeforeMoving)) {
            moving = true;
            dragMode = DragMode::Move;
            ptGrab = g;
        }
        if (piece.nAngle != 0) {
            ++turnedSteps;
            dHeldAngle *= kAngleShrink;
            piece.nAngle = int32_t(dHeldAngle); // the fraction dropped, toward zero
        }
        g.x += EighthStep(piece.ptAnchor.x, home.x);
        g.y += EighthStep(piece.ptAnchor.y, home.y);
        const Point move = TableToView(g);
        DoMouseMove(move.x, move.y);
    }
    piece.nAngle = 0;
    piece.ptAnchor = home;
    const Point up = TableToView(g);
    DoButtonUp(up.x, up.y);
}

} // namespace qm::puzzle
