#include "game/session/OwnPuzzleRules.h"

namespace qm {

QSize PixelsOf(PuzzleSize size)
{
    switch (size) {
    case PuzzleSize::Large:
        return { 1200, 900 };
    case PuzzleSize::Huge:
        return { 1600, 1200 };
    case PuzzleSize::Standard:
        break;
    }
    return { 800, 600 };
}

QRect LargestCentredCrop(QSize image, QSize puzzle)
{
    if (image.isEmpty() || puzzle.isEmpty())
        return {};
    // The widest frame of the puzzle's shape that fits: full width or full height.
    const QSize frame = puzzle.scaled(image, Qt::KeepAspectRatio);
    return { QPoint((image.width() - frame.width()) / 2, (image.height() - frame.height()) / 2), frame };
}

} // namespace qm
