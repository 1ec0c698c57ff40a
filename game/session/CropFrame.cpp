/*
 * Keeps a crop rectangle of a fixed shape within a photo, in whole pixels. Construction fixes the
 * shape and the widest frame that fits. A drag or resize then settles a width between the limits
 * and derives the height from it, so rounding errors do not build up over successive edits. Moves
 * and resizes end by pushing the frame back inside, while a corner drag limits the width by the
 * room beyond the fixed corner.
 */
#include "game/session/CropFrame.h"

#include "game/session/OwnPuzzleRules.h"

#include <algorithm>
#include <cstdint>

namespace qm::game {

CropFrame::CropFrame(QSize photo, QSize shape) : m_photo(photo), m_shape(shape)
{
    if (photo.isEmpty() || shape.isEmpty())
        return;
    m_largest = LargestCentredCrop(photo, shape);
    m_maximumWidth = WidthWithin(photo.width(), photo.height());
    m_rect = m_largest;
}

// Rounds half up in 64 bits, so large photos do not overflow. With shape 800 x 600, width 33 gives
// 40400 / 1600 = 25, where the exact height is 24.75.
int CropFrame::HeightFor(int width) const
{
    const int64_t across = m_shape.width(), down = m_shape.height();
    return static_cast<int>((2 * int64_t(width) * down + across) / (2 * across));
}

int CropFrame::WidthWithin(int roomAcross, int roomDown) const
{
    // The extra 1 covers widths that fit only because HeightFor rounds down. With shape 800 x 600
    // and 101 pixels down, the division gives 134, yet 135 also has height 101. The loop below
    // takes back a width that proves too tall.
    int width =
        static_cast<int>(std::min<int64_t>(roomAcross, int64_t(roomDown) * m_shape.width() / m_shape.height() + 1));
    while (width > 0 && HeightFor(width) > roomDown)
        --width;
    return width;
}

// Capped by MaximumWidth so that the lower bound given to std::clamp never passes the upper one: a
// maximum of 200 gives 32, a maximum of 20 gives 20.
int CropFrame::MinimumWidth() const { return std::min(MaximumWidth(), std::max(kMinimumWidth, MaximumWidth() / 10)); }

void CropFrame::MoveBy(QPoint delta)
{
    if (IsEmpty())
        return;
    m_rect.translate(delta);
    PlaceInside();
}

void CropFrame::PlaceInside()
{
    m_rect.moveLeft(std::clamp(m_rect.left(), 0, m_photo.width() - m_rect.width()));
    m_rect.moveTop(std::clamp(m_rect.top(), 0, m_photo.height() - m_rect.height()));
}

void CropFrame::DragCorner(Corner corner, QPoint to)
{
    if (IsEmpty())
        return;
    const bool leftward = corner == Corner::TopLeft || corner == Corner::BottomLeft;
    const bool upward = corner == Corner::TopLeft || corner == Corner::TopRight;
    // The opposite corner, as the outer edges of the frame.
    const int anchorX = leftward ? m_rect.left() + m_rect.width() : m_rect.left();
    const int anchorY = upward ? m_rect.top() + m_rect.height() : m_rect.top();
    // A pointer dragged past the fixed corner counts as 0, so the frame shrinks to its minimum
    // instead of flipping over.
    const int across = std::max(0, leftward ? anchorX - to.x() : to.x() - anchorX);
    const int down = std::max(0, upward ? anchorY - to.y() : to.y() - anchorY);
    // The frame follows whichever way the pointer pulls it further.
    const int acrossForDown =
        static_cast<int>((2 * int64_t(down) * m_shape.width() + m_shape.height()) / (2 * int64_t(m_shape.height())));
    // The room from the fixed corner to the photo's edges is never below the
    // frame's present size, so never below the minimum.
    const int room =
        WidthWithin(leftward ? anchorX : m_photo.width() - anchorX, upward ? anchorY : m_photo.height() - anchorY);
    const int width = std::clamp(std::max(across, acrossForDown), MinimumWidth(), room);
    const int height = HeightFor(width);
    m_rect = QRect(leftward ? anchorX - width : anchorX, upward ? anchorY - height : anchorY, width, height);
}

void CropFrame::ResizeAboutCentre(int width)
{
    if (IsEmpty())
        return;
    width = std::clamp(width, MinimumWidth(), MaximumWidth());
    const int height = HeightFor(width);
    // Twice the centre, so that odd sizes do not drift.
    const int centreX2 = 2 * m_rect.left() + m_rect.width();
    const int centreY2 = 2 * m_rect.top() + m_rect.height();
    m_rect = QRect((centreX2 - width) / 2, (centreY2 - height) / 2, width, height);
    PlaceInside();
}

} // namespace qm::game
