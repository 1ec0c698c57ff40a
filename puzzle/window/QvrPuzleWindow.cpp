#include "puzzle/window/QvrPuzleWindow.h"
#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/QtInput.h"
#include "puzzle/PuzzleControl.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace qm::puzzle {

namespace {

Rect RectOf(const QRect& r) { return { r.left(), r.top(), r.right() + 1, r.bottom() + 1 }; }

} // namespace

QvrPuzleWindow::QvrPuzleWindow(CQvrPuzleCtrl& control, QWidget* parent) : QWidget(parent), m_control(&control)
{
    // Every paint covers its area from the scene (or grey): nothing is
    // erased first, and the parent need not paint under the table.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Hovering shows whether a press will move or turn a piece.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    m_site.onTimer = [this](uint32_t id) {
        if (m_control)
            m_control->OnTimer(id);
    };
    m_site.onDisplayChange = [this](int32_t bitsPerPixel, int32_t packedSize) {
        if (m_control)
            m_control->OnDisplayChange(bitsPerPixel, packedSize);
    };
    control.SetSite(&m_site);
}

QvrPuzleWindow::~QvrPuzleWindow()
{
    m_site.onTimer = nullptr;
    m_site.onDisplayChange = nullptr;
    if (m_control)
        m_control->SetSite(nullptr);
}

// A paint the control asked for (Refresh) is a plain paint. Any other one
// comes from the system, because the window was shown, resized or
// uncovered; there the control first gets its erase-background message,
// which erases nothing and schedules a full repaint half a second later.
void QvrPuzleWindow::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect invalid = event->rect();
    if (!m_control) {
        painter.fillRect(invalid, QColor(128, 128, 128));
        return;
    }
    if (!m_site.IsRefreshing())
        m_control->OnEraseBackground();
    QtDeviceContext dc(painter, invalid);
    m_control->OnDraw(dc, RectOf(rect()), RectOf(invalid));
}

void QvrPuzleWindow::resizeEvent(QResizeEvent*)
{
    if (m_control)
        m_control->OnSize();
}

void QvrPuzleWindow::mousePressEvent(QMouseEvent* event)
{
    if (m_control)
        SendButtonDown(*m_control, *event);
}

void QvrPuzleWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_control)
        SendButtonUp(*m_control, *event);
}

// Qt delivers a double click as press, release, double click, release: the
// double click stands where the second press would be, as a Win32
// double-click message does. The control answers only the left one; a right
// double click is its second right press, which does nothing itself (the
// release that follows turns the piece over again).
void QvrPuzleWindow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!m_control)
        return;
    if (event->button() == Qt::LeftButton)
        m_control->OnLButtonDblClk(MouseKeyFlagsOf(*event), PointOf(*event));
    else if (event->button() == Qt::RightButton)
        m_control->OnRButtonDown(MouseKeyFlagsOf(*event), PointOf(*event));
}

void QvrPuzleWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_control)
        m_control->OnMouseMove(MouseKeyFlagsOf(*event), PointOf(*event));
}

// The pointer came over the window: the set-cursor request of the client
// area. (Qt shows the cursor set on the window wherever the pointer is over
// it, and the arrow elsewhere, so the control's own choice stands.)
void QvrPuzleWindow::enterEvent(QEnterEvent*)
{
    if (m_control)
        m_control->OnSetCursor(true);
}

} // namespace qm::puzzle
