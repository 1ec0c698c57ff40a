// Many pieces at once: the player selects records (Shift+drag draws a
// selection rectangle, Ctrl+click adds or removes one, Ctrl+A selects every
// loose one, Escape clears), and a selected piece pressed in its middle
// carries the rest of the selection along, each record keeping its place
// relative to the others; turning one over turns them all. Arranging packs
// the selection into a grid round the pointer, and gathering selects the
// pieces with a straight side, or of one side up, and lays them out along
// the table's edge: both only move pieces, never turn or join them.
//
// Without Shift or Ctrl every gesture of the hand keeps its meaning; the
// selection only widens what a press on a selected piece moves and what
// turning a selected piece over turns.
//
// While the selection is carried, the other records are out of the pile and
// drawn lifted over a copy of the scene without them (the base), from which
// each step restores the pixels they covered; the piece in hand keeps its
// own save-under as ever. Letting go puts each one down and joins it by the
// usual rules, the piece in hand last.
#include "puzzle/PuzzleBusyScope.h"
#include "puzzle/PuzzleControl.h"

#include "diecut/DieCut.h"
#include "platform/DeviceContext.h"
#include "platform/MouseKeys.h"
#include "render/Dib.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace qm::puzzle {

namespace {

constexpr int32_t kTurnOverSound = 205;
constexpr uint32_t kOutlineDark = 0x000000;
constexpr uint32_t kOutlineLight = 0xFFFFFF;
constexpr int32_t kCellGap = 6;   // pixels between the cells of an arrangement
constexpr int32_t kClickSlop = 3; // a selection rectangle smaller than this is a click
constexpr int32_t kKeyEscape = 0x1B;
constexpr int32_t kKeyA = 'A';
constexpr int32_t kKeyR = 'R';

Point Centre(const Rect& r) { return { (r.left + r.right) / 2, (r.top + r.bottom) / 2 }; }

Rect Spanned(Point a, Point b)
{
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1, std::max(a.y, b.y) + 1 };
}

