// The rotating masked rasteriser: draws one piece from a full-size picture
// through the die, turned about its anchor and mirrored when face down,
// straight into a destination DIB. Nothing rotated is ever stored.
#pragma once
#include "platform/Geometry.h"
#include "render/Render.h"
#include <cstdint>

namespace qm {

// Draws the pixels of `rcDie` whose die value is `pieceColour`, copied from
// `source` (or painted in `fillColour` when that is not 0; its low byte on
// 8-bit pictures), with the anchor corner at `anchor` and the piece turned by
// `angle` degrees clockwise. Only pixels inside `clip` and inside the
// destination are written. When `track` is non-zero, `*out` receives the
// bounds of every pixel that passed the mask, clipped away or not, or
// (9999, 9999, -9998, -9998) when none did.
//
// Nothing is drawn and `*out` is left alone unless the die is a 16-bit
// picture of the source's size, source and destination share 8 or 16 bits
// per pixel, all three are bottom-up, and `rcDie` is a non-empty part of the
// die; the result says whether the pictures passed those checks.
bool RotateBlit(const DibRecord& source, const DibRecord& die, const Rect& rcDie, uint16_t pieceColour,
                DibRecord& destination, Point anchor, double angle, const Rect& clip, Rect* out, int32_t faceUp,
                int32_t track, uint16_t fillColour);

// The slow implementation that the fast one must match pixel for pixel: the
// same walk, one pixel at a time, every address computed from coordinates.
bool RotateBlitReference(const DibRecord& source, const DibRecord& die, const Rect& rcDie, uint16_t pieceColour,
                         DibRecord& destination, Point anchor, double angle, const Rect& clip, Rect* out,
                         int32_t faceUp, int32_t track, uint16_t fillColour);

// Which implementation RotateBlit runs. The reference is there to hunt a
// suspected fault in the fast spans; the environment variable
// QUILTMARK_REFERENCE_BLIT=1 selects it from the start.
enum class BlitPath { Fast, Reference };
void SetBlitPath(BlitPath path);
BlitPath GetBlitPath();

} // namespace qm
