// The scene and the window. The control keeps one picture of the whole
// table with every piece on it (the scene) and paints the window by copying
// the visible part of it; pieces are drawn into the scene only when they
// change. The piece in hand is drawn over a saved copy of the pixels under
// it (dibUnder), so that each move restores and saves only its own box.
#include "puzzle/PuzzleControl.h"

#include "diecut/DieCut.h"
#include "platform/DeviceContext.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace qm::puzzle {

namespace {

constexpr uint32_t kGrey = 0x808080; // RGB(128, 128, 128)
constexpr double kPi = 3.1415926536;

int32_t RoundHalfUp(double v) { return int32_t(std::floor(v + 0.5)); }

bool Overlaps(const Rect& a, const Rect& b) { return !a.Intersected(b).IsEmpty(); }

} // namespace

void CQvrPuzleCtrl::Refresh(const Rect* viewRect)
{
    if (Site().HasWindow())
        Site().Refresh(viewRect);
}

void CQvrPuzleCtrl::FillView(DeviceContext& dc, const Rect& rect) { dc.FillColour(rect, kGrey); }

void CQvrPuzleCtrl::OnDraw(DeviceContext& dc, const Rect& /*bounds*/, const Rect& invalid)
{
    if (!Site().HasWindow())
        return;
    const Rect visible = Site().VisibleRect();
    rcView = { 0, 0, std::max(visible.Width(), 0), std::max(visible.Height(), 0) };
    if (!bLoaded) {
        FillView(dc, rcView);
        return;
    }

    // A view larger than the table is reported once (the host may resize
    // the table); the report is cleared as soon as the table fits again.
    const int32_t sceneWidth = rcSceneAll.Width();
    const int32_t sceneHeight = rcSceneAll.Height();
    const bool fits = sceneWidth >= rcView.Width() && sceneHeight >= rcView.Height() && invalid.right <= sceneWidth
        && invalid.bottom <= sceneHeight;
    if (fits) {
        bSizeReported = false;
    } else if (!bSizeReported) {
        emit DisplayChanged(0, 0);
        nScrollX = nScrollY = 0;
        bSizeReported = true;
        return;
    }

    nScrollX = std::max(std::min(nScrollX, sceneWidth - rcView.Width()), 0);
    nScrollY = std::max(std::min(nScrollY, sceneHeight - rcView.Height()), 0);

    // The view is copied from the scene in one transfer, limited to the
    // invalid part (a window device would clip it there anyway), so that a
    // move of the piece in hand copies only its own box.
    Site().RealizePalette(CurrentPalette());
    const Rect paint = rcView.Intersected(invalid);
    if (!paint.IsEmpty())
        RenderDibToDC(Context(), &dc, paint.left, paint.top, paint.right, paint.bottom, &dibScene.Get(),
                      nScrollX + paint.left, nScrollY + paint.top);
    if (sceneWidth < invalid.right)
        FillView(dc, { sceneWidth, invalid.top, invalid.right, invalid.bottom });
    if (sceneHeight < invalid.bottom)
        FillView(dc, { invalid.left, sceneHeight, invalid.right, invalid.bottom });
    if (!paint.IsEmpty())
        DrawSelectionMarks(dc, paint);
}

// Erase-background and size messages come in bursts; each restarts the
// timer, so the burst ends in one full repaint half a second after the last.
bool CQvrPuzleCtrl::OnEraseBackground()
{
    Site().SetTimer(kRepaintTimer, 500);
    return true;
}

void CQvrPuzleCtrl::OnSize() { Site().SetTimer(kRepaintTimer, 500); }

void CQvrPuzleCtrl::OnTimer(uint32_t id)
{
    if (id == kRepaintTimer) {
        Site().KillTimer(kRepaintTimer);
        Refresh(nullptr);
    } else if (id == kAutoScrollTimer) {
        AutoScrollTick();
    }
}

bool CQvrPuzleCtrl::OnQueryNewPalette()
{
    Site().RealizePalette(CurrentPalette());
    return true;
}

