// What the puzzle benchmarks share: the album control's side (a picture
// library open, as the handle tokens the puzzle control takes), a window
// site that paints into memory, and a drag lane cleared across the table.
#pragma once
#include "diecut/DieCut.h"
#include "fixtures/LibraryHost.h"
#include "platform/HandleTable.h"
#include "platform/MemoryDeviceContext.h"
#include "platform/NullControlSite.h"
#include "puzzle/PuzzleControl.h"
#include "render/Render.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace qm::bench {

using test::LibraryHost;

// A window that is there and paints every refresh into memory at once (or,
// with no screen, does nothing).
class BenchSite final : public NullControlSite {
public:
    puzzle::CQvrPuzleCtrl* paintTo = nullptr;
    std::unique_ptr<MemoryDeviceContext> screen;

    BenchSite() : NullControlSite(true, { 0, 0, 1900, 1000 }) {}
    void Refresh(const Rect* rect) override
    {
        if (paintTo && screen)
            paintTo->OnDraw(*screen, VisibleRect(), rect ? *rect : VisibleRect());
    }
};

// Cuts die 0 of the library with pictures 1 and 2 on a table half as large
// again as the puzzle, the die's random choices seeded alike every time.
inline void StartLibraryPuzzle(puzzle::CQvrPuzleCtrl& control, BenchSite& site, const LibraryHost& host, int32_t width,
                               int32_t height)
{
    control.SetSite(&site);
    control.SetRandom(MakeSeededDieRandom(11));
    control.setLSuperHandle(host.contextToken);
    control.setLMcoHandle(host.libraryToken);
    control.setLDie(0);
    control.setLFront(1);
    control.setLBack(2);
    control.setLTableColor(0x2108);
    control.setLTableX(width * 3 / 2);
    control.setLTableY(height * 3 / 2);
    control.setLStartUp(1);
}

// Lifts the piece and puts it down straight at anchor; the control then
// holds the record it was put down as (Held()).
inline void PutStraightAt(puzzle::CQvrPuzleCtrl& control, CPiece* piece, Point anchor)
{
    control.LiftPiece(piece);
    piece->ptAnchor = anchor;
    piece->nAngle = 0;
    control.MoveHeldImage();
    control.PutDownHeld();
}

// The piece nearest 120 x 120; every other piece is moved to the table's top
// and bottom edges, out of the lane a drag across the middle sweeps (they
// would come between the mouse and the piece).
inline CPiece* PieceNear120AloneInTheLane(puzzle::CQvrPuzleCtrl& control)
{
    CPiece* piece = nullptr;
    const auto miss = [](const CPiece& p) {
        return std::abs(p.rcDie.Width() - 120) + std::abs(p.rcDie.Height() - 120);
    };
    for (CPiece& p : *control.DieCut())
        if (!piece || miss(p) < miss(*piece))
            piece = &p;
    std::vector<CPiece*> others;
    for (CPiece& p : *control.DieCut())
        if (&p != piece)
            others.push_back(&p);
    for (size_t i = 0; i < others.size(); ++i)
        PutStraightAt(control, others[i], { int32_t(i / 2 * 1700 / others.size() * 2), i % 2 ? 20 : 820 });
    return piece;
}

} // namespace qm::bench
