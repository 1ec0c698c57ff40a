// The player's hand: the mouse on the table.
//
// Pointing at a piece shows whether a press will move it (its middle) or
// turn it (anywhere else); pressing lifts it out of the pile; dragging moves
// it, or, in turn mode, swings it round a pivot that the mouse tows at a
// fixed distance, like a sheet of card pulled by one finger; letting go puts
// it down, joins it to its neighbours and may finish the puzzle. Dragging
// the empty table pans the view, and a piece held near the edge of the view
// scrolls it. A right click or a double click turns a piece over, or on the
// empty table fetches the next piece of the pile to the click.
//
// The message handlers only guard and record; the bodies (DoButtonDown,
// DoMouseMove, DoButtonUp, DoTurnOrFetch) do the work and call one another
// directly. Fetching and assisted play drive the same bodies with made-up
// positions while bComputerActs is set, which leaves the cursor alone.
#include "puzzle/PuzzleControl.h"

#include "diecut/DieCut.h"
#include "platform/MouseKeys.h"
#include "puzzle/PuzzleSteps.h"

#include <algorithm>
#include <cmath>

namespace qm::puzzle {

namespace {

constexpr double kPi = 3.1415926536;
constexpr int32_t kTurnOverSound = 205;
constexpr int32_t kMinGripDistance = 60;        // the pivot is never nearer the mouse than this
constexpr int32_t kRegripDistanceSquared = 900; // 30 pixels from where the piece was let go
constexpr int32_t kScrollMargin = 20;
constexpr uint32_t kAutoScrollMilliseconds = 50;
constexpr int kKeepOnTableRounds = 8;
constexpr int kFetchSteps = 40;
constexpr int kFetchTurnSteps = 15; // from step 16 on the fetched piece no longer swings

int32_t RoundHalfUp(double v) { return int32_t(std::floor(v + 0.5)); }

Point Centre(const Rect& r) { return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 }; }

// The offsets PieceAt tries, ring by ring: a piece right under the mouse
// wins over a higher one two pixels away, and a thin piece that the mouse
// just missed is still found.
constexpr Point kLookAround[] = {
    { 0, 0 },   { -1, -1 }, { -1, 0 },  { 0, -1 }, { -1, 1 }, { 1, -1 }, { 1, 0 },  { 0, 1 },  { 1, 1 },
    { -2, -2 }, { -2, -1 }, { -1, -2 }, { -2, 0 }, { 0, -2 }, { -2, 1 }, { 1, -2 }, { -2, 2 }, { 2, -2 },
    { -1, 2 },  { 2, -1 },  { 0, 2 },   { 2, 0 },  { 1, 2 },  { 2, 1 },  { 2, 2 },
};
static_assert(std::size(kLookAround) == 25);

} // namespace

// ---------------------------------------------------------------------------
// Cursors. The control keeps the current one and shows it on every
// set-cursor request; its own moves leave it alone except for the working
// and idle cursors they show themselves.

void CQvrPuzleCtrl::SetCursorRole(CursorRole role)
{
    if (bComputerActs)
        return;
    currentCursor = role;
    Site().SetCursor(role);
}

void CQvrPuzleCtrl::ForceCursor(CursorRole role)
{
    currentCursor = role;
    Site().SetCursor(role);
}

void CQvrPuzleCtrl::ShowCurrentCursor()
{
    if (!bComputerActs)
        Site().SetCursor(currentCursor);
}

bool CQvrPuzleCtrl::OnSetCursor(bool inClientArea)
{
    Site().SetCursor(inClientArea ? currentCursor : CursorRole::Idle);
    return true;
}

// ---------------------------------------------------------------------------
// The handlers.

template <typename Body> void CQvrPuzleCtrl::RunMouseHandler(const char* busyText, Point p, Body body)
{
    ptLastMouse = p;
    if (szBusy)
        return; // another operation runs: dropped without a word
    szBusy = busyText;
    struct Clear {
        const char*& busy;
        ~Clear() { busy = nullptr; }
    } clear { szBusy };
    body();
    szBusy = nullptr;
    FirePendingIdle();
}

