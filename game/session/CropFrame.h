// The crop frame over a photo: the part of the photo that becomes the
// puzzle, in the photo's own pixels. The frame has the puzzle's shape, lies
// wholly inside the photo and is never smaller than a minimum; it starts as
// the largest centred frame. The player moves it and drags its corners; a
// corner drag keeps the opposite corner where it is.
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

namespace qm::game {

class CropFrame {
public:
    enum class Corner { TopLeft, TopRight, BottomLeft, BottomRight };

    CropFrame() = default;
    // The largest centred frame of `shape` (the puzzle's size) on `photo`.
    CropFrame(QSize photo, QSize shape);

    QRect Rect() const { return m_rect; }
    QSize Photo() const { return m_photo; }
    bool IsEmpty() const { return m_rect.isEmpty(); }
    // The narrowest the frame may get: a tenth of the largest frame, at
    // least kMinimumWidth pixels (or the widest frame on a tiny photo).
    int MinimumWidth() const;
    // The widest frame of the shape that fits the photo.
    int MaximumWidth() const { return m_maximumWidth; }

    // Moves the frame by `delta` photo pixels; it stops at the photo's edges.
    void MoveBy(QPoint delta);
    // The corner follows `to` (photo pixels, the corner's outer edge), the
    // opposite corner stays; the frame keeps its shape, stays inside and
    // keeps its minimum.
    void DragCorner(Corner corner, QPoint to);
    // Grows or shrinks the frame about its centre to `width` (within the
    // minimum and the largest frame), then moves it back inside if needed.
    void ResizeAboutCentre(int width);
    // Back to the largest centred frame.
    void Reset() { m_rect = m_largest; }

    static constexpr int kMinimumWidth = 32;

private:
    int HeightFor(int width) const;
    // The widest frame of the shape that fits `room` pixels across and down.
    int WidthWithin(int roomAcross, int roomDown) const;
    void PlaceInside();

    QSize m_photo;
    QSize m_shape;
    QRect m_largest;
    int m_maximumWidth = 0;
    QRect m_rect;
};

} // namespace qm::game
