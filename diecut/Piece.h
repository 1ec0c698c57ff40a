// One piece on the table, or one group of pieces that have been joined.
#pragma once
#include "platform/Geometry.h"
#include <cstdint>

namespace qm {

inline constexpr uint16_t kFrameColour = 0x7fff;

struct CPiece {
    CPiece* pNext = nullptr; // one step toward the bottom of the pile (the last one's is the sentinel)
    CPiece* pPrev = nullptr; // one step toward the top
    Rect rcDie;              // bounding rectangle of the piece's pixels in the die
    Rect rcTable;            // bounding rectangle as last drawn on the table, edge included
    Point ptAnchor;          // table position of the top-left (face up) or top-right (face down) corner of rcDie
    int32_t nAngle = 0;      // whole degrees clockwise about the anchor, 0 to 360
    uint16_t wColor = 0;     // die colour of the piece's pixels; kFrameColour for the frame
    int32_t bFaceUp = 1;     // 1: front picture visible; 0: back visible, shape mirrored
    int32_t bFetched = 0;    // belongs to the puzzle control
};

} // namespace qm
