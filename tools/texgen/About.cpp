/*
 * Renders the frames of two animations from one picture: jigsaw pieces flying to their places,
 * then a band of light crossing the result. AboutFrames scales the title once and passes it to
 * both frame functions, which draw it unscaled. Each frame is computed from its number alone;
 * piece shapes and flights come from LatticeValue with fixed seeds, so no state passes from one
 * frame to the next. Both sequences end on the plain picture.
 */
#include "About.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Jigsaw.h"
#include "Materials.h"
#include "Noise.h"

namespace texgen {
namespace {

// Six by four cells on a 352 x 240 frame are about 58.7 x 60 pixels, close to square.
constexpr int kColumns = 6;
constexpr int kRows = 4;

// The tab direction of the edge below piece (c, r) and right of it; +1
// points into the next piece.
int TabBelow(int c, int r) { return LatticeValue(c, r, 41) < 0.5 ? 1 : -1; }
int TabRight(int c, int r) { return LatticeValue(c, r, 43) < 0.5 ? 1 : -1; }

// The piece above or to the left decides a shared edge and its neighbour takes the negated value,
// so a tab always meets a blank. If TabBelow(2, 0) is 1, piece (2, 0) has bottom +1 and piece (2,
// 1) has top -1. Edges on the frame border are straight.
PieceEdges EdgesOf(int c, int r)
{
    return { r == 0 ? 0 : -TabBelow(c, r - 1), c == kColumns - 1 ? 0 : TabRight(c, r),
             r == kRows - 1 ? 0 : TabBelow(c, r), c == 0 ? 0 : -TabRight(c - 1, r) };
}

// The clamp holds a piece at its start until its turn comes. Halfway through the flight, 0.5 gives
// 0.875, so pieces slow down as they land.
double EaseOut(double t) { return 1.0 - std::pow(1.0 - std::clamp(t, 0.0, 1.0), 3.0); }

// Where a piece starts: somewhere outside the frame, turned at random.
struct Flight {
    QPointF from;
    // Degrees, wound down to 0 as the piece lands.
    double angle;
    double start; // fraction of the animation before it sets off
};

// Separate seeds keep direction, distance, turn and delay unrelated. For lattice values from 0 to
// 1, the delay stays at or below 0.45, which leaves each piece over half the animation to fly and
// keeps the divisor `1.0 - flight.start` well above zero.
Flight FlightOf(int c, int r)
{
    const double direction = 2.0 * std::numbers::pi * LatticeValue(c, r, 47);
    const double reach = 190 + 70 * LatticeValue(c, r, 53);
    return { QPointF(kAboutWidth / 2.0 + reach * std::cos(direction), kAboutHeight / 2.0 + reach * std::sin(direction)),
             -270 + 540 * LatticeValue(c, r, 59), 0.45 * LatticeValue(c, r, 61) };
}

// The fixed seed gives the same cloth in each frame, so the background does not flicker.
QImage Table() { return Linen(kAboutWidth, kAboutHeight, 9).convertToFormat(QImage::Format_RGB32); }

} // namespace

QImage AssemblyFrame(const QImage& picture, int frame)
{
    // The last frame is the finished picture itself, without any seams.
    if (frame >= kAssemblyFrames - 1)
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage image = Table();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double cw = double(kAboutWidth) / kColumns, ch = double(kAboutHeight) / kRows;
    const double progress = double(frame) / (kAssemblyFrames - 1);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const Flight flight = FlightOf(c, r);
            // A piece starting at 0.45 is halfway through its own time at progress 0.725, which
            // eases to 0.875.
            const double t = EaseOut((progress - flight.start) / (1.0 - flight.start));
            const QPointF home(c * cw + cw / 2, r * ch + ch / 2);
            const QPointF at = flight.from + (home - flight.from) * t;
            // The outline is centred on the origin so that, after the translation, the rotation
            // turns the piece about its own middle.
            const QPainterPath outline = PieceOutline(QRectF(-cw / 2, -ch / 2, cw, ch), EdgesOf(c, r));
            p.save();
            p.translate(at);
            p.rotate(flight.angle * (1.0 - t));
            // The shadow is filled before the clip is set, which would otherwise hide the part
            // showing beyond the piece.
            if (t < 1.0)
                p.fillPath(outline.translated(3, 4), QColor(0, 0, 0, 70));
            p.setClipPath(outline);
            // Puts the piece's home point of the picture at the origin, so the clip shows the part
            // that belongs there, tabs included.
            p.drawImage(QPointF(-home.x(), -home.y()), picture);
            p.restore();
        }
    return image;
}

QImage GleamFrame(const QImage& picture, int frame)
{
    QImage image = picture.convertToFormat(QImage::Format_RGB32);
    if (frame >= kGleamFrames - 1)
        return image; // the last frame is the plain picture
    QPainter p(&image);
    // Dividing by `kGleamFrames - 2` makes the last painted frame, 28, the end of the sweep: x
    // runs from -120 through 176 at frame 14 to 472.
    const double x = -120 + (kAboutWidth + 240) * double(frame) / (kGleamFrames - 2);
    QLinearGradient gleam(QPointF(x - 60, 0), QPointF(x + 60, kAboutHeight * 0.4));
    gleam.setColorAt(0, QColor(255, 255, 255, 0));
    gleam.setColorAt(0.5, QColor(255, 250, 230, 110));
    gleam.setColorAt(1, QColor(255, 255, 255, 0));
    // Screen can only lighten and levels off at white; the transparent ends of the gradient leave
    // the picture as it is.
    p.setCompositionMode(QPainter::CompositionMode_Screen);
    p.fillRect(image.rect(), gleam);
    return image;
}

QList<NamedImage> AboutFrames(const QImage& title)
{
    const QImage picture = title.scaled(kAboutWidth, kAboutHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_RGB32);
    QList<NamedImage> frames;
    for (int i = 0; i < kAssemblyFrames; ++i)
        frames.push_back({ QString("about1-%1.png").arg(i, 2, 10, QChar('0')), AssemblyFrame(picture, i) });
    for (int i = 0; i < kGleamFrames; ++i)
        frames.push_back({ QString("about2-%1.png").arg(i, 2, 10, QChar('0')), GleamFrame(picture, i) });
    return frames;
}

} // namespace texgen
