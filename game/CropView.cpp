/*
 * Shows a photo, a plain colour or a text, and lets mouse and keys change the crop frame over the
 * photo. The frame is kept in photo pixels; PhotoArea works out afresh where the photo lies, and
 * ToWidget and ToPhoto convert through it, so resizing the widget needs no update of the frame. A
 * press records the grip, the point and the frame, each move recomputes the frame from that
 * record, and the release drops the grip.
 */
#include "game/CropView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <cmath>

namespace qm::game {

namespace {

constexpr int kMargin = 6;         // around the photo, so the handles stay inside the widget
constexpr int kKeyStepPercent = 1; // of the photo's width per arrow key
constexpr int kResizePercent = 10; // per plus or minus

QSizeF Fitted(QSizeF size, QSizeF into) { return size.scaled(into, Qt::KeepAspectRatio); }

} // namespace

CropView::CropView(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, moves would arrive only while a button is down and the cursor could not
    // change over the handles.
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void CropView::ShowPhoto(const QImage& preview, QSize photoSize, QSize shape)
{
    m_preview = preview;
    m_text.clear();
    m_frame = CropFrame(photoSize, shape);
    // A new photo drops a drag in progress, whose start point and frame belong to the photo
    // before.
    m_grip = Grip::None;
    setCursor(Qt::ArrowCursor);
    update();
}

void CropView::ShowColour(const QColor& colour)
{
    // A null preview makes HasPhoto false, which switches off the frame, the grips and the keys
    // together.
    m_preview = QImage();
    m_colour = colour;
    m_text.clear();
    m_frame = CropFrame();
    update();
}

void CropView::ShowNothing(const QString& text)
{
    m_preview = QImage();
    // The invalid colour is what makes paintEvent fall through to the text.
    m_colour = QColor();
    m_text = text;
    m_frame = CropFrame();
    update();
}

// The photo is fitted inside the margins and centred. In a 360 x 270 widget the inside is 348 x
// 258, so a 4000 x 3000 photo takes 344 x 258 with its top left at (8, 6). A plain colour is shown
// as a 4:3 area. An empty photo size or a widget smaller than its margins gives an empty area.
QRectF CropView::PhotoArea() const
{
    const QRectF inside = QRectF(rect()).adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const QSizeF source = HasPhoto() ? QSizeF(m_frame.Photo()) : QSizeF(4, 3);
    if (source.isEmpty() || inside.isEmpty())
        return {};
    const QSizeF size = Fitted(source, inside.size());
    return { inside.center() - QPointF(size.width() / 2, size.height() / 2), size };
}

QPointF CropView::ToWidget(QPointF photoPoint) const
{
    const QRectF area = PhotoArea();
    // One scale serves both axes because the area keeps the photo's proportions. The max avoids a
    // division by zero when there is no photo.
    const double scale = area.width() / std::max(1, m_frame.Photo().width());
    return area.topLeft() + photoPoint * scale;
}

// The reverse of ToWidget, rounded to whole photo pixels. With 4000 photo pixels shown across 344,
// the widget point (180, 135) gives (2000, 1500), and one widget pixel is about 12 photo pixels.
// Points outside the photo are not clamped.
QPoint CropView::ToPhoto(QPointF widgetPoint) const
{
    const QRectF area = PhotoArea();
    const double scale = std::max(1, m_frame.Photo().width()) / std::max(1.0, area.width());
    const QPointF p = (widgetPoint - area.topLeft()) * scale;
    return { static_cast<int>(std::lround(p.x())), static_cast<int>(std::lround(p.y())) };
}

QRectF CropView::FrameArea() const
{
    const QRect frame = m_frame.Rect();
    // The far corner is left plus width, as QRect::right() and bottom() lie one pixel short of the
    // edge.
    return { ToWidget(frame.topLeft()), ToWidget(QPointF(frame.left() + frame.width(), frame.top() + frame.height())) };
}

// --- Painting ---------------------------------------------------------------------

void CropView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    const QRectF area = PhotoArea();
    if (HasPhoto()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(area, m_preview);
        const QRectF frame = FrameArea();
        // The path's default odd-even rule leaves out what both rectangles cover, so only the
        // photo outside the frame is dimmed.
        QPainterPath outside;
        outside.addRect(area);
        outside.addRect(frame);
        painter.fillPath(outside, QColor(0, 0, 0, 150));
        // The wide dark line under the thin white one keeps the frame visible on light and dark
        // photos.
        painter.setPen(QPen(QColor(0, 0, 0, 160), 3));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(frame);
        for (const QPointF corner : { frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight() }) {
            const QRectF handle(corner - QPointF(kHandle / 2.0, kHandle / 2.0), QSizeF(kHandle, kHandle));
            painter.fillRect(handle, Qt::white);
            painter.setPen(QPen(Qt::black, 1));
            painter.drawRect(handle);
        }
    } else if (m_colour.isValid()) {
        painter.fillRect(area, m_colour);
        painter.setPen(palette().color(QPalette::Shadow));
        painter.drawRect(area);
    } else {
        painter.setPen(palette().color(QPalette::BrightText));
        painter.drawText(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin), Qt::AlignCenter | Qt::TextWordWrap,
                         m_text);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

// --- Mouse ------------------------------------------------------------------------------

CropView::Grip CropView::GripAt(QPointF point) const
{
    if (!HasPhoto() || m_frame.IsEmpty())
        return Grip::None;
    const QRectF frame = FrameArea();
    const auto near = [point](QPointF corner) {
        // The grip reaches kHandle to each side of the corner, twice as far as the drawn square,
        // so handles are easier to catch. Corners are tried before the inside, otherwise their
        // inner half would only move the frame.
        return std::abs(point.x() - corner.x()) <= kHandle && std::abs(point.y() - corner.y()) <= kHandle;
    };
    if (near(frame.topLeft()))
        return Grip::TopLeft;
    if (near(frame.topRight()))
        return Grip::TopRight;
    if (near(frame.bottomLeft()))
        return Grip::BottomLeft;
    if (near(frame.bottomRight()))
        return Grip::BottomRight;
    return frame.contains(point) ? Grip::Move : Grip::None;
}

void CropView::UpdateCursor(QPointF point)
{
    // During a drag the held grip decides, so the cursor keeps its shape when the pointer leaves
    // the handle.
    switch (m_grip == Grip::None ? GripAt(point) : m_grip) {
    case Grip::Move:
        setCursor(Qt::SizeAllCursor);
        break;
    case Grip::TopLeft:
    case Grip::BottomRight:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case Grip::TopRight:
    case Grip::BottomLeft:
        setCursor(Qt::SizeBDiagCursor);
        break;
    default:
        setCursor(Qt::ArrowCursor);
        break;
    }
}

void CropView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_grip = GripAt(event->position());
    m_pressedAt = ToPhoto(event->position());
    m_frameAtPress = m_frame;
}

void CropView::mouseMoveEvent(QMouseEvent* event)
{
    UpdateCursor(event->position());
    if (m_grip == Grip::None || !(event->buttons() & Qt::LeftButton))
        return;
    // Every step starts from the frame as it was pressed, so that rounding
    // does not creep and a frame pushed against an edge comes back with the
    // pointer.
    m_frame = m_frameAtPress;
    // Both points are rounded to photo pixels before the subtraction, so the step is in the unit
    // the frame uses.
    const QPoint by = ToPhoto(event->position()) - m_pressedAt;
    const QRect r = m_frameAtPress.Rect();
    // DragCorner gets the corner's old place plus the step, not the pointer itself, so a corner
    // caught off its centre does not jump.
    const QPoint farEdge(r.left() + r.width(), r.top() + r.height());
    switch (m_grip) {
    case Grip::Move:
        m_frame.MoveBy(by);
        break;
    case Grip::TopLeft:
        m_frame.DragCorner(CropFrame::Corner::TopLeft, r.topLeft() + by);
        break;
    case Grip::TopRight:
        m_frame.DragCorner(CropFrame::Corner::TopRight, QPoint(farEdge.x(), r.top()) + by);
        break;
    case Grip::BottomLeft:
        m_frame.DragCorner(CropFrame::Corner::BottomLeft, QPoint(r.left(), farEdge.y()) + by);
        break;
    case Grip::BottomRight:
        m_frame.DragCorner(CropFrame::Corner::BottomRight, farEdge + by);
        break;
    case Grip::None:
        break;
    }
    update();
}

void CropView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_grip = Grip::None;
    UpdateCursor(event->position());
}