bool Contains(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// A one-pixel ring along the inside of r, clipped.
void Ring(DeviceContext& dc, const Rect& r, uint32_t rgb, const Rect& clip)
{
    if (r.IsEmpty())
        return;
    const Rect sides[] = {
        { r.left, r.top, r.right, r.top + 1 },
        { r.left, r.bottom - 1, r.right, r.bottom },
        { r.left, r.top, r.left + 1, r.bottom },
        { r.right - 1, r.top, r.right, r.bottom },
    };
    for (const Rect& side : sides) {
        const Rect part = side.Intersected(clip);
        if (!part.IsEmpty())
            dc.FillColour(part, rgb);
    }
}

// A dark ring with a light one inside it: one of the two shows on any
// picture.
void Outline(DeviceContext& dc, const Rect& r, const Rect& clip)
{
    Ring(dc, r, kOutlineDark, clip);
    Ring(dc, { r.left + 1, r.top + 1, r.right - 1, r.bottom - 1 }, kOutlineLight, clip);
}

// The cells of a grid of count equal cells within a table, placed round a
// centre (edge 0), along the top edge (edge 1) or along the bottom edge
// (edge 2); each cell's top-left corner, in the order given.
struct Grid {
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t columns = 1;
    Point origin;
};

Grid LayOut(size_t count, int32_t cellWidth, int32_t cellHeight, const Rect& table, Point centre, int edge)
{
    Grid g;
    g.cellWidth = cellWidth;
    g.cellHeight = cellHeight;
    const int32_t n = int32_t(count);
    const int32_t fitColumns = std::max(table.Width() / cellWidth, 1);
    if (edge == 0) {
        // As many columns as make the grid about square.
        const double square = std::ceil(std::sqrt(double(n) * cellHeight / cellWidth));
        g.columns = std::clamp(int32_t(square), 1, fitColumns);
    } else {
        g.columns = std::clamp(n, 1, fitColumns);
    }
    const int32_t rows = (n + g.columns - 1) / g.columns;
    const int32_t width = g.columns * cellWidth;
    const int32_t height = rows * cellHeight;
    const auto place = [](int32_t wanted, int32_t size, int32_t low, int32_t high) {
        return std::max(std::min(wanted, high - size), low);
    };
    if (edge == 0)
        g.origin = { place(centre.x - width / 2, width, table.left, table.right),
                     place(centre.y - height / 2, height, table.top, table.bottom) };
    else
        g.origin = { table.left, edge == 1 ? table.top : std::max(table.bottom - height, table.top) };
    return g;
}

int32_t PixelBytes(const DibRecord& dib) { return render::InfoOf(dib)->biBitCount == 8 ? 1 : 2; }

int64_t StrideOf(int32_t width, int32_t bytes) { return (int64_t(width) * bytes + 3) / 4 * 4; }

int32_t RoundHalfUp(double v) { return int32_t(std::floor(v + 0.5)); }

// The box round a piece turned by its angle, with room for its rim or
// shadow, wherever it lies (a tracked drawing is clipped to the table).
Rect LiftedBox(const CPiece& piece)
{
    const int32_t w = piece.rcDie.Width(), h = piece.rcDie.Height();
    const double theta = piece.nAngle * 3.1415926536 / 180;
    const Point o = piece.ptAnchor;
    const Point a { o.x + RoundHalfUp(w * std::cos(theta)), o.y + RoundHalfUp(w * std::sin(theta)) };
    const Point b { o.x - RoundHalfUp(h * std::sin(theta)), o.y + RoundHalfUp(h * std::cos(theta)) };
    const Point c { a.x + b.x - o.x, a.y + b.y - o.y };
    const auto [minX, maxX] = std::minmax({ o.x, a.x, b.x, c.x });
    const auto [minY, maxY] = std::minmax({ o.y, a.y, b.y, c.y });
    return { minX - 2, minY - 2, maxX + 4, maxY + 4 };
}

// Copies the marked pixels of a sprite into a bottom-up DIB with the
// sprite's top-left corner at `at`, clipped to the DIB.
void PasteSprite(const CarriedSprite& s, DibRecord& dib, Point at)
{
    const int32_t width = render::InfoOf(dib)->biWidth, height = render::InfoOf(dib)->biHeight;
    const int64_t stride = StrideOf(width, s.pixelBytes);
    auto* bits = static_cast<uint8_t*>(dib.pBits);
    const int32_t x0 = std::max(0, -at.x), x1 = std::min(s.width, width - at.x);
    const int32_t y0 = std::max(0, -at.y), y1 = std::min(s.height, height - at.y);
    const auto bytes = size_t(s.pixelBytes);
    for (int32_t y = y0; y < y1; ++y) {
        uint8_t* row = bits + int64_t(height - 1 - (at.y + y)) * stride + int64_t(at.x) * s.pixelBytes;
        const uint8_t* mask = s.mask.data() + int64_t(y) * s.width;
        const uint8_t* from = s.pixels.data() + int64_t(y) * s.width * s.pixelBytes;
        for (int32_t x = x0; x < x1; ++x)
            if (mask[x] != 0)
                std::memcpy(row + int64_t(x) * s.pixelBytes, from + int64_t(x) * s.pixelBytes, bytes);
    }
}

} // namespace

// ---------------------------------------------------------------------------
// What is selected.

bool CQvrPuzleCtrl::IsLoose(const CPiece& piece) const { return piece.wColor != kFrameColour && !IsAtHome(piece); }

void CQvrPuzleCtrl::SetSelected(const CPiece& piece, bool selected)
{
    if (piece.wColor == kFrameColour || selection.IsSelected(piece) == selected)
        return;
    selection.Set(piece, selected);
    const Rect view = piece.rcTable.Offset(-nScrollX, -nScrollY);
    Refresh(&view);
}

void CQvrPuzleCtrl::ToggleSelected(const CPiece& piece) { SetSelected(piece, !selection.IsSelected(piece)); }

