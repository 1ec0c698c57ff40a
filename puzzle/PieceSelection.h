// The player's selection on the table: which records are selected, the
// selection rectangle being drawn, and the other selected records carried
// along with the piece in hand. The control's code that uses it is
// PuzzleControlSelection.cpp.
#pragma once
#include "diecut/Piece.h"
#include "platform/Geometry.h"
#include "render/OwnedDib.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

namespace qm::puzzle {

// What setting lArrangePieces does.
enum ArrangeAction : int {
    kArrangeSelected = 1, // the selection in a grid round the pointer
    kGatherEdgePieces = 2,
    kGatherFaceDownPieces = 3,
    kGatherFaceUpPieces = 4,
};

// A carried record drawn once, lifted, with the pixels it covers marked:
// each step of the drag copies it instead of drawing the piece again.
struct CarriedSprite {
    Point offset; // of its top-left corner from the record's anchor
    int32_t width = 0;
    int32_t height = 0;
    int32_t pixelBytes = 2;
    std::vector<uint8_t> pixels; // rows top first
    std::vector<uint8_t> mask;   // 1 where the piece or its shadow is
};

struct PieceSelection {
    // Records are selected by their die colour. A join repaints the smaller
    // record in the bigger one's colour and frees it, so a selected colour
    // can name a record that is gone, never a freed one.
    std::bitset<0x8000> colours;

    // The selection rectangle while Shift+drag draws it (table points).
    bool banding = false;
    Point bandFrom;
    Point bandTo;

    // While the piece in hand carries the rest of the selection: the other
    // records (out of the pile), the scene without any of them (to restore
    // the pixels each one covered) and its pixels, and where the anchor of
    // the piece in hand was at the last step.
    std::vector<std::unique_ptr<CPiece>> companions;
    render::OwnedDib base;
    std::unique_ptr<uint8_t[]> basePixels;
    Point heldAnchor;
    std::vector<CarriedSprite> sprites; // one per companion, or none

    bool IsSelected(const CPiece& piece) const { return colours.test(piece.wColor & 0x7fff); }
    void Set(const CPiece& piece, bool on) { colours.set(piece.wColor & 0x7fff, on); }
};

} // namespace qm::puzzle