// --- Keys ---------------------------------------------------------------------------------

void CropView::keyPressEvent(QKeyEvent* event)
{
    if (!HasPhoto()) {
        QWidget::keyPressEvent(event);
        return;
    }
    // One percent of the photo's width, at least one pixel, and ten times that with Shift: 4000
    // wide gives 40 or 400, 50 wide gives 1 or 10.
    const int step = std::max(1, m_frame.Photo().width() * kKeyStepPercent / 100)
        * ((event->modifiers() & Qt::ShiftModifier) ? 10 : 1);
    const int width = m_frame.Rect().width();
    switch (event->key()) {
    case Qt::Key_Left:
        m_frame.MoveBy({ -step, 0 });
        break;
    case Qt::Key_Right:
        m_frame.MoveBy({ step, 0 });
        break;
    case Qt::Key_Up:
        m_frame.MoveBy({ 0, -step });
        break;
    case Qt::Key_Down:
        m_frame.MoveBy({ 0, step });
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // A frame 800 wide grows to 880 or shrinks to 720. The max keeps a frame under 10 wide
        // changing, as its ten percent rounds down to 0.
        m_frame.ResizeAboutCentre(width + std::max(1, width * kResizePercent / 100));
        break;
    case Qt::Key_Minus:
        m_frame.ResizeAboutCentre(width - std::max(1, width * kResizePercent / 100));
        break;
    case Qt::Key_Home:
        m_frame.Reset();
        break;
    default:
        // Other keys go to the base class, so the parent can still use them.
        QWidget::keyPressEvent(event);
        return;
    }
    update();
}

} // namespace qm::game
