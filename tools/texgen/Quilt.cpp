/*
 * Paints a patchwork quilt and builds the title picture on top of one. QuiltBack walks a grid of
 * square cells, lets a lattice hash pick the fabrics, alternates two block designs, stitches each
 * cell and then multiplies a weave into the finished pixels. TitlePicture darkens such a quilt,
 * lays tilted jigsaw pieces of the photographs on it and then the label, so later layers cover
 * earlier ones. The block helpers share one painter and count on it having no pen when they start.
 * The last two functions fit and reduce finished pictures.
 */
#include "Quilt.h"

#include <QFont>
#include <QFontDatabase>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <array>
#include <cmath>

#include "Jigsaw.h"
#include "Noise.h"

namespace texgen {
namespace {

// --- Fabrics ----------------------------------------------------------------

constexpr std::array<QRgb, 6> kFabrics {
    qRgb(164, 38, 48),  // madder red
    qRgb(36, 56, 104),  // indigo
    qRgb(214, 158, 46), // mustard
    qRgb(28, 118, 116), // teal
    qRgb(108, 48, 88),  // plum
    qRgb(72, 120, 56),  // leaf green
};
constexpr QRgb kCream = qRgb(238, 226, 200);

// Wraps past the end of the table, so callers can add an offset to a pick: index 9 gives entry 3.
QColor Fabric(int index) { return QColor(kFabrics[static_cast<std::size_t>(index) % kFabrics.size()]); }

// --- Blocks -----------------------------------------------------------------

// An Ohio star: a 3 x 3 grid with a centre square and four star points made
// of quarter-square triangles, on cream.
void StarBlock(QPainter& p, const QRectF& r, const QColor& star, const QColor& centre)
{
    const double u = r.width() / 3.0;
    p.fillRect(r, QColor(kCream));
    p.fillRect(QRectF(r.left() + u, r.top() + u, u, u), centre);
    auto cellCentre = [&](int cx, int cy) { return QPointF(r.left() + (cx + 0.5) * u, r.top() + (cy + 0.5) * u); };
    auto corner = [&](int cx, int cy) { return QPointF(r.left() + cx * u, r.top() + cy * u); };
    p.setBrush(star);
    // Each edge cell holds two star triangles: those on the sides it shares
    // with the corner cells, so the points lean out towards the corners.
    const std::array<std::array<int, 2>, 4> cells {
        { { 1, 0 }, { 1, 2 }, { 0, 1 }, { 2, 1 } }
    }; // top, bottom, left, right
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const int cx = cells[i][0], cy = cells[i][1];
        const QPointF c = cellCentre(cx, cy);
        // In the top and bottom cells the triangles stand on the left and right sides; in the
        // other two they lie on the top and bottom sides. For the top cell, a and b are its left
        // corners, d and e its right ones.
        const bool vertical = i < 2;
        const QPointF a = corner(cx, cy), b = vertical ? corner(cx, cy + 1) : corner(cx + 1, cy);
        const QPointF d = corner(cx + 1, cy + 1), e = vertical ? corner(cx + 1, cy) : corner(cx, cy + 1);
        p.drawPolygon(QPolygonF { a, b, c });
        p.drawPolygon(QPolygonF { e, d, c });
    }
}

// A square in a square: a turned square of one fabric inside another, with
// a small centre square of cream.
void SquareInSquare(QPainter& p, const QRectF& r, const QColor& outer, const QColor& inner)
{
    p.fillRect(r, outer);
    const QPointF c = r.center();
    const double h = r.width() / 2.0;
    p.setBrush(inner);
    p.drawPolygon(QPolygonF { QPointF(c.x(), c.y() - h), QPointF(c.x() + h, c.y()), QPointF(c.x(), c.y() + h),
                              QPointF(c.x() - h, c.y()) });
    // The cream square is a third of the block wide: a block of 60 has h = 30 and a square of 20.
    p.fillRect(QRectF(c.x() - h / 3.0, c.y() - h / 3.0, h * 2.0 / 3.0, h * 2.0 / 3.0), QColor(kCream));
}

// Running stitches just inside a block's edge.
void Stitches(QPainter& p, const QRectF& r)
{
    QPen pen(QColor(250, 244, 228, 170), 1.2, Qt::CustomDashLine, Qt::FlatCap);
    // Dash lengths count in pen widths, so at 1.2 a stitch is 4.8 pixels and a gap 3.6. The flat
    // cap keeps the dashes from growing into the gaps.
    pen.setDashPattern({ 4, 3 });
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(5, 5, -5, -5));
    // The next block's polygons are drawn with whatever pen is set, so leaving this one on would
    // outline them in stitches.
    p.setPen(Qt::NoPen);
}

