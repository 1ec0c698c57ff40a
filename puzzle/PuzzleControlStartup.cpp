// Putting a puzzle on the table and taking it away: the setters lStartUp,
// lShutDown and sMcoName, the busy guard they share, BuildPuzzle and
// ReleasePuzzle.
//
// A build reports its progress through CutAnotherPiece at fixed points
// (platform/BuildProgress.h: -50 ... 200, and the cutter's percentages in between); the host's handlers
// run inside it, and so does every window message the cutter dispatches. So
// the build reads the settings once at its start, and every setter that
// could release the puzzle under it refuses while the control is busy.
#include "puzzle/PuzzleBusyScope.h"
#include "puzzle/PuzzleControl.h"

#include "diecut/DieCut.h"
#include "diecut/PourApart.h"
#include "platform/BuildProgress.h"
#include "platform/HandleTable.h"
#include "platform/Palette.h"
#include "render/RenderState.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <new>

namespace qm::puzzle {

using handles::HandleKind;

namespace {

constexpr const char* kCaption = "Puzzle";
constexpr int64_t kMaxTablePixels = int64_t(1) << 26; // 8192 x 8192: refuse absurd tables before allocating

// The index of the palette entry nearest to the colour, by the sum of the
// squared differences of the three components; ties go to the lower index.
uint16_t NearestPaletteIndex(const Palette& palette, int red, int green, int blue, int firstIndex = 0)
{
    int best = firstIndex;
    int bestDistance = INT32_MAX;
    for (int i = firstIndex; i < int(palette.entries.size()); ++i) {
        const PaletteEntry& e = palette.entries[size_t(i)];
        const int dr = e.red - red, dg = e.green - green, db = e.blue - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return uint16_t(best);
}

int Widen5(int colour, int shift) { return ((colour >> shift) & 0x1f) * 8 + 4; }

uint16_t NearestToColour15(const Palette& palette, int colour)
{
    return NearestPaletteIndex(palette, Widen5(colour, 10), Widen5(colour, 5), Widen5(colour, 0));
}

uint16_t To565(int colour) { return uint16_t((colour & 0x1f) + 2 * (colour & 0x7fe0)); }

// Reverses the order of the pixels of every row (bit 0 of lDieRotate) or of
// the rows (bit 1) of a 16-bit picture.
void MirrorLeftRight(const render::DibView& die)
{
    for (int32_t y = 0; y < die.height; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(die.MemoryRow(y));
        std::reverse(row, row + die.width);
    }
}

void MirrorTopBottom(const render::DibView& die)
{
    for (int32_t top = 0, bottom = die.height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(die.MemoryRow(top), die.MemoryRow(top) + die.rowBytes, die.MemoryRow(bottom));
}

// One 15-bit colour moved toward another by weight/32, each component
// rounded down. Red and blue are weighed together: their sums (at most
// 31 x 32) cannot reach each other's bits, and the mask drops what the
// division leaves below each.
uint16_t Blend15(uint32_t toward, uint32_t from, uint32_t weight)
{
    constexpr uint32_t kRedBlue = 0x7c1f, kGreen = 0x03e0;
    const uint32_t rest = 32 - weight;
    const uint32_t redBlue = (((toward & kRedBlue) * weight + (from & kRedBlue) * rest) >> 5) & kRedBlue;
    const uint32_t green = (((toward & kGreen) * weight + (from & kGreen) * rest) >> 5) & kGreen;
    return uint16_t(redBlue | green);
}

} // namespace

// Everything a build reads from the properties, read once at its start: the
// host's handlers run in the middle of the build and may set properties, and
// a setting changed half-way (a box top asked for after the table was made
// without pixels) must not reach steps that were planned without it.
struct CQvrPuzleCtrl::BuildSettings {
    RenderContext* context = nullptr;
    LibraryHandle* library = nullptr;
    Palette* palette = nullptr;
    PictureSource front, back, table;
    int32_t dieAlbum = 0, diePicture = 0, dieRotate = 0;
    int32_t tableX = 0, tableY = 0;
    int32_t showBoxTop = 0;
    int32_t scatter = 0;
};

bool CQvrPuzleCtrl::EnterBusy(const char* busyText, const char* refusedCaption)
{
    if (szBusy) {
        ShowBox(szBusy, refusedCaption);
        return false;
    }
    szBusy = busyText;
    return true;
}

void CQvrPuzleCtrl::setLStartUp(int value)
{
    if (!EnterBusy("Busy in lStartUp", "Puzzle Error setting lStartUp"))
        return;
    BusyScope busy(*this, &m_lStartUp);
    DropHeldPiece();
    m_lStartUp = value != 0 ? value : 1;
    ReleasePuzzle();
    BuildPuzzle();
    emit CutAnotherPiece(kProgressBuildEnded);
    busy.Leave();
}

void CQvrPuzleCtrl::setLShutDown(int value)
{
    if (!EnterBusy("Busy in lShutDown", "Puzzle Error setting lShutDown"))
        return;
    BusyScope busy(*this, &m_lShutDown);
    DropHeldPiece();
    m_lShutDown = value != 0 ? value : 1;
    ReleasePuzzle();
    busy.Leave();
}

// Opens a picture library of the control's own and builds a puzzle from it.
// A build of this kind is a start-up and keeps the control busy like one: a
// host handler that set sMcoName again in the middle of a build would
// otherwise release the die under the cutter, so then only the name is
// stored.
void CQvrPuzleCtrl::setSMcoName(const QString& name)
{
    m_sMcoName = name;
    sMcoFile = name;
    if (!szBusy) {
        szBusy = "Busy in lStartUp";
        BusyScope busy(*this, nullptr);
        ReleasePuzzle();
        rcView = {};
        nScrollX = nScrollY = 0;
        if (RenderContext* context = ContextOrOwn()) {
            LibraryHandle* library = nullptr;
            if (RenderLibraryOpen(context, QFile::encodeName(name).constData(), &library) == RENDER_OK) {
                bOwnLibrary = true;
                ownLibrary = library;
                ownLibraryContext = context;
                m_lMcoHandle = handles::Register(HandleKind::Library, library);
                BuildPuzzle();
                emit CutAnotherPiece(kProgressBuildEnded);
            }
        }
        busy.Leave();
    }
    Site().SetModified();
}

// The render context in lSuperHandle or, when there is none, one the
// control makes (once) and ends when it is destroyed.
RenderContext* CQvrPuzleCtrl::ContextOrOwn()
{
    if (RenderContext* context = Context())
        return context;
    if (!ownContext) {
        auto context = std::make_unique<RenderContext>();
        *context = {};
        Palette* palette = nullptr;
        if (RenderInit(context.get(), &palette) != RENDER_OK)
            return nullptr;
        ownContext = std::move(context);
        defaultPalette = palette;
        defaultPaletteToken = handles::Register(HandleKind::Palette, palette);
    }
    m_lSuperHandle = handles::Register(HandleKind::RenderContext, ownContext.get());
    return ownContext.get();
}

void CQvrPuzleCtrl::EndOwnContext()
{
    if (!ownContext)
        return;
    const int token = handles::Register(HandleKind::RenderContext, ownContext.get());
    if (m_lSuperHandle == token)
        m_lSuperHandle = 0;
    handles::Unregister(HandleKind::RenderContext, ownContext.get());
    handles::Unregister(HandleKind::Palette, defaultPalette);
    RenderTerm(ownContext.get());
    ownContext.reset();
    defaultPalette = nullptr;
    defaultPaletteToken = 0;
}

// The library is closed on the context it was opened on, even when the host
// has given the control another context since.
void CQvrPuzleCtrl::CloseOwnLibrary()
{
    if (!bOwnLibrary)
        return;
    const int token = handles::Register(HandleKind::Library, ownLibrary);
    if (m_lMcoHandle == token)
        m_lMcoHandle = 0;
    handles::Unregister(HandleKind::Library, ownLibrary);
    RenderLibraryClose(ownLibraryContext, &ownLibrary);
    ownLibrary = nullptr;
    ownLibraryContext = nullptr;
    bOwnLibrary = false;
}

// A piece in hand is let go as a button release at the last mouse point
// would let it go.
void CQvrPuzleCtrl::DropHeldPiece()
{
    if (bHolding)
        DoButtonUp(ptLastMouse.x, ptLastMouse.y);
}

void CQvrPuzleCtrl::ReleasePuzzle()
{
    if (pDieCut) {
        pDieCut->RemoveAll();
        pDieCut.reset();
    }
    ForgetSelection();
    heldOwner.reset();
    pHeld = nullptr;
    pLastTurned = nullptr;
    bHolding = false;
    dibUnder.Reset(); // its pixels are pUnderBuf, which stays
    dibDie.Reset();
    dibTable.Reset();
    dibScene.Reset();
    dibFront.Reset();
    dibBack.Reset();
    bLoaded = false;
    CloseOwnLibrary();
}

void CQvrPuzleCtrl::BuildPuzzle()
{
    BuildSettings settings;
    settings.context = Context();
    settings.library = Library();
    settings.palette = CurrentPalette();
    if (!settings.palette) {
        // A host that gave its context without its palette: the context's own.
        if (RenderState* state = render::StateOf(settings.context))
            settings.palette = state->palette;
    }
    settings.front = m_front;
    settings.back = m_back;
    settings.table = m_table;
    settings.dieAlbum = m_lDieAlbumIndex;
    settings.diePicture = m_lDiePictureIndex;
    settings.dieRotate = m_lDieRotate;
    settings.tableX = m_lTableX;
    settings.tableY = m_lTableY;
    settings.showBoxTop = m_lShowBoxTop;
    settings.scatter = m_lScatterRightSideUp;
    try {
        if (!BuildSteps(settings))
            ReleasePuzzle();
    } catch (const std::bad_alloc&) {
        ReleasePuzzle();
        ShowBox("Out of memory loading puzzle", kCaption);
    } catch (...) {
        // A file error of the album control's context ends the build this
        // way; the host sees its property assignment fail.
        ReleasePuzzle();
        throw;
    }
}

// The whole build, from the display format to the pile drawn into the
// scene; false means "fail": the caller releases what was made, without a
// message unless the step that failed showed one.
bool CQvrPuzleCtrl::BuildSteps(const BuildSettings& s)
{
    RenderContext* const context = s.context;
    LibraryHandle* const library = s.library;

    nBitmapType = RenderGetBitmapType();
    emit CutAnotherPiece(kProgressStarted);

    ConvertColours(s);

    // The library must hold every album named, and the die.
    const int32_t albums = RenderAlbumGetNumAlbums(context, library);
    if (std::max({ s.front.album, s.back.album, s.table.album, s.dieAlbum }) >= albums)
        return false;
    if (s.diePicture >= RenderAlbumGetNumPics(context, library, s.dieAlbum))
        return false;
    if (RenderAlbumGetDib(context, library, s.dieAlbum, s.diePicture, dibDie.Out()) != RENDER_OK)
        return false;
    const auto die = render::ViewOf(dibDie.Get());
    if (!die || die->bitCount != 16)
        return false;
    emit CutAnotherPiece(kProgressDieLoaded);

    if (s.dieRotate & 1)
        MirrorLeftRight(*die);
    emit CutAnotherPiece(kProgressMirroredAcross);
    if (s.dieRotate & 2)
        MirrorTopBottom(*die);
    emit CutAnotherPiece(kProgressMirroredDown);

    if (!MakeSide(s, s.front, dibFront, die->width, die->height))
        return false;
    emit CutAnotherPiece(kProgressFrontMade);

    if (!MakeTable(s))
        return false;
    int32_t tableWidth = dibTable.Width();
    int32_t tableHeight = dibTable.Height();
    Site().RequestSize(tableWidth, tableHeight);
    ptHome = { (tableWidth - dibFront.Width()) / 2, (tableHeight - dibFront.Height()) / 2 };

    random = fixedRandom ? fixedRandom : MakeTimeSeededDieRandom();
    if (pRestoreStream) {
        // The counters keep the values the save file gave them.
        if (!RestorePile(s.scatter))
            return false;
    } else {
        m_lOriginalNumberOfPieces = m_lNumberOfPlayerSnicks = m_lNumberOfComputerSnicks = m_lNumberOfComputerAssists =
            0;
        try {
            pDieCut =
                std::make_unique<CDieCut>(dibDie.Out(), clrFrontDisp, clrBackDisp, &cutterHost, s.scatter, tableWidth,
                                          tableHeight, ptHome.x, ptHome.y, [this] { return random(); });
        } catch (const std::bad_alloc&) {
            ReleasePuzzle();
            m_lRestoreRc = 199;
            return true; // nothing more to release; no message
        }
        m_lOriginalNumberOfPieces = CountPieces();
        if (!PourApartIfBig(s))
            return false;
        tableWidth = dibTable.Width();
        tableHeight = dibTable.Height();
    }

    if (RenderAllocateNewDib(context, dibScene.Out(), tableWidth, tableHeight, RENDER_BITMAP_555, nullptr, -1, 1)
        != RENDER_OK)
        return false;
    emit CutAnotherPiece(kProgressSceneAllocated);
    if (dibTable.HasPixels())
        RenderBlt(context, &dibTable.Get(), 0, 0, tableWidth, tableHeight, &dibScene.Get(), 0, 0);
    else
        RenderFill(context, &dibScene.Get(), 0, 0, tableWidth, tableHeight, s.table.colour);
    emit CutAnotherPiece(kProgressTableCopied);

    if (!MakeSide(s, s.back, dibBack, die->width, die->height))
        return false;

    bLoaded = true;
    rcSceneAll = { 0, 0, tableWidth, tableHeight };
    emit CutAnotherPiece(kProgressBackMade);

    if (s.showBoxTop > 0) {
        // Only the front's place on the table changed since the scene was
        // made from it, so only that part is copied again.
        const Rect blended = BlendBoxTop(s);
        if (!blended.IsEmpty())
            RenderBlt(context, &dibTable.Get(), blended.left, blended.top, blended.right, blended.bottom,
                      &dibScene.Get(), blended.left, blended.top);
    }
    emit CutAnotherPiece(kProgressBoxTopDone);

    if (!ConvertToDisplay(s))
        return false;
    emit CutAnotherPiece(kProgressPilePoured);

    nScrollX = nScrollY = 0;
    DrawPile();

    const int32_t underType = nBitmapType == RENDER_BITMAP_8 ? RENDER_BITMAP_8 : RENDER_BITMAP_555;
    if (RenderAllocateNewDib(context, dibUnder.Out(), 0, 0, underType, s.palette, -1, 0) != RENDER_OK) {
        ShowBox("Out of memory", kCaption);
        return false;
    }
    return true;
}

// The table, front and back colours in the display's format, and the two
// edge colours that DrawPiece is given.
void CQvrPuzleCtrl::ConvertColours(const BuildSettings& s)
{
    if (nBitmapType == RENDER_BITMAP_565) {
        clrTableDisp = To565(s.table.colour);
        clrFrontDisp = To565(s.front.colour);
        clrBackDisp = To565(s.back.colour);
        clrEdgeLight = 0x8410;
        clrEdgeDark = 0x0841;
    } else if (nBitmapType == RENDER_BITMAP_8) {
        static const Palette kNoPalette {};
        const Palette& palette = s.palette ? *s.palette : kNoPalette;
        clrTableDisp = NearestToColour15(palette, s.table.colour);
        clrFrontDisp = s.front.colour != 0 ? NearestToColour15(palette, s.front.colour) : 0;
        clrBackDisp = s.back.colour != 0 ? NearestToColour15(palette, s.back.colour) : 0;
        clrEdgeLight = NearestPaletteIndex(palette, 128, 128, 128);
        clrEdgeDark = NearestPaletteIndex(palette, 8, 8, 8);
    } else {
        clrTableDisp = uint16_t(s.table.colour);
        clrFrontDisp = uint16_t(s.front.colour);
        clrBackDisp = uint16_t(s.back.colour);
        clrEdgeLight = 0x4210;
        clrEdgeDark = 0x0421;
    }
    // A plain side is drawn in its colour; the colour 0 would tell the piece
    // drawer to copy a picture that a plain side does not have, so a black
    // plain side is drawn in the darkest colour that is not 0.
    const auto nearBlack = [&] {
        if (nBitmapType != RENDER_BITMAP_8)
            return uint16_t(0x0001);
        static const Palette kNoPalette {};
        return NearestPaletteIndex(s.palette ? *s.palette : kNoPalette, 0, 0, 0, 1);
    };
    if (s.front.picture == kPictureIsColour && clrFrontDisp == 0)
        clrFrontDisp = nearBlack();
    if (s.back.picture == kPictureIsColour && clrBackDisp == 0)
        clrBackDisp = nearBlack();
}

// The front or the back: a header alone at the die's size for a plain
// colour, otherwise the picture. A picture of another size than the die
// would leave its pieces undrawn (the piece drawer copies through the die
// pixel for pixel), so it fails the build like a missing picture.
bool CQvrPuzleCtrl::MakeSide(const BuildSettings& s, const PictureSource& source, render::OwnedDib& side,
                             int32_t dieWidth, int32_t dieHeight)
{
    if (source.picture == kPictureIsColour)
        return RenderAllocateNewDib(s.context, side.Out(), dieWidth, dieHeight, RENDER_BITMAP_555, nullptr, -1, 0)
            == RENDER_OK;
    if (GetPicture(s, source, side, dieWidth, dieHeight) != RENDER_OK)
        return false;
    return side.Width() == dieWidth && side.Height() == dieHeight && side.BitCount() == 16;
}

bool CQvrPuzleCtrl::MakeTable(const BuildSettings& s)
{
    // A table grown for the pour replaces the one made before it.
    dibTable.Reset();
    if (s.table.picture >= 0) {
        if (GetPicture(s, s.table, dibTable, s.tableX, s.tableY) != RENDER_OK)
            return false;
        return dibTable.BitCount() == 16;
    }
    if (s.tableX <= 0 || s.tableY <= 0 || int64_t(s.tableX) * s.tableY > kMaxTablePixels)
        return false;
    if (s.table.picture == kPictureIsColour)
        return RenderAllocateNewDib(s.context, dibTable.Out(), s.tableX, s.tableY, RENDER_BITMAP_555, nullptr,
                                    s.table.colour, s.showBoxTop > 0 ? 1 : 0)
            == RENDER_OK;
    return GetPicture(s, s.table, dibTable, s.tableX, s.tableY) == RENDER_OK;
}

RenderResult CQvrPuzleCtrl::GetPicture(const BuildSettings& s, const PictureSource& source, render::OwnedDib& out,
                                       int32_t width, int32_t height)
{
    if (source.picture >= 0) {
        if (RenderAlbumGetNumPics(s.context, s.library, source.album) <= source.picture)
            return RENDER_E_INDEX;
        return RenderAlbumGetDib(s.context, s.library, source.album, source.picture, out.Out());
    }
    if (source.picture == kPictureIsColour) {
        out.Reset();
        return RENDER_OK;
    }
    if (source.picture != kPictureIsBmp)
        return RENDER_E_INDEX;

    // A BMP file is centred on a dark green picture of the asked size; a
    // file that cannot be read leaves the plain green.
    if (RenderResult rc =
            RenderAllocateNewDib(s.context, out.Out(), width, height, RENDER_BITMAP_555, nullptr, 0x0100, 1))
        return rc;
    render::OwnedDib file;
    if (RenderBmp2Dib(s.context, QFile::encodeName(source.fileName).constData(), file.Out()) != RENDER_OK)
        return RENDER_OK;
    // Per axis: the middle of a larger file, or all of a smaller one centred.
    const auto centre = [](int32_t fileSize, int32_t size, int32_t& from, int32_t& length, int32_t& to) {
        if (fileSize > size) {
            from = (fileSize - size) / 2;
            length = size;
            to = 0;
        } else {
            from = 0;
            length = fileSize;
            to = -((fileSize - size) / 2);
        }
    };
    int32_t fromX, lengthX, toX, fromY, lengthY, toY;
    centre(file.Width(), width, fromX, lengthX, toX);
    centre(file.Height(), height, fromY, lengthY, toY);
    RenderBlt(s.context, &file.Get(), fromX, fromY, fromX + lengthX, fromY + lengthY, &out.Get(), toX, toY);
    return RENDER_OK;
}

// A faint copy of the finished picture blended into the table where the
// pieces belong, only where the die has a piece (so it shows their outline).
// The front may reach past the table; only the pixels on the table blend.
// Returns the part of the table that may have changed.
Rect CQvrPuzleCtrl::BlendBoxTop(const BuildSettings& s)
{
    const auto table = render::ViewOf(dibTable.Get());
    const auto die = render::ViewOf(dibDie.Get());
    const auto front = render::ViewOf(dibFront.Get()); // none for a plain front
    if (!table || !die || table->bitCount != 16 || (front && front->bitCount != 16))
        return {};
    const int weight = std::clamp(s.showBoxTop, 1, 31);
    const uint16_t plainFront = uint16_t(s.front.colour);
    const int32_t rows = dibFront.Height();
    // The columns of the front that have a die pixel and lie on the table.
    const int32_t firstX = std::max(0, -ptHome.x);
    const int32_t endX = std::min({ dibFront.Width(), die->width, table->width - ptHome.x });
    int32_t lastReport = 0;
    for (int32_t y = 0; y < rows; ++y) {
        const int32_t ty = ptHome.y + y;
        if (y < die->height && ty >= 0 && ty < table->height && firstX < endX) {
            auto* tableRow = reinterpret_cast<uint16_t*>(table->RowFromTop(ty));
            const auto* dieRow = reinterpret_cast<const uint16_t*>(die->RowFromTop(y));
            const auto* frontRow = front ? reinterpret_cast<const uint16_t*>(front->RowFromTop(y)) : nullptr;
            for (int32_t x = firstX; x < endX; ++x) {
                if (dieRow[x] != 0) {
                    uint16_t& t = tableRow[ptHome.x + x];
                    t = Blend15(frontRow ? frontRow[x] : plainFront, t, weight);
                }
            }
        }
        if (y - lastReport > 50) {
            const int32_t percent = kProgressBackMade + y / 50; // whole steps
            emit CutAnotherPiece(percent);
            lastReport = y;
        }
    }
    return Rect { ptHome.x + firstX, ptHome.y, ptHome.x + endX, ptHome.y + std::min(rows, die->height) }.Intersected(
        { 0, 0, table->width, table->height });
}

// A picture without pixels (a plain side or table) only needs a header of
// the new format; one with pixels is converted in place.
bool CQvrPuzleCtrl::ConvertToDisplay(const BuildSettings& s)
{
    const auto convert = [&](render::OwnedDib& dib, int32_t type) {
        if (dib.HasPixels()) {
            return type == RENDER_BITMAP_565 ? RenderConvertTo565(s.context, &dib.Get())
                                             : RenderConvertTo8bit(s.context, s.palette, &dib.Get());
        }
        render::OwnedDib header;
        if (RenderResult rc =
                RenderAllocateNewDib(s.context, header.Out(), dib.Width(), dib.Height(), type, s.palette, -1, 0))
            return rc;
        dib = std::move(header);
        return RENDER_OK;
    };
    if (nBitmapType == RENDER_BITMAP_565) {
        for (render::OwnedDib* dib : { &dibTable, &dibScene, &dibFront, &dibBack })
            convert(*dib, RENDER_BITMAP_565);
        return true;
    }
    if (nBitmapType == RENDER_BITMAP_8) {
        bool ok = true;
        double progress = kProgressEightBitBack;
        for (render::OwnedDib* dib : { &dibBack, &dibFront, &dibTable, &dibScene }) {
            emit CutAnotherPiece(progress);
            progress += 10;
            ok = convert(*dib, RENDER_BITMAP_8) == RENDER_OK && ok;
        }
        return ok;
    }
    return true;
}

// ---------------------------------------------------------------------------
// The pour of big puzzles: a cut of more than lPourApartAbove pieces is laid
// out around the home area with no piece over another. A plain or BMP table
// grows (never shrinks) as far as that needs, within what a save file keeps;
// the table property follows, so a save and its restore make the same table.
// An album picture keeps its own size. The cut's angles and sides stay.

bool CQvrPuzleCtrl::PourApartIfBig(const BuildSettings& s)
{
    if (m_lPourApartAbove <= 0 || !pDieCut || pDieCut->Count() <= m_lPourApartAbove)
        return true;
    const PourTable homeSize { dibFront.Width(), dibFront.Height() };
    PourTable table { dibTable.Width(), dibTable.Height() };
    if (s.table.picture < 0) {
        const PourTable grown = TableForPourApart(*pDieCut, table, homeSize);
        if (grown.width != table.width || grown.height != table.height) {
            BuildSettings larger = s;
            larger.tableX = grown.width;
            larger.tableY = grown.height;
            if (!MakeTable(larger))
                return false;
            m_lTableX = grown.width;
            m_lTableY = grown.height;
            table = { dibTable.Width(), dibTable.Height() };
            Site().RequestSize(table.width, table.height);
            ptHome = { (table.width - homeSize.width) / 2, (table.height - homeSize.height) / 2 };
        }
    }
    PourApart(*pDieCut, table, HomeOnTable(table, homeSize));
    return true;
}

} // namespace qm::puzzle
