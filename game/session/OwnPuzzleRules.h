// The rules of the player's own puzzles that need no picture: their sizes,
// their piece counts and the crop frame a photo starts with.
#pragma once
#include <QRect>
#include <QSize>

namespace qm {

enum class PuzzleSize { Standard, Large, Huge }; // 800 x 600, 1200 x 900, 1600 x 1200
QSize PixelsOf(PuzzleSize size);

inline constexpr int kMinOwnPieces = 12;
inline constexpr int kMaxOwnPieces = 1999; // the save file's limit
// An own puzzle of more pieces is poured with no piece over another, around
// the place where the picture will be built.
inline constexpr int kOwnPourApartAbove = 100;

// The largest frame of the puzzle's shape centred on a picture of `image` size.
QRect LargestCentredCrop(QSize image, QSize puzzle);

} // namespace qm