// Woven texture and a little unevenness of dye over the whole quilt.
void Weave(QImage& image, quint32 seed)
{
    for (int y = 0; y < image.height(); ++y) {
        // Treating a row as QRgb values needs a 32-bit image, which QuiltBack creates.
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Neighbouring pixels alternate between darker and lighter in a checkerboard, which
            // reads as crossing threads.
            const double thread = ((x + y) % 2 == 0 ? 0.97 : 1.03);
            const double dye =
                0.92 + 0.12 * Fractal(x / 90.0, y / 90.0, seed, 3) + 0.05 * ValueNoise(x / 2.0, y / 2.0, seed + 1);
            const double f = thread * dye;
            // The factor runs from about 0.89 to 1.12, so light colours can pass 255: 238 * 1.12
            // is about 267. Without the clamp, qRgb would keep only the low eight bits and leave a
            // dark speck.
            row[x] = qRgb(std::clamp(qRound(qRed(row[x]) * f), 0, 255), std::clamp(qRound(qGreen(row[x]) * f), 0, 255),
                          std::clamp(qRound(qBlue(row[x]) * f), 0, 255));
        }
    }
}

// The best serif face that the machine has; the fonts themselves come from
// the fonts-dejavu-core package.
QFont TitleFont(int pixelSize, bool serif)
{
    const char* file = serif ? "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf"
                             : "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // A failed load returns -1; the generic family name then lets Qt choose a face, so text is
    // still drawn but its shape may differ between machines.
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList {};
    QFont font(families.isEmpty() ? QString(serif ? "Serif" : "Sans") : families.front());
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

void DrawShadowedPiece(QPainter& p, const QImage& photo, const QRectF& cell, const QRectF& source, double angle,
                       const PieceEdges& edges)
{
    // The outline is built around the origin so that the rotation below turns the piece about the
    // centre of its cell.
    const QPainterPath outline =
        PieceOutline(QRectF(-cell.width() / 2, -cell.height() / 2, cell.width(), cell.height()), edges);
    p.save();
    p.translate(cell.center());
    p.rotate(angle);
    p.translate(5, 6);
    p.fillPath(outline, QColor(0, 0, 0, 90)); // shadow on the quilt
    p.translate(-5, -6);
    p.setClipPath(outline);
    // The photograph is drawn 30% of the cell width beyond each side, so parts of the outline that
    // reach outside the cell also show picture; a cell of 100 gets an image 160 across. The clip
    // trims the rest.
    const double margin = cell.width() * 0.3;
    p.drawImage(QRectF(-cell.width() / 2 - margin, -cell.height() / 2 - margin, cell.width() + 2 * margin,
                       cell.height() + 2 * margin),
                photo, source);
    // Clipping goes off before the stroke, or the outer half of the white line would be cut away.
    p.setClipping(false);
    p.setPen(QPen(QColor(255, 255, 255, 120), 1.5));
    p.drawPath(outline);
    p.restore();
}

} // namespace

QImage QuiltBack(int width, int height, quint32 seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kCream);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Six blocks fit the shorter side unless that makes them smaller than 60: 800 x 600 gives
    // blocks of 100, while 240 x 240 gives 60 and a 4 x 4 grid.
    const double block = std::max(60.0, std::min(width, height) / 6.0);
    // Rounding up lets the last column and row run off the image instead of leaving a bare strip.
    const int cols = static_cast<int>(std::ceil(width / block)), rows = static_cast<int>(std::ceil(height / block));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            const QRectF cell(c * block, r * block, block, block);
            // The hash stays below 1, so pick is 0 to 5. The offsets added below differ by 2 or 3
            // within a block, so its two fabrics are never the same.
            const int pick = static_cast<int>(LatticeValue(c, r, seed) * 6);
            if ((r + c) % 2 == 0)
                StarBlock(p, cell, Fabric(pick), Fabric(pick + 2));
            else
                SquareInSquare(p, cell, Fabric(pick + 1), Fabric(pick + 4));
            Stitches(p, cell);
        }
    // Painting must be over before Weave edits the raw rows.
    p.end();
    Weave(image, seed);
    return image;
}

