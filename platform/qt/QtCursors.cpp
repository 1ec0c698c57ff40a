#include "platform/qt/QtCursors.h"

#include <QPainter>
#include <QPainterPath>

#include <map>

namespace qm {

namespace {

constexpr int kSize = 32;

// Every cursor is a white shape with a one-pixel black outline.
void DrawShape(QPainter& p, const QPainterPath& shape)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    p.drawPath(shape.simplified());
}

QPainterPath Finger(qreal x, qreal top, qreal width, qreal bottom)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(x, top, width, bottom - top), width / 2, width / 2);
    return path;
}

// A finger drawn as a round-ended bar from its base a to its tip b.
QPainterPath FingerLine(QPointF a, QPointF b, qreal width)
{
    QPainterPath line(a);
    line.lineTo(b);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    return stroker.createStroke(line);
}

QPainterPath Palm(qreal left, qreal top, qreal right, qreal bottom)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(left, top, right - left, bottom - top), 4, 4);
    return path;
}

// 253: an open hand, fingers spread, thumb out to the left.
QPainterPath OpenHand()
{
    QPainterPath hand = Palm(8, 14, 24, 28);
    hand = hand.united(Finger(8.5, 4, 3.5, 17));
    hand = hand.united(Finger(12.5, 2, 3.5, 17));
    hand = hand.united(Finger(16.5, 3, 3.5, 17));
    hand = hand.united(Finger(20.5, 6, 3.5, 18));
    QPainterPath thumb = Finger(0, 0, 3.5, 11);
    thumb.translate(3, 13);
    QTransform tilt;
    tilt.translate(5, 15).rotate(-45).translate(-5, -15);
    return hand.united(tilt.map(thumb));
}

// 261: a closed fist, the knuckles on top.
QPainterPath ClosedFist()
{
    QPainterPath hand = Palm(8, 12, 24, 27);
    for (int i = 0; i < 4; ++i)
        hand = hand.united(Finger(8.5 + 4 * i, 9, 3.5, 15));
    QPainterPath thumb = Finger(5, 14, 3.5, 22);
    return hand.united(thumb);
}

// 256: a hand pointing up with the index finger, the others folded.
QPainterPath PointingHand()
{
    QPainterPath hand = Palm(9, 13, 24, 28);
    hand = hand.united(Finger(10, 1, 4, 16));
    for (int i = 0; i < 3; ++i)
        hand = hand.united(Finger(14.5 + 3.2 * i, 11, 3.2, 16));
    return hand.united(Finger(6, 15, 3.5, 23));
}

// 257: thumb and index finger pinched together, the other fingers curled.
QPainterPath PinchingHand()
{
    QPainterPath hand = Palm(10, 14, 25, 28);
    for (int i = 0; i < 3; ++i)
        hand = hand.united(Finger(14.5 + 3.4 * i, 11, 3.4, 16));
    // The index finger reaches forward and down to meet the thumb's tip.
    hand = hand.united(FingerLine(QPointF(13, 15), QPointF(7, 5), 3.6));
    hand = hand.united(FingerLine(QPointF(7, 5), QPointF(4.5, 9), 3.4));
    return hand.united(FingerLine(QPointF(11, 22), QPointF(4.5, 11), 3.6));
}

// 265: an hourglass in its frame.
QPainterPath Hourglass()
{
    QPainterPath glass;
    glass.addRect(8, 3, 16, 3);
    glass.addRect(8, 26, 16, 3);
    QPolygonF body;
    body << QPointF(10, 6) << QPointF(22, 6) << QPointF(17, 16) << QPointF(22, 26) << QPointF(10, 26)
         << QPointF(15, 16);
    glass.addPolygon(body);
    glass.closeSubpath();
    return glass;
}

QPixmap Draw(const QPainterPath& shape)
{
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    DrawShape(painter, shape);
    return pixmap;
}

QPixmap DrawHourglass()
{
    QPixmap pixmap = Draw(Hourglass());
    // The sand: a heap below and a thin stream through the waist.
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    QPolygonF heap;
    heap << QPointF(12, 25) << QPointF(20, 25) << QPointF(16, 20);
    painter.drawPolygon(heap);
    painter.drawRect(QRectF(15.5, 15, 1, 6));
    return pixmap;
}

struct ProductCursor {
    QPixmap image;
    QPoint hotSpot;
};

const std::map<int, ProductCursor>& ProductCursors()
{
    static const std::map<int, ProductCursor> cursors = {
        { 253, { Draw(OpenHand()), QPoint(16, 16) } },
        { 256, { Draw(PointingHand()), QPoint(12, 1) } },
        { 257, { Draw(PinchingHand()), QPoint(6, 7) } },
        { 261, { Draw(ClosedFist()), QPoint(16, 16) } },
        { 265, { DrawHourglass(), QPoint(16, 16) } },
    };
    return cursors;
}

QCursor ProductCursorOf(int resource)
{
    const ProductCursor& c = ProductCursors().at(resource);
    return QCursor(c.image, c.hotSpot.x(), c.hotSpot.y());
}

} // namespace

QPixmap CursorImage(int resource)
{
    const auto& cursors = ProductCursors();
    auto it = cursors.find(resource);
    return it == cursors.end() ? QPixmap() : it->second.image;
}

QCursor CursorForRole(CursorRole role)
{
    switch (role) {
    case CursorRole::Idle:
        return Qt::ArrowCursor;
    case CursorRole::CanScroll:
    case CursorRole::Scrolling:
        return Qt::SizeAllCursor;
    case CursorRole::WillMove:
        return ProductCursorOf(253);
    case CursorRole::WillTurn:
        return ProductCursorOf(256);
    case CursorRole::Moving:
        return ProductCursorOf(261);
    case CursorRole::Turning:
        return ProductCursorOf(257);
    case CursorRole::PuttingDown:
        return ProductCursorOf(265);
    case CursorRole::Working:
        return Qt::BusyCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace qm