// With Shift or Ctrl held the left button selects (PuzzleControlSelection.cpp);
// without them every gesture is the hand's own, and a press on a selected
// piece carries the rest of the selection along.
void CQvrPuzleCtrl::OnLButtonDown(uint32_t flags, Point p)
{
    RunMouseHandler("Busy in LButtonDown", p, [&] {
        if (SelectionButtonDown(flags, p))
            return;
        DoButtonDown(p.x, p.y);
        CarrySelectionWithHeld();
    });
}

void CQvrPuzleCtrl::OnLButtonUp(uint32_t, Point p)
{
    RunMouseHandler("Busy in LButtonUp", p, [&] {
        if (!SelectionButtonUp(p))
            DoButtonUp(p.x, p.y);
    });
}

void CQvrPuzleCtrl::OnMouseMove(uint32_t, Point p)
{
    RunMouseHandler("Busy in OnMouseMove", p, [&] {
        if (!SelectionMouseMove(p))
            DoMouseMove(p.x, p.y);
    });
}

void CQvrPuzleCtrl::OnLButtonDblClk(uint32_t flags, Point p)
{
    RunMouseHandler("Busy in LButtonDblClk", p, [&] {
        if ((flags & (kMouseShift | kMouseControl)) != 0)
            return; // the second click of a selecting click
        if (!TurnOverSelectionAt(p))
            DoTurnOrFetch(p.x, p.y);
    });
}

void CQvrPuzleCtrl::OnRButtonDown(uint32_t, Point p) { ptLastMouse = p; }

void CQvrPuzleCtrl::OnRButtonUp(uint32_t, Point p)
{
    RunMouseHandler("Busy in RButtonUp", p, [&] {
        if (pDieCut && m_lStartUp == 0 && m_lShutDown == 0 && !TurnOverSelectionAt(p))
            DoTurnOrFetch(p.x, p.y);
    });
}

// The auto-scroll timer repeats the last move while the mouse rests at the
// edge of the view; it runs the body directly, without the busy guard.
void CQvrPuzleCtrl::AutoScrollTick()
{
    Site().KillTimer(kAutoScrollTimer);
    if (pDieCut && bHolding)
        DoMouseMove(ptAutoScroll.x, ptAutoScroll.y);
}

// ---------------------------------------------------------------------------
// Finding and gripping pieces.

bool CQvrPuzleCtrl::MouseBodiesAllowed() const { return pDieCut && bLoaded && m_lStartUp == 0 && m_lShutDown == 0; }

CPiece* CQvrPuzleCtrl::PieceAt(Point p, bool pick)
{
    if (!pDieCut)
        return nullptr;
    for (const Point offset : kLookAround) {
        const Point probe { p.x + offset.x, p.y + offset.y };
        for (CPiece& piece : *pDieCut) {
            if (!pDieCut->HitTest(&piece, probe))
                continue;
            if (pick) {
                heldOwner = pDieCut->Unlink(&piece);
                ErasePiece(piece);
            }
            return &piece;
        }
    }
    return nullptr;
}

// The middle zone of a piece: within a quarter of its size of the centre of
// its table rectangle in both axes, the size being the side of a square of
// the rectangle's area.
bool CQvrPuzleCtrl::InMiddleZone(const CPiece& piece, Point p) const
{
    const Rect& r = piece.rcTable;
    const int32_t size = RoundHalfUp(std::sqrt(double(r.Width()) * double(r.Height())));
    const int32_t reach = size / 4;
    const Point c = Centre(r);
    return std::abs(p.x - c.x) < reach && std::abs(p.y - c.y) < reach;
}

// The first table point of the piece, scanning columns from the left and
// each column from the top.
std::optional<Point> CQvrPuzleCtrl::GripPoint(const CPiece& piece) const
{
    const Rect& r = piece.rcTable;
    for (int32_t x = r.left; x <= r.right; ++x)
        for (int32_t y = r.top; y <= r.bottom; ++y)
            if (pDieCut->HitTest(&piece, { x, y }))
                return Point { x, y };
    return std::nullopt;
}