std::vector<CPiece*> CQvrPuzleCtrl::SelectedRecords() const
{
    std::vector<CPiece*> records;
    if (!pDieCut)
        return records;
    for (CPiece& piece : *pDieCut)
        if (piece.wColor != kFrameColour && selection.IsSelected(piece))
            records.push_back(&piece);
    return records;
}

void CQvrPuzleCtrl::SelectAllLoose()
{
    if (!pDieCut)
        return;
    for (const CPiece& piece : *pDieCut)
        if (IsLoose(piece))
            selection.Set(piece, true);
    Refresh(nullptr);
}

void CQvrPuzleCtrl::ClearSelection()
{
    if (selection.colours.none())
        return;
    selection.colours.reset();
    Refresh(nullptr);
}

// A new puzzle starts with nothing selected: its records reuse the colours.
void CQvrPuzleCtrl::ForgetSelection()
{
    FreeBase();
    selection.sprites.clear();
    selection.companions.clear();
    selection.colours.reset();
    selection.banding = false;
}

std::optional<Rect> CQvrPuzleCtrl::SelectionBand() const
{
    if (!selection.banding)
        return std::nullopt;
    return Spanned(selection.bandFrom, selection.bandTo);
}

void CQvrPuzleCtrl::SelectInBand(const Rect& band)
{
    for (const CPiece& piece : *pDieCut)
        if (IsLoose(piece) && Contains(band, Centre(piece.rcTable)))
            selection.Set(piece, true);
}

// ---------------------------------------------------------------------------
// Keys.

