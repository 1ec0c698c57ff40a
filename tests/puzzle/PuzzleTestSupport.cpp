/*
 * Gives the puzzle tests a checked picture library, an emulated display, pixel access and a second
 * way to draw the scene. ComposedScene draws the control's table and pile into a DIB of its own
 * and returns it through PixelBytes, so a test can compare it byte for byte with PixelBytes of the
 * control's scene. FarGrip and StepTowardsUpright supply mouse positions for turning a held piece.
 */
#include "PuzzleTestSupport.h"

#include "diecut/DieCut.h"
#include "render/Dib.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <unistd.h>

namespace qm::test {

HostLibrary::HostLibrary(const std::string& path) : LibraryHost(path)
{
    EXPECT_EQ(initResult, RENDER_OK);
    EXPECT_EQ(openResult, RENDER_OK);
}

void HostLibrary::GiveTo(puzzle::CQvrPuzleCtrl& control) const
{
    LibraryHost::GiveTo(control);
    control.setLPaletteHandle(paletteToken);
}

DisplayOverride::DisplayOverride(const char* value)
{
    // The old value is copied at once, because the setenv below may invalidate the pointer from
    // getenv. The flag keeps an empty variable apart from one that was not set, and the destructor
    // restores either state.
    if (const char* old = std::getenv("QUILTMARK_DISPLAY")) {
        previous = old;
        hadPrevious = true;
    }
    setenv("QUILTMARK_DISPLAY", value, 1);
}

DisplayOverride::~DisplayOverride()
{
    if (hadPrevious)
        setenv("QUILTMARK_DISPLAY", previous.c_str(), 1);
    else
        unsetenv("QUILTMARK_DISPLAY");
}

// For 8-bit pictures the result is the palette index, otherwise the raw 16-bit pixel. The DIB must
// have pixels and the point must lie inside it; neither is checked here.
uint32_t PixelOf(const DibRecord& dib, int32_t x, int32_t y)
{
    const auto view = render::ViewOf(dib);
    const unsigned char* row = view->RowFromTop(y);
    if (view->bitCount == 8)
        return row[x];
    uint16_t v;
    std::memcpy(&v, row + 2 * x, 2);
    return v;
}

std::vector<uint8_t> PixelBytes(const DibRecord& dib)
{
    const auto view = render::ViewOf(dib);
    std::vector<uint8_t> bytes;
    if (!view)
        return bytes;
    // DIB rows are padded to a multiple of four bytes. A 16-bit row of 641 pixels uses 1282 bytes
    // of 1284, and the last two are left out.
    const size_t used = size_t(view->width) * size_t(view->bitCount / 8);
    for (int32_t y = 0; y < view->height; ++y)
        bytes.insert(bytes.end(), view->RowFromTop(y), view->RowFromTop(y) + used);
    return bytes;
}

std::vector<uint8_t> ComposedScene(puzzle::CQvrPuzleCtrl& control, RenderContext* context)
{
    const DibRecord& scene = control.Scene();
    const auto* header = render::InfoOf(scene);
    const int32_t type = header->biBitCount == 8 ? RENDER_BITMAP_8
        : header->biCompression == 3             ? RENDER_BITMAP_565
                                                 : RENDER_BITMAP_555;
    DibRecord copy {};
    EXPECT_EQ(RenderAllocateNewDib(context, &copy, header->biWidth, header->biHeight, type, nullptr, -1, 1), RENDER_OK);
    DibRecord table = control.Table();
    if (table.pBits)
        RenderBlt(context, &table, 0, 0, header->biWidth, header->biHeight, &copy, 0, 0);
    else
        RenderFill(context, &copy, 0, 0, header->biWidth, header->biHeight, control.TableColourForDisplay());
    CDieCut& pile = *control.DieCut();
    DibRecord front = control.Front(), back = control.Back();
    const Rect all { 0, 0, header->biWidth, header->biHeight };
    // The walk goes from the bottom along pPrev, so that upper pieces cover lower ones as they do
    // on the table.
    for (CPiece* p = pile.Bottom(); p != pile.Sentinel(); p = p->pPrev)
        pile.DrawPiece(&front, &back, &copy, p, all, 0, control.EdgeMode(false), control.EdgeLight(),
                       control.EdgeDark());
    if (control.IsHolding())
        pile.DrawPiece(&front, &back, &copy, control.Held(), all, 0, control.EdgeMode(true), control.EdgeLight(),
                       control.EdgeDark());
    std::vector<uint8_t> bytes = PixelBytes(copy);
    RenderAlbumFreeDIB(context, &copy);
    return bytes;
}

Point FarGrip(const CDieCut& pile, const CPiece& piece)
{
    const Point c = CentreOf(piece.rcTable);
    Point best = c;
    double bestDistance = -1;
    for (int32_t x = piece.rcTable.left; x < piece.rcTable.right; ++x)
        for (int32_t y = piece.rcTable.top; y < piece.rcTable.bottom; ++y) {
            const double d = std::hypot(x - c.x, y - c.y);
            // A point counts only if the one three pixels nearer the centre, on both axes, also
            // hits the piece. This rules out thin tips. With no such point the centre is returned.
            const Point inward { x + (x < c.x ? 3 : x > c.x ? -3 : 0), y + (y < c.y ? 3 : y > c.y ? -3 : 0) };
            if (d > bestDistance && pile.HitTest(&piece, { x, y }) && pile.HitTest(&piece, inward)) {
                best = { x, y };
                bestDistance = d;
            }
        }
    return best;
}

// With the pivot at (100, 100), the mouse at (100, 50) and an angle of 10, the line to the pivot
// is (0, 50) and the mouse moves to (98, 50). The mouse must not be on the pivot, where the length
// is 0.
void StepTowardsUpright(double& mx, double& my, Point pivot, int heldAngle)
{
    const double ux = pivot.x - mx, uy = pivot.y - my;
    const double length = std::hypot(ux, uy);
    const double sign = SignedAngle(heldAngle) > 0 ? 1 : -1;
    mx += sign * 2 * -uy / length;
    my += sign * 2 * ux / length;
}

void ProgressRecorder::Attach(puzzle::CQvrPuzleCtrl& control)
{
    // The connection holds this recorder's address, so the recorder must stay in place as long as
    // the control can fire.
    QObject::connect(&control, &puzzle::CQvrPuzleCtrl::CutAnotherPiece, [this](double v) { values.push_back(v); });
}

} // namespace qm::test