// ---------------------------------------------------------------------------
// Button down: lift the piece under the mouse, or start panning.

void CQvrPuzleCtrl::DoButtonDown(int32_t x, int32_t y)
{
    if (!MouseBodiesAllowed())
        return;
    if (bButtonDown)
        DoButtonUp(x, y);
    const Point p { x + nScrollX, y + nScrollY };
    Site().SetCapture();
    ptGrab = p;
    bButtonDown = true;
    pHeld = PieceAt(p, true);
    if (pHeld) {
        CPiece& piece = *pHeld;
        bHolding = true;
        dHeldAngle = piece.nAngle;
        ptPivot = Centre(piece.rcTable);
        if (InMiddleZone(piece, p)) {
            dragMode = DragMode::Move;
            SetCursorRole(CursorRole::Moving);
            ptGrab = ptPivot = p;
        } else {
            dragMode = DragMode::Turn;
            SetCursorRole(CursorRole::Turning);
            BeginTurn(piece, p);
        }
    }
    DoMouseMove(x, y);
}

// The pivot of a turn: the centre of the piece, or where the piece was last
// let go when it is gripped again well away from there, and never nearer
// the mouse than 60 pixels.
void CQvrPuzleCtrl::BeginTurn(const CPiece& piece, Point p)
{
    if (&piece == pLastTurned) {
        const int64_t dx = ptLastRelease.x - p.x, dy = ptLastRelease.y - p.y;
        if (dx * dx + dy * dy > kRegripDistanceSquared)
            ptPivot = ptLastRelease;
    }
    const double gx = ptPivot.x - p.x, gy = ptPivot.y - p.y;
    dGripAngle = gx == 0 && gy == 0 ? 0 : std::atan2(gy, gx);
    dGripDist = std::sqrt(gx * gx + gy * gy);
    if (dGripDist < kMinGripDistance) {
        dGripDist = kMinGripDistance;
        ptPivot = { p.x + RoundHalfUp(kMinGripDistance * std::cos(dGripAngle)),
                    p.y + RoundHalfUp(kMinGripDistance * std::sin(dGripAngle)) };
    }
    const double bx = piece.ptAnchor.x - ptPivot.x, by = piece.ptAnchor.y - ptPivot.y;
    const bool same = bx == 0 && by == 0;
    dBodyAngle = same ? 0 : std::atan2(by, bx);
    dBodyDist = same ? 0 : std::sqrt(bx * bx + by * by);
}

// ---------------------------------------------------------------------------
// Mouse move: drag the piece in hand, pan, or choose the hover cursor.

void CQvrPuzleCtrl::DoMouseMove(int32_t x, int32_t y)
{
    if (!MouseBodiesAllowed())
        return;
    const Point p { x + nScrollX, y + nScrollY };
    if (bHolding && pHeld) {
        if (dragMode == DragMode::Turn) {
            TurnHeldToward(p);
        } else {
            pHeld->ptAnchor.x += p.x - ptGrab.x;
            pHeld->ptAnchor.y += p.y - ptGrab.y;
            ptGrab = p;
        }
        Rect dirty = MoveHeldGroup();
        const Rect scrolled = AutoScroll({ x, y });
        if (!scrolled.IsEmpty())
            dirty = scrolled;
        const Rect view = dirty.Offset(-nScrollX, -nScrollY);
        Refresh(&view);
    } else if (bButtonDown) {
        Pan(p);
    } else {
        Hover(p);
    }
}

// The mouse tows the pivot: the pivot stays dGripDist away on the line from
// the mouse through it, and the piece turns by as much as that line did.
// Dragging straight away from the pivot therefore moves without turning.
void CQvrPuzleCtrl::TurnHeldToward(Point p)
{
    CPiece& piece = *pHeld;
    const double phi = std::atan2(double(ptPivot.y - p.y), double(ptPivot.x - p.x));
    ptPivot = { p.x + RoundHalfUp(dGripDist * std::cos(phi)), p.y + RoundHalfUp(dGripDist * std::sin(phi)) };
    const double delta = phi - dGripAngle;
    dBodyAngle += delta;
    dGripAngle = phi;
    dHeldAngle += delta / kPi * 180;
    int32_t angle = RoundHalfUp(dHeldAngle);
    angle %= 360;
    if (angle < 0)
        angle += 360;
    piece.nAngle = angle;
    piece.ptAnchor = { ptPivot.x + RoundHalfUp(dBodyDist * std::cos(dBodyAngle)),
                       ptPivot.y + RoundHalfUp(dBodyDist * std::sin(dBodyAngle)) };
}