bool CQvrPuzleCtrl::OnKeyDown(int32_t virtualKey, int32_t shift)
{
    if (szBusy || !MouseBodiesAllowed())
        return false;
    const bool ctrl = (shift & kShiftControl) != 0;
    if (virtualKey == kKeyEscape) {
        if (selection.banding) {
            const Rect view = Spanned(selection.bandFrom, selection.bandTo).Offset(-nScrollX, -nScrollY);
            selection.banding = false;
            bButtonDown = false;
            Site().ReleaseCapture();
            Refresh(&view);
        } else {
            ClearSelection();
        }
        return true;
    }
    if (virtualKey == kKeyA && ctrl) {
        SelectAllLoose();
        return true;
    }
    if (virtualKey == kKeyR && shift == 0) {
        setLArrangePieces(kArrangeSelected);
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// The left button with Shift or Ctrl.

bool CQvrPuzleCtrl::SelectionButtonDown(uint32_t flags, Point view)
{
    if ((flags & (kMouseShift | kMouseControl)) == 0 || !MouseBodiesAllowed())
        return false;
    if (bButtonDown)
        DoButtonUp(view.x, view.y);
    const Point p { view.x + nScrollX, view.y + nScrollY };
    if ((flags & kMouseShift) != 0) {
        selection.banding = true;
        selection.bandFrom = selection.bandTo = p;
        bButtonDown = true;
        Site().SetCapture();
        return true;
    }
    if (const CPiece* piece = PieceAt(p, false))
        ToggleSelected(*piece);
    return true;
}

bool CQvrPuzleCtrl::SelectionMouseMove(Point view)
{
    if (!selection.banding)
        return false;
    const Rect before = Spanned(selection.bandFrom, selection.bandTo);
    selection.bandTo = { view.x + nScrollX, view.y + nScrollY };
    const Rect dirty = before.United(Spanned(selection.bandFrom, selection.bandTo)).Offset(-nScrollX, -nScrollY);
    Refresh(&dirty);
    return true;
}

// A rectangle selects the loose records whose middle lies in it; a Shift
// click that hardly moved picks the piece under it like Ctrl+click.
bool CQvrPuzleCtrl::SelectionButtonUp(Point view)
{
    if (!selection.banding)
        return false;
    selection.bandTo = { view.x + nScrollX, view.y + nScrollY };
    selection.banding = false;
    bButtonDown = false;
    Site().ReleaseCapture();
    const Rect band = Spanned(selection.bandFrom, selection.bandTo);
    if (band.Width() < kClickSlop && band.Height() < kClickSlop) {
        if (const CPiece* piece = PieceAt(selection.bandTo, false))
            ToggleSelected(*piece);
    } else if (pDieCut) {
        SelectInBand(band);
    }
    Refresh(nullptr);
    DoMouseMove(view.x, view.y);
    return true;
}

// ---------------------------------------------------------------------------
// Carrying the selection with the piece in hand.

void CQvrPuzleCtrl::CarrySelectionWithHeld()
{
    if (!bHolding || !pHeld || dragMode != DragMode::Move || !selection.IsSelected(*pHeld))
        return;
    const std::vector<CPiece*> others = SelectedRecords();
    if (others.empty())
        return;
    Rect dirty = RestoreUnder();
    for (CPiece* record : others) {
        std::unique_ptr<CPiece> owner = pDieCut->Unlink(record);
        ErasePiece(*record);
        dirty = dirty.United(record->rcTable);
        selection.companions.push_back(std::move(owner));
    }
    if (!MakeBase()) {
        // No memory for the base: the others stay where they are.
        for (std::unique_ptr<CPiece>& owner : selection.companions)
            DrawDropped(pDieCut->InsertBySize(std::move(owner)), dirty);
        selection.companions.clear();
    } else {
        DrawCarried(dirty);
        MakeSprites();
    }
    selection.heldAnchor = pHeld->ptAnchor;
    dirty = dirty.United(MoveHeldImage());
    const Rect view = dirty.Offset(-nScrollX, -nScrollY);
    Refresh(&view);
}

// The base: a copy of the scene, in the save-under's pixel format.
bool CQvrPuzleCtrl::MakeBase()
{
    FreeBase();
    const int32_t width = rcSceneAll.Width();
    const int32_t height = rcSceneAll.Height();
    const bool bytePixels = nBitmapType == RENDER_BITMAP_8;
    const int64_t stride = (int64_t(width) * (bytePixels ? 1 : 2) + 3) / 4 * 4;
    const int32_t type = bytePixels ? RENDER_BITMAP_8 : RENDER_BITMAP_555;
    if (width <= 0 || height <= 0
        || RenderAllocateNewDib(Context(), selection.base.Out(), 0, 0, type, CurrentPalette(), -1, 0) != RENDER_OK)
        return false;
    try {
        selection.basePixels = std::make_unique_for_overwrite<uint8_t[]>(size_t(stride * height));
    } catch (const std::bad_alloc&) {
        selection.base.Reset();
        return false;
    }
    DibRecord& base = selection.base.Get();
    render::InfoOf(base)->biWidth = width;
    render::InfoOf(base)->biHeight = height;
    base.pBits = selection.basePixels.get();
    RenderBlt(Context(), &dibScene.Get(), 0, 0, width, height, &base, 0, 0);
    return true;
}

void CQvrPuzleCtrl::FreeBase()
{
    selection.base.Get().pBits = nullptr; // the pixels are basePixels
    selection.base.Reset();
    selection.basePixels.reset();
}

void CQvrPuzleCtrl::RestoreCarried(Rect& dirty)
{
    for (const std::unique_ptr<CPiece>& piece : selection.companions) {
        const Rect r = piece->rcTable.Intersected(rcSceneAll);
        if (!r.IsEmpty())
            RenderBlt(Context(), &selection.base.Get(), r.left, r.top, r.right, r.bottom, &dibScene.Get(), r.left,
                      r.top);
        dirty = dirty.United(r);
    }
}

void CQvrPuzleCtrl::DrawCarried(Rect& dirty)
{
    const int edge = EdgeMode(true);
    for (const std::unique_ptr<CPiece>& piece : selection.companions) {
        pDieCut->DrawPiece(&dibFront.Get(), &dibBack.Get(), &dibScene.Get(), piece.get(), rcSceneAll, 1, edge,
                           clrEdgeLight, clrEdgeDark);
        dirty = dirty.United(piece->rcTable);
    }
}

// Each carried record drawn lifted, twice, into a small picture of its own
// box filled first with one value and then with another: the pixels that
// came out alike are the piece's.
bool CQvrPuzleCtrl::MakeSprites()
{
    selection.sprites.clear();
    const DibRecord& scene = dibScene.Get();
    if (!scene.pBits || render::InfoOf(scene)->biHeight <= 0)
        return false;
    const int32_t bytes = PixelBytes(scene);
    try {
        for (const std::unique_ptr<CPiece>& owner : selection.companions) {
            CPiece& piece = *owner;
            const Rect box = LiftedBox(piece);
            CarriedSprite sprite;
            sprite.offset = { box.left - piece.ptAnchor.x, box.top - piece.ptAnchor.y };
            sprite.width = box.Width();
            sprite.height = box.Height();
            sprite.pixelBytes = bytes;
            std::vector<uint8_t> other;
            if (!DrawSpriteOf(piece, 0, sprite.pixels) || !DrawSpriteOf(piece, bytes == 1 ? 0xFF : 0x7FFF, other)) {
                selection.sprites.clear();
                return false;
            }
            sprite.mask.resize(size_t(sprite.width) * size_t(sprite.height));
            for (size_t i = 0; i < sprite.mask.size(); ++i)
                sprite.mask[i] =
                    std::memcmp(&sprite.pixels[i * size_t(bytes)], &other[i * size_t(bytes)], size_t(bytes)) == 0;
            piece.rcTable = box;
            selection.sprites.push_back(std::move(sprite));
        }
    } catch (const std::bad_alloc&) {
        selection.sprites.clear(); // the carried pieces are then drawn at every step
        return false;
    }
    return true;
}

// The piece drawn lifted into a picture of its box filled with `fill`; the
// rows, top first, go to `rows`.
bool CQvrPuzleCtrl::DrawSpriteOf(CPiece& piece, int32_t fill, std::vector<uint8_t>& rows)
{
    const Rect box = LiftedBox(piece);
    const int32_t width = box.Width(), height = box.Height();
    const int32_t bytes = PixelBytes(dibScene.Get());
    const int64_t stride = StrideOf(width, bytes);
    render::OwnedDib scratch;
    const int32_t type = bytes == 1 ? RENDER_BITMAP_8 : RENDER_BITMAP_555;
    if (width <= 0 || height <= 0
        || RenderAllocateNewDib(Context(), scratch.Out(), 0, 0, type, CurrentPalette(), -1, 0) != RENDER_OK)
        return false;
    std::vector<uint8_t> buffer(size_t(stride * height));
    render::InfoOf(scratch.Get())->biWidth = width;
    render::InfoOf(scratch.Get())->biHeight = height;
    scratch.Get().pBits = buffer.data();
    RenderFill(Context(), &scratch.Get(), 0, 0, width, height, fill);
    const Point anchor = piece.ptAnchor;
    const Rect table = piece.rcTable;
    piece.ptAnchor = { anchor.x - box.left, anchor.y - box.top };
    pDieCut->DrawPiece(&dibFront.Get(), &dibBack.Get(), &scratch.Get(), &piece, { 0, 0, width, height }, 0,
                       EdgeMode(true), clrEdgeLight, clrEdgeDark);
    piece.ptAnchor = anchor;
    piece.rcTable = table;
    scratch.Get().pBits = nullptr; // the pixels are buffer's
    rows.resize(size_t(width) * size_t(height) * size_t(bytes));
    for (int32_t y = 0; y < height; ++y)
        std::memcpy(&rows[size_t(y) * size_t(width) * size_t(bytes)], &buffer[size_t((height - 1 - y) * stride)],
                    size_t(width) * size_t(bytes));
    return true;
}

void CQvrPuzleCtrl::CopyCarried(Rect& dirty)
{
    for (size_t i = 0; i < selection.companions.size(); ++i) {
        CPiece& piece = *selection.companions[i];
        const CarriedSprite& sprite = selection.sprites[i];
        const Point at { piece.ptAnchor.x + sprite.offset.x, piece.ptAnchor.y + sprite.offset.y };
        PasteSprite(sprite, dibScene.Get(), at);
        piece.rcTable = { at.x, at.y, at.x + sprite.width, at.y + sprite.height };
        dirty = dirty.United(piece.rcTable.Intersected(rcSceneAll));
    }
}

// One step of the drag: the carried records follow the piece in hand by as
// much as its anchor moved.
Rect CQvrPuzleCtrl::MoveHeldGroup()
{
    if (selection.companions.empty())
        return MoveHeldImage();
    const Point delta { pHeld->ptAnchor.x - selection.heldAnchor.x, pHeld->ptAnchor.y - selection.heldAnchor.y };
    selection.heldAnchor = pHeld->ptAnchor;
    Rect dirty = RestoreUnder();
    RestoreCarried(dirty);
    for (const std::unique_ptr<CPiece>& piece : selection.companions) {
        piece->ptAnchor.x += delta.x;
        piece->ptAnchor.y += delta.y;
    }
    if (selection.sprites.size() == selection.companions.size())
        CopyCarried(dirty);
    else
        DrawCarried(dirty);
    return dirty.United(MoveHeldImage());
}

// A record let go with its middle off the table is moved back onto it.
void CQvrPuzleCtrl::KeepRecordOnTable(CPiece& piece) const
{
    const Point c = Centre(piece.rcTable);
    const int32_t dx = std::clamp(c.x, 0, rcSceneAll.Width()) - c.x;
    const int32_t dy = std::clamp(c.y, 0, rcSceneAll.Height()) - c.y;
    piece.ptAnchor.x += dx;
    piece.ptAnchor.y += dy;
    piece.rcTable = piece.rcTable.Offset(dx, dy);
}

// Before the piece in hand is put down, the carried records are, one by
// one, each joining what fits it. True when there were any.
bool CQvrPuzleCtrl::PutDownCarried()
{
    if (selection.companions.empty())
        return false;
    Rect dirty = RestoreUnder();
    RestoreCarried(dirty);
    FreeBase();
    selection.sprites.clear();
    CPiece* const held = pHeld;
    std::unique_ptr<CPiece> heldOwn = std::move(heldOwner);
    std::vector<std::unique_ptr<CPiece>> carried = std::move(selection.companions);
    selection.companions.clear();
    for (std::unique_ptr<CPiece>& owner : carried) {
        KeepRecordOnTable(*owner);
        pHeld = owner.get();
        heldOwner = std::move(owner);
        SnickHeld(dirty);
        DropHeld(dirty);
        selection.Set(*pHeld, true);
        dirty = {};
    }
    pHeld = held;
    heldOwner = std::move(heldOwn);
    return true;
}

// ---------------------------------------------------------------------------
// Turning the selection over.

// A right click or double click on a selected piece, with others selected,
// turns every selected record over where it lies; each joins what fits it,
// as a piece turned over alone does.
bool CQvrPuzleCtrl::TurnOverSelectionAt(Point view)
{
    if (bButtonDown || !MouseBodiesAllowed())
        return false;
    const Point p { view.x + nScrollX, view.y + nScrollY };
    const CPiece* clicked = PieceAt(p, false);
    if (!clicked || !selection.IsSelected(*clicked))
        return false;
    std::vector<uint16_t> colours;
    for (const CPiece* record : SelectedRecords())
        colours.push_back(record->wColor);
    if (colours.size() < 2)
        return false;
    SetCursorRole(CursorRole::PuttingDown);
    if (m_lSoundOn != 0)
        Site().PlayWaveResource(kTurnOverSound, kSoundResource | kSoundAsync);
    for (const uint16_t colour : colours) {
        // A record joined by an earlier one is gone; its colour finds nothing.
        const auto found = std::find_if(pDieCut->begin(), pDieCut->end(),
                                        [colour](const CPiece& piece) { return piece.wColor == colour; });
        if (found == pDieCut->end())
            continue;
        CPiece* record = &*found;
        heldOwner = pDieCut->Unlink(record);
        ErasePiece(*record);
        pHeld = record;
        Rect dirty = record->rcTable;
        record->bFaceUp = record->bFaceUp == 0 ? 1 : 0;
        SnickHeld(dirty);
        DropHeld(dirty);
        selection.Set(*pHeld, true);
    }
    if (CountPieces() == 1)
        emit LookingAtCompletedSide(pDieCut->Top()->bFaceUp != 0);
    DoMouseMove(view.x, view.y);
    return true;
}

// ---------------------------------------------------------------------------
// Arranging and gathering.

void CQvrPuzleCtrl::setLArrangePieces(int action)
{
    if (szBusy || !MouseBodiesAllowed() || bButtonDown || bHolding)
        return;
    szBusy = "Busy in ArrangePieces";
    BusyScope scope(*this, nullptr);
    if (action == kArrangeSelected)
        ArrangeSelected({ ptLastMouse.x + nScrollX, ptLastMouse.y + nScrollY });
    else if (action == kGatherEdgePieces || action == kGatherFaceDownPieces || action == kGatherFaceUpPieces)
        GatherPieces(ArrangeAction(action));
    scope.Leave();
}

void CQvrPuzleCtrl::ArrangeSelected(Point tablePoint)
{
    if (!pDieCut || bHolding)
        return;
    ArrangeRecords(SelectedRecords(), tablePoint, 0);
}

void CQvrPuzleCtrl::GatherPieces(ArrangeAction which)
{
    if (!pDieCut || bHolding)
        return;
    std::bitset<0x8000> edges;
    if (which == kGatherEdgePieces)
        edges = ColoursWithStraightSides();
    std::vector<CPiece*> records;
    selection.colours.reset();
    for (CPiece& piece : *pDieCut) {
        if (!IsLoose(piece))
            continue;
        const bool wanted = which == kGatherEdgePieces ? edges.test(piece.wColor & 0x7fff)
            : which == kGatherFaceDownPieces           ? piece.bFaceUp == 0
                                                       : piece.bFaceUp != 0;
        if (wanted) {
            selection.Set(piece, true);
            records.push_back(&piece);
        }
    }
    // Face-down pieces go along the bottom edge, the others along the top.
    ArrangeRecords(std::move(records), {}, which == kGatherFaceDownPieces ? 2 : 1);
    Refresh(nullptr);
}

// Every record in a cell of its own, the cells as big as the biggest record
// and taken in reading order of where the records lay.
void CQvrPuzleCtrl::ArrangeRecords(std::vector<CPiece*> records, Point centre, int edge)
{
    if (records.empty())
        return;
    std::sort(records.begin(), records.end(), [](const CPiece* a, const CPiece* b) {
        const Point ca = Centre(a->rcTable), cb = Centre(b->rcTable);
        return ca.y != cb.y ? ca.y < cb.y : ca.x < cb.x;
    });
    int32_t cellWidth = 1, cellHeight = 1;
    for (const CPiece* r : records) {
        cellWidth = std::max(cellWidth, r->rcTable.Width() + kCellGap);
        cellHeight = std::max(cellHeight, r->rcTable.Height() + kCellGap);
    }
    const Grid grid = LayOut(records.size(), cellWidth, cellHeight, rcSceneAll, centre, edge);
    std::vector<Point> moves;
    moves.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const Rect& box = records[i]->rcTable;
        const int32_t column = int32_t(i) % grid.columns, row = int32_t(i) / grid.columns;
        const Point cell { grid.origin.x + column * cellWidth, grid.origin.y + row * cellHeight };
        // More cells than the table holds: the last rows are kept on the
        // table, where they overlap the ones before them.
        const Point target {
            std::clamp(cell.x + (cellWidth - box.Width()) / 2, 0, std::max(rcSceneAll.Width() - box.Width(), 0)),
            std::clamp(cell.y + (cellHeight - box.Height()) / 2, 0, std::max(rcSceneAll.Height() - box.Height(), 0))
        };
        moves.push_back({ target.x - box.left, target.y - box.top });
    }
    MoveRecords(records, moves);
}

// Moves records of the pile by the given offsets: each is taken out and
// erased, then all are put back by size at their new places.
void CQvrPuzleCtrl::MoveRecords(const std::vector<CPiece*>& records, const std::vector<Point>& moves)
{
    Rect dirty;
    std::vector<std::unique_ptr<CPiece>> lifted;
    lifted.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        CPiece* record = records[i];
        lifted.push_back(pDieCut->Unlink(record));
        ErasePiece(*record);
        dirty = dirty.United(record->rcTable);
        record->ptAnchor.x += moves[i].x;
        record->ptAnchor.y += moves[i].y;
        record->rcTable = record->rcTable.Offset(moves[i].x, moves[i].y);
    }
    for (std::unique_ptr<CPiece>& owner : lifted)
        DrawDropped(pDieCut->InsertBySize(std::move(owner)), dirty);
    const Rect view = dirty.Offset(-nScrollX, -nScrollY);
    Refresh(&view);
}

