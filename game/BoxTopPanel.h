// picBoxTop, the box-top panel: a drawable surface that the album control
// draws the puzzle's picture into through the panel's handle, with a raised
// frame on top, and that reports the mouse so the main window can drag it
// and turn it over.
#pragma once
#include "platform/qt/SurfaceWidget.h"

#include <QColor>
#include <QCursor>
#include <QPoint>

namespace qm::game {

class BoxTopPanel : public SurfaceWidget {
    Q_OBJECT
public:
    explicit BoxTopPanel(QWidget* parent = nullptr);

    QPoint GrabOffset() const { return m_grab; }
    bool Dragging() const { return m_dragging; }
    void SetCursors(const QCursor& normal, const QCursor& dragging);
    // Shows the panel at panelSize with the album's pictures of pictureSize
    // drawn into it; larger pictures are shown whole, scaled to the panel.
    void SetSizes(QSize panelSize, QSize pictureSize);
    // Shows a plain colour in place of the drawn picture; an invalid colour
    // shows the picture again.
    void ShowColour(const QColor& colour);
    QColor ShownColour() const { return m_plain; }

signals:
    void pressed();
    // The panel should move by this much (mouse position less grab offset).
    void dragged(QPoint moveBy);
    void released(bool rightButton);
    void doubleClicked();

protected:
    void PaintSurface(const QRect& dirty) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void DrawFrame();

    QPoint m_grab;
    QPoint m_lastMouse;
    bool m_dragging = false;
    QCursor m_normalCursor;
    QCursor m_dragCursor;
    QColor m_plain;
};

// The table's bounds W x H for a main window whose client area is inner, on this screen.
QSize BoxTopBounds(QSize inner);

} // namespace qm::game
