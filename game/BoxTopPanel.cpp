#include "game/BoxTopPanel.h"

#include "game/WindowUtilities.h"
#include "game/session/BoxTop.h"

#include <QMouseEvent>
#include <QPainter>

namespace qm::game {

BoxTopPanel::BoxTopPanel(QWidget* parent) : SurfaceWidget(parent) { setObjectName(QStringLiteral("picBoxTop")); }

void BoxTopPanel::SetCursors(const QCursor& normal, const QCursor& dragging)
{
    m_normalCursor = normal;
    m_dragCursor = dragging;
    setCursor(m_normalCursor);
}

void BoxTopPanel::SetSizes(QSize panelSize, QSize pictureSize)
{
    // The album control draws a picture at its own size with a strip of
    // shadow to the right and below, as wide as the frame; the panel is
    // that area, scaled when the picture is larger than the panel.
    const QSize drawn = pictureSize + QSize(2, 2);
    resize(panelSize);
    SetBackingSize(drawn == panelSize ? QSize() : drawn);
}

void BoxTopPanel::PaintSurface(const QRect&) {}

void BoxTopPanel::ShowColour(const QColor& colour)
{
    m_plain = colour;
    update();
}

void BoxTopPanel::paintEvent(QPaintEvent* event)
{
    if (m_plain.isValid())
        QPainter(this).fillRect(rect(), m_plain);
    else
        SurfaceWidget::paintEvent(event);
    DrawFrame();
}

void BoxTopPanel::DrawFrame()
{
    // A raised frame: light along the top and left, black along the bottom
    // and right, and a shadow line just inside the bottom and right. The
    // light is the 3-D highlight of the style, not the selection colour.
    QPainter painter(this);
    const int w = width();
    const int h = height();
    painter.setPen(QPen(palette().color(QPalette::Light), 2));
    painter.drawLine(1, 1, w - 1, 1);
    painter.drawLine(1, 1, 1, h - 1);
    painter.setPen(QPen(Qt::black, 2));
    painter.drawLine(1, h - 1, w - 1, h - 1);
    painter.drawLine(w - 1, 1, w - 1, h - 1);
    painter.setPen(QPen(palette().color(QPalette::Shadow), 1));
    painter.drawLine(4, h - 5, w - 5, h - 5);
    painter.drawLine(w - 5, 4, w - 5, h - 5);
}

void BoxTopPanel::mousePressEvent(QMouseEvent* event)
{
    m_grab = event->position().toPoint();
    m_lastMouse = m_grab;
    m_dragging = event->button() == Qt::LeftButton;
    if (m_dragging)
        setCursor(m_dragCursor);
    emit pressed();
}

void BoxTopPanel::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint at = event->position().toPoint();
    if (at == m_lastMouse)
        return;
    m_lastMouse = at;
    emit dragged(at - m_grab);
}

void BoxTopPanel::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    setCursor(m_normalCursor);
    emit released(event->button() == Qt::RightButton);
}

void BoxTopPanel::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }

QSize BoxTopBounds(QSize inner) { return BoxTopBounds(inner, TwipsPerPixelX(), TwipsPerPixelY()); }

} // namespace qm::game