// A piece held within 20 pixels of the edge of the view scrolls the view
// that way by as much as it reaches into the margin; the timer repeats the
// move while the mouse rests there. Returns the whole scene when the view
// scrolled, else nothing.
Rect CQvrPuzleCtrl::AutoScroll(Point v)
{
    const int32_t viewWidth = rcView.Width(), viewHeight = rcView.Height();
    const int32_t sceneWidth = rcSceneAll.Width(), sceneHeight = rcSceneAll.Height();
    const auto axis = [](int32_t& scroll, int32_t at, int32_t view, int32_t scene) {
        if (at < kScrollMargin && scroll > 0) {
            scroll = std::max(scroll + at - kScrollMargin, 0);
            return true;
        }
        if (at > view - kScrollMargin && scroll < scene - view) {
            scroll = std::min(scroll + at - view + kScrollMargin, scene - view);
            return true;
        }
        return false;
    };
    const Point before { nScrollX, nScrollY };
    bool changed = axis(nScrollX, v.x, viewWidth, sceneWidth);
    changed = axis(nScrollY, v.y, viewHeight, sceneHeight) || changed;
    ptAutoScroll = v;
    if (before.x != nScrollX || before.y != nScrollY)
        Site().SetTimer(kAutoScrollTimer, kAutoScrollMilliseconds);
    return changed ? rcSceneAll : Rect {};
}

// The empty table follows the mouse: the point first pressed stays under it.
void CQvrPuzleCtrl::Pan(Point p)
{
    const int32_t maxX = rcSceneAll.Width() - rcView.Width();
    const int32_t maxY = rcSceneAll.Height() - rcView.Height();
    const auto axis = [](int32_t& scroll, int32_t d, int32_t max) {
        if (d > 0 && scroll > 0) {
            scroll = std::max(scroll - d, 0);
            return true;
        }
        if (d < 0 && scroll < max) {
            scroll = std::min(scroll - d, max);
            return true;
        }
        return false;
    };
    bool changed = axis(nScrollX, p.x - ptGrab.x, maxX);
    changed = axis(nScrollY, p.y - ptGrab.y, maxY) || changed;
    if (changed)
        SetCursorRole(CursorRole::Scrolling);
    ShowCurrentCursor();
    if (changed) {
        const Rect view = rcSceneAll.Offset(-nScrollX, -nScrollY);
        Refresh(&view);
    }
}

void CQvrPuzleCtrl::Hover(Point p)
{
    if (const CPiece* piece = PieceAt(p, false)) {
        SetCursorRole(InMiddleZone(*piece, p) ? CursorRole::WillMove : CursorRole::WillTurn);
    } else {
        const bool allVisible = nScrollX == 0 && nScrollY == 0 && rcSceneAll.Width() <= rcView.Width()
            && rcSceneAll.Height() <= rcView.Height();
        SetCursorRole(allVisible ? CursorRole::Idle : CursorRole::CanScroll);
    }
    ShowCurrentCursor();
}

// ---------------------------------------------------------------------------
// Button up: put the piece down, join it, and see whether the puzzle is done.

void CQvrPuzleCtrl::DoButtonUp(int32_t x, int32_t y)
{
    if (!MouseBodiesAllowed())
        return;
    if (bHolding && pHeld) {
        SetCursorRole(CursorRole::PuttingDown);
        KeepHeldOnTable(x, y);
        PutDownHeld();
        if (dragMode == DragMode::Turn) {
            ptLastRelease = { x + nScrollX, y + nScrollY };
            pLastTurned = pHeld;
        } else {
            pLastTurned = nullptr;
        }
        SetCursorRole(CursorRole::Idle);
    } else {
        if (bButtonDown) {
            Site().ReleaseCapture();
            bButtonDown = false;
        }
        pLastTurned = nullptr;
    }
    DoMouseMove(x, y);
}

