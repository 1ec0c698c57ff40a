#include "puzzle/window/QvrPuzleWindow.h"
#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/QtInput.h"
#include "puzzle/PuzzleControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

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
    const ViewScale scale = m_site.Scale();
    QtDeviceContext dc(painter, invalid, scale);
    m_control->OnDraw(dc, scale.ToControl(RectOf(rect())), scale.ToControl(RectOf(invalid)));
}

void QvrPuzleWindow::resizeEvent(QResizeEvent*)
{
    if (m_control)
        m_control->OnSize();
}

void QvrPuzleWindow::mousePressEvent(QMouseEvent* event)
{
    if (m_control)
        SendButtonDown(*m_control, *event, ControlPoint(*event));
}

void QvrPuzleWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_control)
        SendButtonUp(*m_control, *event, ControlPoint(*event));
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
        m_control->OnLButtonDblClk(MouseKeyFlagsOf(*event), ControlPoint(*event));
    else if (event->button() == Qt::RightButton)
        m_control->OnRButtonDown(MouseKeyFlagsOf(*event), ControlPoint(*event));
}

void QvrPuzleWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (m_control)
        m_control->OnMouseMove(MouseKeyFlagsOf(*event), ControlPoint(*event));
}

// The pointer came over the window: the set-cursor request of the client
// area. (Qt shows the cursor set on the window wherever the pointer is over
// it, and the arrow elsewhere, so the control's own choice stands.)
void QvrPuzleWindow::enterEvent(QEnterEvent*)
{
    if (m_control)
        m_control->OnSetCursor(true);
}

// Escape, Ctrl+A and R select and arrange pieces; the control says which
// keys it used, the others go on to the parent.
void QvrPuzleWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_control && m_control->OnKeyDown(VirtualKeyOf(event->key()), KeyShiftOf(event->modifiers())))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

Point QvrPuzleWindow::ControlPoint(const QMouseEvent& event) const { return m_site.Scale().ToControl(PointOf(event)); }

// --- Zoom --------------------------------------------------------------------------------------

void QvrPuzleWindow::SetZoomPercent(int percent) { ZoomAround(percent, ShownCentre()); }

QPoint QvrPuzleWindow::ShownCentre() const
{
    const QRect shown = parentWidget() ? geometry().intersected(parentWidget()->rect()) : geometry();
    return shown.translated(-pos()).center();
}

void QvrPuzleWindow::ZoomAround(int percent, QPoint anchor)
{
    const ViewScale before = m_site.Scale();
    const ViewScale after(percent);
    if (after == before)
        return;
    const Point at { anchor.x(), anchor.y() };
    if (m_control) {
        // The control limits the scroll position to the table at its next
        // paint.
        const Point scroll = m_control->ScrollPosition();
        const Point table { before.ToControl(at).x + scroll.x, before.ToControl(at).y + scroll.y };
        m_control->SetScrollPosition(
            { std::max(0, table.x - after.ToControl(at).x), std::max(0, table.y - after.ToControl(at).y) });
    }
    m_site.SetScale(after);
    m_site.Refresh(nullptr);
    emit zoomPercentChanged(after.Percent());
}

int QvrPuzleWindow::FitPercent() const
{
    const QSize table = m_site.RequestedSize();
    const QSize room = parentWidget() ? parentWidget()->size() : size();
    if (table.isEmpty() || room.isEmpty())
        return 100;
    return std::min(room.width() * 100 / table.width(), room.height() * 100 / table.height());
}

int QvrPuzleWindow::NextStep(int percent, bool in)
{
    if (in) {
        const auto next = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), percent);
        return next != kZoomSteps.end() ? *next : percent;
    }
    const auto next = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), percent);
    return next != kZoomSteps.begin() ? *std::prev(next) : percent;
}

void QvrPuzleWindow::zoomIn() { SetZoomPercent(NextStep(ZoomPercent(), true)); }

void QvrPuzleWindow::zoomOut() { SetZoomPercent(NextStep(ZoomPercent(), false)); }

void QvrPuzleWindow::zoomToActualSize() { SetZoomPercent(100); }

void QvrPuzleWindow::zoomToFit() { SetZoomPercent(FitPercent()); }

// Ctrl+wheel zooms a step per notch (120 eighths of a degree; fine-grained
// wheels add up to a notch), keeping the table point under the pointer in
// place. Without Ctrl the wheel is not the table's.
void QvrPuzleWindow::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        m_wheelDelta = 0;
        event->ignore();
        return;
    }
    event->accept();
    m_wheelDelta += event->angleDelta().y();
    const QPoint at = event->position().toPoint();
    for (; m_wheelDelta >= 120; m_wheelDelta -= 120)
        ZoomAround(NextStep(ZoomPercent(), true), at);
    for (; m_wheelDelta <= -120; m_wheelDelta += 120)
        ZoomAround(NextStep(ZoomPercent(), false), at);
}

} // namespace qm::puzzle