// A record has a straight side when one of its die pixels lies on the die's
// border or next to the frame or to a pixel of no piece: the outline of the
// picture. One pass over the die finds them all; joins repaint the die, so
// a group is found by its own colour.
std::bitset<0x8000> CQvrPuzleCtrl::ColoursWithStraightSides() const
{
    std::bitset<0x8000> found;
    if (!pDieCut || !pDieCut->DiePixels())
        return found;
    const int32_t width = pDieCut->DieWidth(), height = pDieCut->DieHeight();
    const int64_t pitch = pDieCut->nDiePitch;
    const uint16_t* pixels = pDieCut->DiePixels();
    const auto outside = [](uint16_t v) { return v == 0 || v == kFrameColour; };
    for (int32_t y = 0; y < height; ++y) {
        const uint16_t* row = pixels + int64_t(height - 1 - y) * pitch; // bottom-up rows
        const uint16_t* above = y > 0 ? row + pitch : nullptr;
        const uint16_t* below = y + 1 < height ? row - pitch : nullptr;
        for (int32_t x = 0; x < width; ++x) {
            const uint16_t v = row[x] & 0x7fff;
            if (outside(v) || found.test(v))
                continue;
            const bool border = !above || !below || x == 0 || x + 1 == width;
            if (border || outside(row[x - 1] & 0x7fff) || outside(row[x + 1] & 0x7fff) || outside(above[x] & 0x7fff)
                || outside(below[x] & 0x7fff))
                found.set(v);
        }
    }
    return found;
}

// ---------------------------------------------------------------------------
// Drawing: an outline round every selected record and the rectangle being
// drawn, over the scene in the window (the scene itself is not changed).

void CQvrPuzleCtrl::DrawSelectionMarks(DeviceContext& dc, const Rect& paint) const
{
    const auto mark = [&](const Rect& table) {
        const Rect view = table.Offset(-nScrollX, -nScrollY);
        if (!view.Intersected(paint).IsEmpty())
            Outline(dc, view, paint);
    };
    if (selection.colours.any() && pDieCut) {
        for (const CPiece& piece : *pDieCut)
            if (piece.wColor != kFrameColour && selection.IsSelected(piece))
                mark(piece.rcTable);
        for (const std::unique_ptr<CPiece>& piece : selection.companions)
            mark(piece->rcTable);
        if (bHolding && pHeld && selection.IsSelected(*pHeld))
            mark(pHeld->rcTable);
    }
    if (selection.banding)
        mark(Spanned(selection.bandFrom, selection.bandTo));
}

} // namespace qm::puzzle
