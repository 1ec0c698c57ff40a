// A photo scaled to fit the widget with the crop frame over it: the part
// outside the frame is dimmed, the frame has a handle at each corner. Drag
// inside the frame to move it, drag a handle to resize it; with the focus
// the arrow keys move it and plus and minus grow and shrink it. A plain
// colour is shown as such, without a frame.
#pragma once
#include "game/session/CropFrame.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <optional>

namespace qm::game {

class CropView : public QWidget {
    Q_OBJECT
public:
    explicit CropView(QWidget* parent = nullptr);

    // `preview` may be smaller than the photo (`photoSize` pixels): the frame
    // works in the photo's own pixels. `shape` is the puzzle's size.
    void ShowPhoto(const QImage& preview, QSize photoSize, QSize shape);
    void ShowColour(const QColor& colour);
    void ShowNothing(const QString& text);

    const CropFrame& Frame() const { return m_frame; }
    CropFrame& Frame() { return m_frame; }
    bool HasPhoto() const { return !m_preview.isNull(); }
    // Where the photo lies in the widget, and the mapping of photo pixels.
    QRectF PhotoArea() const;
    QPointF ToWidget(QPointF photoPoint) const;
    QPoint ToPhoto(QPointF widgetPoint) const;
    QRectF FrameArea() const;

    QSize sizeHint() const override { return { 360, 270 }; }
    QSize minimumSizeHint() const override { return { 240, 180 }; }

    static constexpr int kHandle = 10; // the side of a corner handle, in widget pixels

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Grip { None, Move, TopLeft, TopRight, BottomLeft, BottomRight };
    Grip GripAt(QPointF point) const;
    void UpdateCursor(QPointF point);

    QImage m_preview;
    QColor m_colour;
    QString m_text;
    CropFrame m_frame;
    Grip m_grip = Grip::None;
    // The press that began a drag, in photo pixels, and the frame then.
    QPoint m_pressedAt;
    CropFrame m_frameAtPress;
};

} // namespace qm::game