void CQvrPuzleCtrl::OnPaletteChanged(bool changedByThisWindow)
{
    if (!changedByThisWindow)
        Refresh(nullptr);
}

int32_t CQvrPuzleCtrl::OnDisplayChange(int32_t bitsPerPixel, int32_t packedSize)
{
    emit DisplayChanged(bitsPerPixel, packedSize);
    return 0;
}

// Every piece of a new pile drawn into the scene from the bottom up, each
// shown as soon as it is drawn.
void CQvrPuzleCtrl::DrawPile()
{
    Refresh(&rcSceneAll);
    const int edge = EdgeMode(false);
    for (CPiece* piece = pDieCut->Bottom(); piece != pDieCut->Sentinel(); piece = piece->pPrev) {
        pDieCut->DrawPiece(&dibFront.Get(), &dibBack.Get(), &dibScene.Get(), piece, rcSceneAll, 1, edge, clrEdgeLight,
                           clrEdgeDark);
        Refresh(&piece->rcTable);
    }
    Refresh(&rcSceneAll);
}

void CQvrPuzleCtrl::ErasePiece(const CPiece& piece)
{
    const Rect erased = piece.rcTable;
    if (dibTable.HasPixels())
        RenderBlt(Context(), &dibTable.Get(), erased.left, erased.top, erased.right, erased.bottom, &dibScene.Get(),
                  erased.left, erased.top);
    else
        RenderFill(Context(), &dibScene.Get(), erased.left, erased.top, erased.right, erased.bottom, clrTableDisp);
    const int edge = EdgeMode(false);
    for (CPiece* other = pDieCut->Bottom(); other != pDieCut->Sentinel(); other = other->pPrev) {
        if (other != &piece && Overlaps(other->rcTable, erased))
            pDieCut->DrawPiece(&dibFront.Get(), &dibBack.Get(), &dibScene.Get(), other, erased, 0, edge, clrEdgeLight,
                               clrEdgeDark);
    }
}

Rect CQvrPuzleCtrl::RestoreUnder()
{
    DibRecord& under = dibUnder.Get();
    if (!under.pBits)
        return bHolding && pHeld ? pHeld->rcTable : Rect {};
    const int32_t width = dibUnder.Width();
    const int32_t height = dibUnder.Height();
    RenderBlt(Context(), &under, 0, 0, width, height, &dibScene.Get(), ptUnder.x, ptUnder.y);
    under.pBits = nullptr;
    return { ptUnder.x, ptUnder.y, ptUnder.x + width, ptUnder.y + height };
}

// pUnderBuf only grows; its width is a multiple of 8 pixels, so a turning
// piece rarely needs a new one. Its capacity is kept in bytes as well, since
// a start-up on a display of another depth changes the size of a pixel.
bool CQvrPuzleCtrl::EnsureUnderBuffer(int32_t width, int32_t height)
{
    const int64_t pixels = int64_t(width) * height;
    const int64_t bytes = pixels * (nBitmapType == RENDER_BITMAP_8 ? 1 : 2);
    if (pixels > INT32_MAX)
        return false;
    if (nUnderCap < pixels || underCapBytes < bytes) {
        pUnderBuf.reset();
        nUnderCap = 0;
        underCapBytes = 0;
        try {
            pUnderBuf = std::make_unique_for_overwrite<uint8_t[]>(size_t(bytes));
        } catch (const std::bad_alloc&) {
            return false; // the piece in hand is then not drawn until a smaller box fits
        }
        nUnderCap = int32_t(pixels);
        underCapBytes = bytes;
    }
    return true;
}

