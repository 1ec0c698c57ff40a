/*
 * Draws the interface pictures in code and returns them as a list of file names and images. Each
 * cursor goes through one helper that prepares a 32 x 32 canvas, a dark pen and a white brush,
 * runs a drawing callback and then records the hot spot. Hands are merged from a palm and tilted
 * fingers, while jigsaw shapes come from PieceOutline. The icon cuts a piece from a small quilt,
 * and the busy window combines a felt background with numbered frames of a turning piece.
 * UiPictures gathers them all.
 */
#include "Ui.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>
#include <cmath>
#include <functional>

#include "Jigsaw.h"
#include "Materials.h"
#include "Quilt.h"

namespace texgen {
namespace {

// --- Cursors ------------------------------------------------------------------
// Drawn on a 32 x 32 grid: white shapes with a dark outline, like the
// system's own cursors, so they show on every table colour.

const QColor kInk(24, 24, 24);

QImage Blank(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage has undefined pixels, so it must be cleared before painting on it.
    image.fill(Qt::transparent);
    return image;
}

QImage Cursor(const QPoint& hotSpot, const std::function<void(QPainter&)>& draw)
{
    QImage image = Blank(32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::white);
    // The callback may change pen and brush without restoring them, because the painter ends
    // straight after it.
    draw(p);
    p.end();
    // The text is set after painting has ended and travels with the image; a hot spot of (16, 18)
    // is stored as "16,18".
    image.setText("HotSpot", QString("%1,%2").arg(hotSpot.x()).arg(hotSpot.y()));
    return image;
}

// A finger as a rounded bar from its base upwards, tilted by `angle` degrees.
QPainterPath Finger(QPointF base, double length, double width, double angle)
{
    QPainterPath finger;
    // The bar reaches half its width below the base, so its lower round end is centred on the base
    // and sinks into the palm.
    finger.addRoundedRect(QRectF(-width / 2, -length, width, length + width / 2), width / 2, width / 2);
    QTransform t;
    // The bar is turned about its base first and then moved there, although the calls read the
    // other way round. Negative angles lean left: base (14, 17), length 12 and -28 degrees put the
    // tip near (8.4, 6.4).
    t.translate(base.x(), base.y());
    t.rotate(angle);
    return t.map(finger);
}

QPainterPath Palm(const QRectF& r)
{
    QPainterPath palm;
    palm.addRoundedRect(r, 5, 5);
    return palm;
}

QPainterPath OpenHand()
{
    // Uniting the parts leaves one silhouette, so the pen draws no lines where the fingers overlap
    // the palm.
    QPainterPath hand = Palm(QRectF(9, 14, 15, 14));
    hand = hand.united(Finger({ 11, 16 }, 10, 4.2, -8));
    hand = hand.united(Finger({ 15, 15 }, 12, 4.2, -2));
    hand = hand.united(Finger({ 19, 15 }, 11.5, 4.2, 4));
    hand = hand.united(Finger({ 23, 17 }, 9, 4.0, 12));
    hand = hand.united(Finger({ 10, 24 }, 9, 4.4, -58)); // thumb
    return hand;
}

QPainterPath Fist()
{
    QPainterPath hand = Palm(QRectF(8, 11, 17, 16));
    hand = hand.united(Finger({ 10, 21 }, 6, 4.6, -70)); // thumb across
    return hand;
}

QPainterPath PointingHand()
{
    QPainterPath hand = Palm(QRectF(9, 15, 15, 13));
    // The tip lands at (12.5, 2), beside the hot spot (12, 2) of the cursors using this hand;
    // moving the finger means moving that too.
    hand = hand.united(Finger({ 12.5, 17 }, 15, 4.4, 0)); // index finger up
    hand = hand.united(Finger({ 9.5, 24 }, 7, 4.4, -60)); // thumb
    return hand;
}

QPainterPath PinchingHand()
{
    QPainterPath hand = Palm(QRectF(11, 15, 14, 13));
    hand = hand.united(Finger({ 14, 17 }, 12, 4.2, -28)); // index finger, bent towards the thumb
    hand = hand.united(Finger({ 12, 25 }, 11, 4.4, -72)); // thumb, meeting it
    return hand;
}

void KnuckleLines(QPainter& p, double left, double top, double right)
{
    // From 8 to 25 the step is 4.25, giving lines at 12.25, 16.5 and 20.75. Stopping 1 short of
    // the right side keeps a fourth line off the edge.
    for (double x = left + (right - left) / 4; x < right - 1; x += (right - left) / 4)
        p.drawLine(QPointF(x, top), QPointF(x, top + 4));
}

QImage Hourglass()
{
    return Cursor({ 16, 16 }, [](QPainter& p) {
        p.setBrush(QColor(196, 148, 84));
        p.drawRect(QRectF(8, 4, 16, 3));
        p.drawRect(QRectF(8, 25, 16, 3));
        QPainterPath glass;
        glass.moveTo(10, 7);
        glass.lineTo(22, 7);
        // The curves narrow the glass to a waist 2 units wide, from x = 15 to 17 at y = 16, and
        // mirror each other on the way back up.
        glass.cubicTo(22, 12, 17, 14, 17, 16);
        glass.cubicTo(17, 18, 22, 20, 22, 25);
        glass.lineTo(10, 25);
        glass.cubicTo(10, 20, 15, 18, 15, 16);
        glass.cubicTo(15, 14, 10, 12, 10, 7);
        p.setBrush(QColor(235, 245, 255));
        p.drawPath(glass);
        // The sand is filled without a pen so that no dark outline separates it from the glass.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(214, 168, 72));
        p.drawPolygon(QPolygonF { QPointF(12, 10), QPointF(20, 10), QPointF(16, 15) });
        p.drawPolygon(QPolygonF { QPointF(11.5, 24), QPointF(20.5, 24), QPointF(16, 20) });
    });
}

// A small jigsaw piece for the cursors that carry one.
void SmallPiece(QPainter& p, const QRectF& cell, const QColor& colour)
{
    p.save();
    p.setBrush(colour);
    // The outline uses the pen that Cursor set; only the brush is changed, and the restore gives
    // it back to the caller.
    p.drawPath(PieceOutline(cell, { 1, -1, 1, -1 }));
    p.restore();
}

// The arrow of the system cursor, tip at (1, 1).
void Arrow(QPainter& p)
{
    // The tip must stay on the hot spot (1, 1) that Cursors gives for this shape.
    p.drawPolygon(QPolygonF { QPointF(1, 1), QPointF(1, 17), QPointF(5, 13), QPointF(8, 20), QPointF(10.5, 19),
                              QPointF(7.5, 12.5), QPointF(12.5, 12.5) });
}

// Four arrow heads around a centre, the sign of moving something around.
void FourWay(QPainter& p, QPointF c, double reach)
{
    const std::array<double, 4> angles { 0, 90, 180, 270 };
    for (double a : angles) {
        p.save();
        p.translate(c);
        p.rotate(a);
        // One upward head is drawn and the painter turned for the others. With centre (16, 16) and
        // reach 15 the tips touch 1 and 31, just inside the 32-unit grid, and the heads end 10
        // units from the centre, leaving room for a picture there.
        p.drawPolygon(QPolygonF { QPointF(0, -reach), QPointF(4, -reach + 5), QPointF(-4, -reach + 5) });
        p.restore();
    }
}

QList<NamedImage> Cursors()
{
    const QColor piece(164, 38, 48);
    return {
        { "cursor253-open-hand.png", Cursor({ 16, 18 }, [](QPainter& p) { p.drawPath(OpenHand()); }) },
        { "cursor256-pointing-hand.png", Cursor({ 12, 2 }, [](QPainter& p) { p.drawPath(PointingHand()); }) },
        { "cursor257-pinching-hand.png", Cursor({ 8, 8 }, [](QPainter& p) { p.drawPath(PinchingHand()); }) },
        { "cursor258-turning-hand.png",
          Cursor({ 12, 2 },
                 [](QPainter& p) {
                     p.drawPath(PointingHand());
                     p.setBrush(Qt::NoBrush);
                     p.setPen(QPen(QColor(36, 56, 104), 2.0, Qt::SolidLine, Qt::RoundCap));
                     // Qt counts arc angles in sixteenths of a degree, anticlockwise from three
                     // o'clock. The arc starts at 200 degrees on the left and sweeps 250 through
                     // the bottom and right, ending at the top.
                     p.drawArc(QRectF(17, 1, 13, 13), 200 * 16, 250 * 16);
                 }) },
        { "cursor261-closed-fist.png",
          Cursor({ 16, 18 },
                 [](QPainter& p) {
                     p.drawPath(Fist());
                     KnuckleLines(p, 8, 11, 25);
                 }) },
        { "cursor264-move-piece.png",
          Cursor({ 16, 16 },
                 [piece](QPainter& p) {
                     FourWay(p, { 16, 16 }, 15);
                     SmallPiece(p, QRectF(11, 11, 10, 10), piece);
                 }) },
        { "cursor265-hourglass.png", Hourglass() },
        { "cursor266-arrow-piece.png",
          Cursor({ 1, 1 },
                 [piece](QPainter& p) {
                     Arrow(p);
                     SmallPiece(p, QRectF(17, 17, 10, 10), piece);
                 }) },
        { "boxtop-hover.png", Cursor({ 16, 18 }, [](QPainter& p) { p.drawPath(OpenHand()); }) },
        { "boxtop-drag.png",
          Cursor({ 16, 16 },
                 [](QPainter& p) {
                     FourWay(p, { 16, 16 }, 15);
                     p.setBrush(QColor(214, 158, 46));
                     p.drawRect(QRectF(9, 11, 14, 10));
                 }) },
    };
}

// --- Icon -------------------------------------------------------------------

// A jigsaw piece cut from the quilt, on a transparent ground.
QImage Icon(int size)
{
    // The quilt has the same size and seed for each icon, so all sizes show the same patch of
    // fabric.
    const QImage quilt = QuiltBack(240, 240, 3);
    QImage image = Blank(size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The cell fills the middle 60%, leaving a fifth of the size on each side for the outline's
    // bulges and the shadow.
    const QRectF cell(size * 0.2, size * 0.2, size * 0.6, size * 0.6);
    const QPainterPath outline = PieceOutline(cell, { 1, 1, -1, -1 });
    p.fillPath(outline.translated(size * 0.025, size * 0.035), QColor(0, 0, 0, 80));
    p.setClipPath(outline);
    // A 120-pixel square of the quilt, two blocks across, is scaled to the whole icon; the clip
    // keeps only the piece.
    p.drawImage(QRectF(0, 0, size, size), quilt, QRectF(40, 40, 120, 120));
    p.setClipping(false);
    // The line grows with the icon but never falls below one pixel: 1 up to size 64, 2 at 128 and
    // 4 at 256.
    p.setPen(QPen(QColor(60, 30, 20), std::max(1.0, size / 64.0)));
    p.drawPath(outline);
    return image;
}

// --- Busy window ----------------------------------------------------------------

// Where each of the fourteen frames sits in the background.
constexpr std::array<QPoint, 14> kBusyPlaces { { { 0, 56 },
                                                 { 0, 56 },
                                                 { 0, 68 },
                                                 { 0, 86 },
                                                 { 24, 92 },
                                                 { 64, 104 },
                                                 { 96, 104 },
                                                 { 132, 100 },
                                                 { 166, 88 },
                                                 { 188, 68 },
                                                 { 220, 52 },
                                                 { 252, 40 },
                                                 { 284, 20 },
                                                 { 320, 20 } } };

// One piece tumbling along the path: frame n turns it a little further.
QImage BusyFrame(int n)
{
    QImage image = Blank(kBusyFrameSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(kBusyFrameSize / 2.0, kBusyFrameSize / 2.0);
    // Frames are numbered from 1, so frame 7 is turned by 180 degrees and frame 14 completes the
    // circle.
    p.rotate(n * 360.0 / 14.0);
    // The body is 22 pixels wide in a frame of 40, so its corners stay about 15.6 from the centre
    // at any angle.
    const double s = kBusyFrameSize * 0.55;
    const QPainterPath outline = PieceOutline(QRectF(-s / 2, -s / 2, s, s), { 1, -1, 1, 1 });
    const std::array<QColor, 3> colours { QColor(164, 38, 48), QColor(214, 158, 46), QColor(28, 118, 116) };
    p.setPen(QPen(QColor(40, 24, 16), 1.2));
    // The colour changes with each frame: 1 is mustard, 2 teal, 3 red, then round again.
    p.setBrush(colours[static_cast<std::size_t>(n) % colours.size()]);
    p.drawPath(outline);
    return image;
}

// Felt with a soft light in the middle; wide and tall enough for the path.
QImage BusyBackground()
{
    // The size comes to 368 x 152. The width relies on the last place having the largest x, and
    // 104 repeats the largest y in the table, so a change to the path must keep both true.
    const int width = kBusyPlaces.back().x() + kBusyFrameSize + 8, height = 104 + kBusyFrameSize + 8;
    QImage image = Felt(width, height, 5);
    QPainter p(&image);
    // The radius of about 221 exceeds the 199 from centre to corner, so the corners come close to
    // the darkest tint without reaching it.
    QRadialGradient light(QPointF(width / 2.0, height / 2.0), width * 0.6);
    light.setColorAt(0, QColor(255, 255, 255, 40));
    light.setColorAt(1, QColor(0, 0, 0, 70));
    p.fillRect(image.rect(), light);
    return image;
}

} // namespace

QList<NamedImage> UiPictures()
{
    QList<NamedImage> pictures = Cursors();
    for (int size : { 16, 24, 32, 48, 64, 128, 256 })
        pictures.push_back({ QString("icon-%1.png").arg(size), Icon(size) });
    pictures.push_back({ "busy-background.png", BusyBackground() });
    // The count must match the table of places and the fourteen steps in BusyFrame. Padding to two
    // digits gives busy01.png to busy14.png, which sort in playing order.
    for (int n = 1; n <= 14; ++n)
        pictures.push_back({ QString("busy%1.png").arg(n, 2, 10, QChar('0')), BusyFrame(n) });
    return pictures;
}

} // namespace texgen