QImage TitlePicture(int width, int height, const QStringList& photos, const QString& subtitle)
{
    QImage image = QuiltBack(width, height, 11);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(image.rect(), QColor(20, 16, 12, 120)); // darken the quilt under everything

    // Pieces of the photographs around the edge, each showing a bit of its picture.
    const double cell = height / 5.0;
    const std::array<QPointF, 8> places { { { 0.13, 0.2 },
                                            { 0.37, 0.17 },
                                            { 0.63, 0.18 },
                                            { 0.87, 0.21 },
                                            { 0.13, 0.8 },
                                            { 0.37, 0.83 },
                                            { 0.63, 0.82 },
                                            { 0.87, 0.79 } } };
    for (std::size_t i = 0; i < places.size() && !photos.isEmpty(); ++i) {
        // Photographs repeat when there are fewer than eight: three of them are used in the order
        // 0, 1, 2, 0, 1, 2, 0, 1. One that cannot be read leaves its places empty.
        const QImage photo(photos[static_cast<qsizetype>(i) % photos.size()]);
        if (photo.isNull())
            continue;
        // Both sides come from the photo's width, so the source is square like the cell and
        // nothing is stretched: 1000 x 800 gives 400 x 400 from (300, 200).
        const QRectF source(photo.width() * 0.3, photo.height() * 0.25, photo.width() * 0.4, photo.width() * 0.4);
        const PieceEdges edges { int(i % 2) ? 1 : -1, int(i % 3) ? 1 : -1, int(i % 2) ? -1 : 1,
                                 int(i % 4 < 2) ? 1 : -1 };
        const QRectF where(places[i].x() * width - cell / 2, places[i].y() * height - cell / 2, cell, cell);
        // The tilt lies between -18 and 18 degrees and depends only on the place, so repeated runs
        // match.
        DrawShadowedPiece(p, photo, where, source, -18.0 + 36.0 * LatticeValue(int(i), 3, 5), edges);
    }

    // The label.
    const QRectF label(width * 0.17, height * 0.34, width * 0.66, height * 0.32);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 110));
    p.drawRoundedRect(label.translated(6, 8), 18, 18);
    QLinearGradient paper(label.topLeft(), label.bottomLeft());
    paper.setColorAt(0, QColor(250, 244, 228));
    paper.setColorAt(1, QColor(232, 220, 192));
    p.setBrush(paper);
    p.drawRoundedRect(label, 18, 18);
    QPen stitch(QColor(164, 38, 48), 2.0, Qt::CustomDashLine);
    stitch.setDashPattern({ 5, 3 });
    p.setPen(stitch);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(label.adjusted(9, 9, -9, -9), 12, 12);

    p.setFont(TitleFont(qRound(height * 0.13), true));
    p.setPen(QColor(120, 24, 36));
    // The name takes the band from 8% to 62% of the label's height and the subtitle from 60% to
    // 90%. At a height of 1000 that is 130-pixel letters in about 173 pixels.
    p.drawText(label.adjusted(0, label.height() * 0.08, 0, -label.height() * 0.38), Qt::AlignCenter, "Quiltmark");
    p.setFont(TitleFont(qRound(height * 0.045), false));
    p.setPen(QColor(36, 56, 104));
    p.drawText(label.adjusted(0, label.height() * 0.6, 0, -label.height() * 0.1), Qt::AlignCenter, subtitle);
    return image;
}

QImage CoverAndCrop(const QImage& image, int width, int height)
{
    // Expanding makes one side fit exactly and the other at least as long: 1600 x 1000 for 800 x
    // 600 becomes 960 x 600, and the copy drops 80 pixels from the left and right.
    const QImage scaled = image.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - width) / 2, (scaled.height() - height) / 2, width, height);
}

QImage ToPalette256(const QImage& image)
{
    // Going through RGB32 first discards any alpha, so the colour table is made from opaque
    // colours. PreferDither asks for dithering even when the picture has few colours.
    return image.convertToFormat(QImage::Format_RGB32)
        .convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither | Qt::PreferDither);
}

} // namespace texgen