Rect CQvrPuzleCtrl::MoveHeldImage()
{
    const Rect old = RestoreUnder();
    if (!pHeld || !dibUnder.HasHeader())
        return old;
    CPiece& piece = *pHeld;

    // The corners of the turned piece, and a box round them with room for
    // the shadow, its width rounded up to a multiple of 8 pixels.
    const int32_t w = piece.rcDie.Width();
    const int32_t h = piece.rcDie.Height();
    const double theta = piece.nAngle * kPi / 180;
    const Point o = piece.ptAnchor;
    const Point a { o.x + RoundHalfUp(w * std::cos(theta)), o.y + RoundHalfUp(w * std::sin(theta)) };
    const Point b { o.x + RoundHalfUp(h * std::cos(theta + kPi / 2)),
                    o.y + RoundHalfUp(h * std::sin(theta + kPi / 2)) };
    const Point c { a.x + b.x - o.x, a.y + b.y - o.y };
    const auto [minX, maxX] = std::minmax({ o.x, a.x, b.x, c.x });
    const auto [minY, maxY] = std::minmax({ o.y, a.y, b.y, c.y });
    Rect box;
    box.left = minX - 1;
    box.top = minY - 1;
    box.bottom = maxY + 3;
    box.right = box.left + (maxX - minX + 4 + 7) / 8 * 8;

    if (!EnsureUnderBuffer(box.Width(), box.Height()))
        return old;
    DibRecord& under = dibUnder.Get();
    render::InfoOf(under)->biWidth = box.Width();
    render::InfoOf(under)->biHeight = box.Height();
    under.pBits = pUnderBuf.get();
    RenderBlt(Context(), &dibScene.Get(), box.left, box.top, box.right, box.bottom, &under, 0, 0);
    ptUnder = { box.left, box.top };

    pDieCut->DrawPiece(&dibFront.Get(), &dibBack.Get(), &dibScene.Get(), &piece, rcSceneAll, 0, EdgeMode(true),
                       clrEdgeLight, clrEdgeDark);
    piece.rcTable = box;
    return old.United(box);
}

// Draws a record just put back in the pile, and again over it the records
// above it that it now overlaps.
void CQvrPuzleCtrl::DrawDropped(CPiece* piece, Rect& dirty)
{
    const int edge = EdgeMode(false);
    pDieCut->DrawPiece(&dibFront.Get(), &dibBack.Get(), &dibScene.Get(), piece, rcSceneAll, 1, edge, clrEdgeLight,
                       clrEdgeDark);
    dirty = dirty.United(piece->rcTable);
    for (CPiece* above = piece->pPrev; above != pDieCut->Sentinel(); above = above->pPrev) {
        const Rect overlap = above->rcTable.Intersected(piece->rcTable);
        if (!overlap.IsEmpty())
            pDieCut->DrawPiece(&dibFront.Get(), &dibBack.Get(), &dibScene.Get(), above, overlap, 1, edge, clrEdgeLight,
                               clrEdgeDark);
    }
}

void CQvrPuzleCtrl::DropHeld(Rect& dirty)
{
    if (!pDieCut || !heldOwner)
        return;
    pHeld = pDieCut->InsertBySize(std::move(heldOwner));
    DrawDropped(pHeld, dirty);
    const Rect view = dirty.Offset(-nScrollX, -nScrollY);
    Refresh(&view);
}

void CQvrPuzleCtrl::LiftPiece(CPiece* piece)
{
    if (!pDieCut || bHolding || !piece)
        return;
    heldOwner = pDieCut->Unlink(piece);
    pHeld = piece;
    ErasePiece(*piece);
    bHolding = true;
    const Rect dirty = MoveHeldImage().Offset(-nScrollX, -nScrollY);
    Refresh(&dirty);
}

void CQvrPuzleCtrl::PutDownHeld()
{
    if (!bHolding)
        return;
    if (bButtonDown) {
        Site().ReleaseCapture();
        bButtonDown = false;
    }
    const bool carried = PutDownCarried();
    const int before = CountPieces();
    bHolding = false;
    Rect dirty = RestoreUnder();
    SnickHeld(dirty);
    DropHeld(dirty);
    if (carried)
        SetSelected(*pHeld, true);
    if (before > 1 && CountPieces() == 1)
        emit LookingAtCompletedSide(pDieCut->Top()->bFaceUp != 0);
}

} // namespace qm::puzzle
