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
    m_pointer = event->position().toPoint();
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
    m_pointer = event->position().toPoint();
    if (m_control)
        m_control->OnMouseMove(MouseKeyFlagsOf(*event), ControlPoint(*event));
}

// The pointer came over the window: the set-cursor request of the client
// area. (Qt shows the cursor set on the window wherever the pointer is over
// it, and the arrow elsewhere, so the control's own choice stands.)
void QvrPuzleWindow::enterEvent(QEnterEvent* event)
{
    m_pointer = event->position().toPoint();
    if (m_control)
        m_control->OnSetCursor(true);
}

void QvrPuzleWindow::leaveEvent(QEvent*) { m_pointer.reset(); }

// Q and E turn the piece under the pointer; Escape, Ctrl+A and R select and
// arrange pieces (the control says which keys it used); the others go on to
// the parent.
void QvrPuzleWindow::keyPressEvent(QKeyEvent* event)
{
    if (m_control
        && (TurnKeyPressed(*event) || m_control->OnKeyDown(VirtualKeyOf(event->key()), KeyShiftOf(event->modifiers()))))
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

int QvrPuzleWindow::PictureStep(QSize picture, QSize room)
{
    for (auto step = kZoomSteps.rbegin(); step != kZoomSteps.rend(); ++step) {
        const ViewScale scale(*step);
        if (*step <= 100 && scale.ToWindow(picture.width()) <= room.width()
            && scale.ToWindow(picture.height()) <= room.height())
            return *step;
    }
    return kZoomSteps.front();
}

void QvrPuzleWindow::zoomToPicture()
{
    if (!m_control || !m_control->IsLoaded())
        return;
    // The picture lies centred on the table.
    const Point home = m_control->HomeOffset();
    const QSize table = m_site.RequestedSize();
    const QSize picture(table.width() - 2 * home.x, table.height() - 2 * home.y);
    // The room is what the parent can show, whatever size the window has at
    // the zoom it had.
    const QSize room = parentWidget() ? parentWidget()->size() - QSize(pos().x(), pos().y()) : size();
    if (picture.isEmpty() || room.isEmpty())
        return;
    const ViewScale scale(PictureStep(picture, room));
    m_site.SetScale(scale);
    // The picture's centre under the middle of what the parent shows now;
    // the control keeps the scroll position inside the table when it paints.
    const QRect shown =
        (parentWidget() ? geometry().intersected(parentWidget()->rect()) : geometry()).translated(-pos());
    const Point atMiddle =
        scale.ToControl(Point { shown.left() + shown.width() / 2, shown.top() + shown.height() / 2 });
    m_control->SetScrollPosition({ std::max(0, home.x + picture.width() / 2 - atMiddle.x),
                                   std::max(0, home.y + picture.height() / 2 - atMiddle.y) });
    m_site.Refresh(nullptr);
    emit zoomPercentChanged(scale.Percent());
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
// place. Without Ctrl the wheel turns the piece in hand, and without a
// piece in hand it is not the table's.
void QvrPuzleWindow::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        m_wheelDelta = 0;
        if (TurnWheel(*event))
            event->accept();
        else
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

// --- Turning pieces ----------------------------------------------------------------------------

// A notch away from the player turns clockwise. Shift turns by the fine
// step; some systems then report the wheel on the horizontal axis.
bool QvrPuzleWindow::TurnWheel(QWheelEvent& event)
{
    if (!m_control || !m_control->IsHolding()) {
        m_turnDelta = 0;
        return false;
    }
    const QPoint delta = event.angleDelta();
    m_turnDelta += delta.y() != 0 ? delta.y() : delta.x();
    const int notches = m_turnDelta / 120;
    m_turnDelta -= notches * 120;
    const bool fine = event.modifiers() & Qt::ShiftModifier;
    const QPoint pointer = event.position().toPoint();
    const Point at = m_site.Scale().ToControl(Point { pointer.x(), pointer.y() });
    if (notches != 0)
        m_control->OnTurnWheel(notches, fine, at);
    return true;
}

bool QvrPuzleWindow::TurnKeyPressed(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers others = event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    const int key = event.key();
    if (others != Qt::NoModifier || (key != kTurnLeftKey && key != kTurnRightKey) || !m_pointer)
        return false;
    const bool fine = event.modifiers() & Qt::ShiftModifier;
    const Point at = m_site.Scale().ToControl(Point { m_pointer->x(), m_pointer->y() });
    m_control->OnTurnKey(key == kTurnRightKey ? 1 : -1, fine, at);
    return true;
}

} // namespace qm::puzzle
