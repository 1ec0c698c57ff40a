// A piece turned by a right angle onto a 16-bit table, drawn in square
// blocks. Internal to diecut/.
#pragma once
#include "diecut/RotateBlitSetup.h"

namespace qm::blit {

// True when every scan line is one whole table column (the top edge
// straight down or up) and the lines are neighbouring columns, one die row
// each (the left edge straight across): 90 and 270 degrees. Then no two
// lines share a pixel and the order of the writes does not matter.
bool ScanLinesAreColumns(const BlitSetup& s);

// Draws such a piece, the whole of it inside the clip, with the same
// pixels as the scan lines: the piece pixels of the die rectangle, copied
// from the source or painted in `fill` when that is not 0.
void DrawColumnBlocks(const BlitSetup& s, const Rect& rcDie, uint16_t colour, uint16_t fill);

} // namespace qm::blit