// A piece let go with its centre off the table is pulled back by moving the
// mouse point; in turn mode the pull also turns it, so it may take a few
// rounds.
void CQvrPuzleCtrl::KeepHeldOnTable(int32_t& x, int32_t& y)
{
    const int32_t sceneWidth = rcSceneAll.Width(), sceneHeight = rcSceneAll.Height();
    for (int round = 0; round < kKeepOnTableRounds && bHolding && pHeld; ++round) {
        const Point c = Centre(pHeld->rcTable);
        const int32_t dx = c.x < 0 ? -c.x : c.x > sceneWidth ? sceneWidth - c.x : 0;
        const int32_t dy = c.y < 0 ? -c.y : c.y > sceneHeight ? sceneHeight - c.y : 0;
        if (dx == 0 && dy == 0)
            break;
        x += dx;
        y += dy;
        DoMouseMove(x, y);
    }
}

// ---------------------------------------------------------------------------
// Right click or double click: turn a piece over, or fetch one.

void CQvrPuzleCtrl::DoTurnOrFetch(int32_t x, int32_t y)
{
    if (!MouseBodiesAllowed())
        return;
    if (!bButtonDown) {
        const Point p { x + nScrollX, y + nScrollY };
        if (PieceAt(p, true))
            TurnOver();
        else
            Fetch(p);
    }
    DoMouseMove(x, y);
}

// The piece turns over where it lies (its picture mirrored left to right)
// and joins like a dropped one; turning the finished puzzle over reports
// the other side.
void CQvrPuzleCtrl::TurnOver()
{
    pHeld = heldOwner.get();
    SetCursorRole(CursorRole::PuttingDown);
    if (m_lSoundOn != 0)
        Site().PlayWaveResource(kTurnOverSound, kSoundResource | kSoundAsync);
    Rect dirty = pHeld->rcTable;
    pHeld->bFaceUp = pHeld->bFaceUp == 0 ? 1 : 0;
    SnickHeld(dirty);
    DropHeld(dirty);
    if (CountPieces() == 1)
        emit LookingAtCompletedSide(pDieCut->Top()->bFaceUp != 0);
}

// The next piece of the pile not yet fetched (all of them again once every
// one has been) is carried visibly to the point in at most 40 steps, each an
// eighth of the way; it swings as it is dragged at first and no longer from
// the 16th step, so it arrives still.
void CQvrPuzleCtrl::Fetch(Point p)
{
    ForceCursor(CursorRole::Working);
    bComputerActs = true;
    CPiece* record = nullptr;
    for (CPiece& piece : *pDieCut)
        if (!piece.bFetched) {
            record = &piece;
            break;
        }
    if (!record && !pDieCut->IsEmpty()) {
        for (CPiece& piece : *pDieCut)
            piece.bFetched = 0;
        record = pDieCut->Top();
    }
    if (record) {
        record->bFetched = 1;
        pDieCut->AddFirst(pDieCut->Unlink(record));
        if (const std::optional<Point> grip = GripPoint(*record)) {
            Point g = *grip;
            const Point down = TableToView(g);
            DoButtonDown(down.x, down.y);
            for (int step = 1; step <= kFetchSteps && bHolding && pHeld; ++step) {
                const Rect& r = pHeld->rcTable;
                const Point c { r.left + r.Width() / 2, r.top + r.Height() / 2 };
                if (c == p)
                    break;
                if (step > kFetchTurnSteps) {
                    dragMode = DragMode::Move;
                    ptGrab = g;
                }
                g.x += EighthStep(c.x, p.x);
                g.y += EighthStep(c.y, p.y);
                const Point move = TableToView(g);
                DoMouseMove(move.x, move.y);
            }
            const Point up = TableToView(g);
            DoButtonUp(up.x, up.y);
        }
    }
    ForceCursor(CursorRole::Idle);
    bComputerActs = false;
}

} // namespace qm::puzzle
