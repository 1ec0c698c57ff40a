// launcherart: draws the launcher's two pictures and synthesises its splash
// sound, so the build makes them from nothing but this program:
//   113.bmp    the splash, 450 x 300, 8 bits with a 256-colour table
//   111.bmp    the closing dialog's picture, 500 x 280, 8 bits
//   Splash.wav a short chime, 16-bit mono PCM
// Usage: launcherart <output folder>. The output is the same on every run.
//
// The pictures are painted in true colour with QPainter (puzzle pieces with
// knobs and sockets, a patchwork of them, the name "Quiltmark"), then reduced
// to 256 colours by median cut and Floyd-Steinberg error diffusion.
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QRandomGenerator>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// ---- puzzle pieces -----------------------------------------------------

enum Edge { Socket = -1, Flat = 0, Knob = 1 };

// One side of a piece from p to q (clockwise), with a knob pushed outward,
// a socket pushed inward, or straight.
void AddEdge(QPainterPath& path, QPointF p, QPointF q, Edge edge)
{
    if (edge == Flat) {
        path.lineTo(q);
        return;
    }
    // The side is described in fractions of its own length, so the same shape fits any cell size
    // and direction. p and q must differ, because the length is a divisor.
    const QPointF along = q - p;
    const double length = std::hypot(along.x(), along.y());
    const QPointF d = along / length;
    // With y pointing down and the corners taken clockwise, this normal points out of the piece:
    // along the top side d is (1, 0) and outward is (0, -1), which is up.
    const QPointF outward(d.y(), -d.x());
    const double sign = edge == Knob ? 1.0 : -1.0;
    // t runs along the side from 0 to 1 and h away from it. The sign mirrors the curve for a
    // socket, so a knob and the socket facing it have the same outline.
    auto at = [&](double t, double h) { return p + d * (t * length) + outward * (h * length * sign); };
    path.lineTo(at(0.34, 0));
    // Four curves, symmetric about t = 0.5, form neck, head, head and neck. The neck narrows to
    // 0.39..0.61 at h = 0.12, and the tip lies at h = 0.32, about 15 pixels out on a 46-pixel
    // cell.
    path.cubicTo(at(0.40, 0.0), at(0.43, 0.06), at(0.39, 0.12));
    path.cubicTo(at(0.33, 0.22), at(0.40, 0.32), at(0.50, 0.32));
    path.cubicTo(at(0.60, 0.32), at(0.67, 0.22), at(0.61, 0.12));
    path.cubicTo(at(0.57, 0.06), at(0.60, 0.0), at(0.66, 0));
    path.lineTo(q);
}

// A piece on the cell rect; edges in the order top, right, bottom, left.
QPainterPath PiecePath(const QRectF& cell, const std::array<Edge, 4>& edges)
{
    // Each side must start where the one before it ended, because AddEdge draws from the current
    // point and does not move to p.
    QPainterPath path(cell.topLeft());
    AddEdge(path, cell.topLeft(), cell.topRight(), edges[0]);
    AddEdge(path, cell.topRight(), cell.bottomRight(), edges[1]);
    AddEdge(path, cell.bottomRight(), cell.bottomLeft(), edges[2]);
    AddEdge(path, cell.bottomLeft(), cell.topLeft(), edges[3]);
    path.closeSubpath();
    return path;
}

// A piece with a soft shadow, a shaded face and a bevelled rim.
void PaintPiece(QPainter& painter, const QPainterPath& path, QColor colour, double shadow = 4.0)
{
    const QRectF box = path.boundingRect();
    painter.save();
    painter.setPen(Qt::NoPen);
    // Three faint copies are laid over each other, the farthest first. Where they overlap the
    // shade adds up, so it is darkest next to the piece and fades outward. With shadow 4 the
    // shifts to the right are 4, 2.7 and 1.3 pixels.
    for (int i = 3; i >= 1; --i) {
        painter.setBrush(QColor(0, 0, 0, 28));
        painter.drawPath(path.translated(shadow * i / 3.0, shadow * i / 2.5));
    }
    QLinearGradient face(box.topLeft(), box.bottomRight());
    face.setColorAt(0.0, colour.lighter(125));
    face.setColorAt(0.55, colour);
    face.setColorAt(1.0, colour.darker(130));
    painter.setBrush(face);
    painter.drawPath(path);
    // The clip keeps both rim strokes inside the outline. The white one, shifted down and right,
    // shows along the upper left sides, and the dark one along the lower right.
    painter.setClipPath(path);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 110), 2.0));
    painter.drawPath(path.translated(1.2, 1.2));
    painter.setPen(QPen(QColor(0, 0, 0, 70), 2.0));
    painter.drawPath(path.translated(-1.2, -1.2));
    // Ends the clip, which would otherwise cut off the outer half of the outline drawn next. The
    // pen and brush set after this stay with the painter, so callers set their own.
    painter.restore();
    painter.setPen(QPen(colour.darker(170), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// Quilt-patch colours: warm and cool, light and dark.
const std::array<QColor, 8> kPatchColours {
    QColor(0xe0, 0x5a, 0x3a), QColor(0xf2, 0xa9, 0x2c), QColor(0x3f, 0x8f, 0xa8), QColor(0x8c, 0xb3, 0x69),
    QColor(0xc9, 0x4f, 0x7c), QColor(0xf4, 0xd3, 0x8b), QColor(0x5b, 0x6c, 0xc4), QColor(0x2f, 0xa8, 0x84),
};

// A patchwork of columns x rows interlocking pieces; the edges between two
// pieces are a knob on one side and a socket on the other.
void PaintPatchwork(QPainter& painter, QPointF origin, double cell, int columns, int rows, quint32 seed,
                    int liftedIndex = -1)
{
    // The seed fixes the whole pattern. Changing the vector sizes or the order of the two loops
    // below changes every layout.
    QRandomGenerator random(seed);
    // A row has one more vertical edge than it has columns, and a column one more horizontal edge
    // than it has rows: 3 x 2 pieces need 8 and 9. The outer edges get a random value too, but
    // Flat replaces it below.
    std::vector<Edge> across((columns + 1) * rows), down(columns * (rows + 1));
    for (Edge& e : across)
        e = random.bounded(2) ? Knob : Socket;
    for (Edge& e : down)
        e = random.bounded(2) ? Knob : Socket;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // Neighbours read the same entry with opposite signs: in a 3 x 2 patchwork the right
            // side of row 1, column 1 is across[6], and the left side of column 2 is -across[6].
            const int index = row * columns + column;
            // "right" of a piece is across[row][column + 1]; its left is the
            // neighbour's right seen from the other side.
            std::array<Edge, 4> edges {
                row == 0 ? Flat : Edge(-down[row * columns + column]),
                column == columns - 1 ? Flat : across[row * (columns + 1) + column + 1],
                row == rows - 1 ? Flat : down[(row + 1) * columns + column],
                column == 0 ? Flat : Edge(-across[row * (columns + 1) + column]),
            };
            const QRectF rect(origin.x() + column * cell, origin.y() + row * cell, cell, cell);
            QPainterPath path = PiecePath(rect, edges);
            // One column on moves 5 colours ahead and one row down moves 3, neither a multiple of
            // 8, so pieces that share a side never have the same colour.
            const QColor colour = kPatchColours[(row * 3 + column * 5 + 1) % kPatchColours.size()];
            // The default of -1 matches no piece. A lifted piece is painted in its turn, so later
            // pieces could cover it; index 15 of a 4 x 4 patchwork is the last one and stays on
            // top.
            if (index == liftedIndex) {
                // The last piece hovers above its place, turned a little.
                painter.setPen(QPen(QColor(255, 255, 255, 60), 1.0, Qt::DashLine));
                painter.setBrush(QColor(0, 0, 0, 50));
                painter.drawPath(path);
                // Qt applies these steps to the points in reverse order: the centre goes to the
                // origin, the piece turns 14 degrees anticlockwise, then it moves to its hovering
                // place. On a 44-pixel cell that is 15.4 pixels right and 19.8 up.
                QTransform turn;
                turn.translate(rect.center().x() + cell * 0.35, rect.center().y() - cell * 0.45);
                turn.rotate(-14);
                turn.translate(-rect.center().x(), -rect.center().y());
                PaintPiece(painter, turn.map(path), colour, 9.0);
                continue;
            }
            PaintPiece(painter, path, colour, 2.5);
        }
    }
}

// Loose pieces scattered over the background, faint, at random angles.
void PaintScatter(QPainter& painter, const QSize& size, int count, quint32 seed, int alpha)
{
    QRandomGenerator random(seed);
    for (int i = 0; i < count; ++i) {
        // Cells are 22 to 47 pixels wide, as bounded leaves out its upper limit.
        const double cell = 22 + random.bounded(26);
        std::array<Edge, 4> edges;
        for (Edge& e : edges)
            e = Edge(int(random.bounded(3)) - 1);
        // Centred on the origin, so that the rotation below turns the piece about its own middle.
        QPainterPath path = PiecePath(QRectF(-cell / 2, -cell / 2, cell, cell), edges);
        QTransform place;
        place.translate(random.bounded(size.width()), random.bounded(size.height()));
        place.rotate(random.bounded(360));
        QColor colour = kPatchColours[random.bounded(int(kPatchColours.size()))];
        colour.setAlpha(alpha);
        painter.setPen(QPen(QColor(255, 255, 255, alpha / 2), 1.0));
        painter.setBrush(colour);
        painter.drawPath(place.map(path));
    }
}

// Covers the whole picture, so it must be painted first. The farthest corner of the 450 x 300
// splash lies at about 0.84 of the radius, so the corners come near the darkest colour without
// reaching it.
void PaintBackground(QPainter& painter, const QSize& size)
{
    QRadialGradient glow(QPointF(size.width() * 0.5, size.height() * 0.42), size.width() * 0.75);
    glow.setColorAt(0.0, QColor(0x35, 0x4d, 0x86));
    glow.setColorAt(0.6, QColor(0x1f, 0x2b, 0x52));
    glow.setColorAt(1.0, QColor(0x10, 0x16, 0x2e));
    painter.fillRect(QRect(QPoint(0, 0), size), glow);
}

void PaintText(QPainter& painter, const QRectF& box, const QString& text, const QString& family, int pixelSize,
               QFont::Weight weight, QColor colour, Qt::Alignment alignment, double shadow)
{
    QFont font(family);
    // A size in pixels keeps the text fitting its box whatever the screen's resolution.
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    font.setStyleStrategy(QFont::PreferAntialias);
    painter.setFont(font);
    // The shadow goes under the text, so it is drawn first; a shadow of 0 leaves it out.
    if (shadow > 0) {
        painter.setPen(QColor(0, 0, 0, 150));
        painter.drawText(box.translated(shadow, shadow), alignment, text);
    }
    painter.setPen(colour);
    painter.drawText(box, alignment, text);
}

void PaintFrame(QPainter& painter, const QSize& size)
{
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(0xf4, 0xd3, 0x8b), 2.0));
    painter.drawRect(QRectF(4, 4, size.width() - 8, size.height() - 8));
    painter.setPen(QPen(QColor(0xf4, 0xd3, 0x8b, 90), 1.0));
    // A one-pixel pen is centred on its line, so the half-pixel position makes it fill one pixel
    // row. At a whole number, antialiasing would spread it over two.
    painter.drawRect(QRectF(8.5, 8.5, size.width() - 17, size.height() - 17));
}

// Paints from back to front, each layer over the one before.
QImage DrawSplash()
{
    const QSize size(450, 300);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintBackground(painter, size);
    PaintScatter(painter, size, 26, 113, 55);
    // Three cells of 46 pixels span x = 155 to 293, about the middle of the picture, and two rows
    // end at y = 130, above the title's box at 150.
    PaintPatchwork(painter, QPointF(155, 38), 46, 3, 2, 7);
    PaintText(painter, QRectF(0, 150, size.width(), 70), QStringLiteral("Quiltmark"), QStringLiteral("DejaVu Serif"),
              56, QFont::Bold, QColor(0xff, 0xf4, 0xe0), Qt::AlignCenter, 3);
    PaintText(painter, QRectF(0, 218, size.width(), 24), QStringLiteral("A two-sided photo jigsaw puzzle"),
              QStringLiteral("DejaVu Sans"), 15, QFont::Normal, QColor(0xf4, 0xd3, 0x8b), Qt::AlignCenter, 1);
    PaintText(painter, QRectF(0, 262, size.width(), 20), QStringLiteral("Loading your puzzle table\u2026"),
              QStringLiteral("DejaVu Sans"), 11, QFont::Normal, QColor(0xc8, 0xd2, 0xee), Qt::AlignCenter, 0);
    PaintFrame(painter, size);
    return image;
}

// The patchwork takes the left half, up to x = 210, and the text the right half from x = 240.
QImage DrawClosing()
{
    const QSize size(500, 280);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintBackground(painter, size);
    PaintScatter(painter, size, 18, 111, 45);
    PaintPatchwork(painter, QPointF(34, 52), 44, 4, 4, 11, 15);
    // The three texts share this column and cut their boxes out of it by moving its top and
    // bottom: y = 40 to 90, 74 to 150 and 150 to 240.
    const QRectF text(240, 40, 240, 200);
    PaintText(painter, text.adjusted(0, 0, 0, -150), QStringLiteral("Thank you for playing"),
              QStringLiteral("DejaVu Sans"), 17, QFont::Normal, QColor(0xf4, 0xd3, 0x8b), Qt::AlignCenter, 1);
    PaintText(painter, text.adjusted(0, 34, 0, -90), QStringLiteral("Quiltmark"), QStringLiteral("DejaVu Serif"), 40,
              QFont::Bold, QColor(0xff, 0xf4, 0xe0), Qt::AlignCenter, 3);
    PaintText(painter, text.adjusted(0, 110, 0, 0),
              QStringLiteral("New pictures, puzzles and tips\nare waiting for you on our web site."),
              QStringLiteral("DejaVu Sans"), 13, QFont::Normal, QColor(0xc8, 0xd2, 0xee), Qt::AlignHCenter | Qt::AlignTop,
              0);
    PaintFrame(painter, size);
    return image;
}

// ---- 256 colours ------------------------------------------------------

struct Box {
    std::vector<QRgb> pixels;
    // Returns the widest range of the three channels and tells which channel has it; on a tie the
    // earlier channel wins. A box of one colour gives 0.
    int Longest(int& channelOut) const
    {
        // Starts with the limits crossed, so that the first pixel sets both.
        int low[3] = { 255, 255, 255 }, high[3] = { 0, 0, 0 };
        for (QRgb p : pixels) {
            const int c[3] = { qRed(p), qGreen(p), qBlue(p) };
            for (int k = 0; k < 3; ++k) {
                low[k] = std::min(low[k], c[k]);
                high[k] = std::max(high[k], c[k]);
            }
        }
        channelOut = 0;
        for (int k = 1; k < 3; ++k) {
            if (high[k] - low[k] > high[channelOut] - low[channelOut])
                channelOut = k;
        }
        return high[channelOut] - low[channelOut];
    }
    QRgb Mean() const
    {
        double sum[3] = {};
        for (QRgb p : pixels) {
            sum[0] += qRed(p);
            sum[1] += qGreen(p);
            sum[2] += qBlue(p);
        }
        // The minimum of 1 avoids a division by zero for an empty box, whose mean is then black.
        const double n = std::max<size_t>(1, pixels.size());
        return qRgb(int(sum[0] / n + 0.5), int(sum[1] / n + 0.5), int(sum[2] / n + 0.5));
    }
};

int Channel(QRgb p, int k)
{
    return k == 0 ? qRed(p) : k == 1 ? qGreen(p) : qBlue(p);
}

// Median cut: split the box with the widest spread (weighted by its size)
// at its median until there are 256 boxes; their means are the palette.
std::vector<QRgb> MedianCutPalette(const QImage& image)
{
    std::vector<Box> boxes(1);
    // All pixels are kept, repeats included, so a frequent colour weighs more in the medians and
    // means.
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        boxes[0].pixels.insert(boxes[0].pixels.end(), row, row + image.width());
    }
    while (boxes.size() < 256) {
        size_t best = 0;
        double bestScore = -1;
        int bestChannel = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            int channel = 0;
            const int spread = boxes[i].Longest(channel);
            // The square root lets size count less than spread: 10000 pixels with a spread of 40
            // score 4000, and 100 pixels with a spread of 200 score 2000.
            const double score = spread * std::sqrt(double(boxes[i].pixels.size()));
            // Only a box with two or more pixels and differing colours can be split, so both
            // halves get at least one pixel.
            if (boxes[i].pixels.size() > 1 && spread > 0 && score > bestScore) {
                best = i;
                bestScore = score;
                bestChannel = channel;
            }
        }
        // No box can be split any more, as in a picture with very few colours.
        if (bestScore < 0)
            break;
        // This reference is valid only until the push_back below, which may move the boxes to new
        // memory. All work on the lower half comes before that.
        std::vector<QRgb>& pixels = boxes[best].pixels;
        const auto middle = pixels.begin() + pixels.size() / 2;
        // A full sort is not needed: this only puts the median in place, with no larger values
        // before it and no smaller ones after it. Five pixels split into 2 and 3.
        std::nth_element(pixels.begin(), middle, pixels.end(),
                         [bestChannel](QRgb a, QRgb b) { return Channel(a, bestChannel) < Channel(b, bestChannel); });
        Box upper { std::vector<QRgb>(middle, pixels.end()) };
        pixels.erase(middle, pixels.end());
        boxes.push_back(std::move(upper));
    }
    std::vector<QRgb> palette;
    for (const Box& box : boxes)
        palette.push_back(box.Mean());
    // Bmp8 writes a table of 256 entries, so missing colours are filled up with black.
    while (palette.size() < 256)
        palette.push_back(qRgb(0, 0, 0));
    return palette;
}

// Tries every entry and returns the index of the closest; on a tie the lowest index wins.
int Nearest(const std::vector<QRgb>& palette, int r, int g, int b)
{
    int best = 0;
    int bestDistance = INT32_MAX;
    for (int i = 0; i < int(palette.size()); ++i) {
        const int dr = qRed(palette[i]) - r, dg = qGreen(palette[i]) - g, db = qBlue(palette[i]) - b;
        // The weights make an error in green count most and in blue least: a difference of 10
        // costs 400 in green, 300 in red and 200 in blue. The largest sum, 9 * 255 * 255, fits an
        // int.
        const int distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// Floyd-Steinberg error diffusion onto the palette, errors damped a little
// so that flat areas stay calm.
QImage ToIndexed(const QImage& image)
{
    const std::vector<QRgb> palette = MedianCutPalette(image);
    const int w = image.width(), h = image.height();
    // Two rows of errors are enough, since errors only reach the row below. Each has a spare cell
    // at both ends, so x - 1 and x + 1 need no test at the borders.
    std::vector<std::array<float, 3>> error((w + 2) * 2);
    QImage out(image.size(), QImage::Format_Indexed8);
    out.setColorTable(QList<QRgb>(palette.begin(), palette.end()));
    for (int y = 0; y < h; ++y) {
        // The two rows swap roles with the parity of y, and the + 1 skips the left spare cell.
        auto* current = &error[(y % 2) * (w + 2) + 1];
        auto* next = &error[((y + 1) % 2) * (w + 2) + 1];
        // The next row still holds the errors of the row before the current one and must be
        // cleared, spare cells included, before new ones are added.
        std::fill(next - 1, next + w + 1, std::array<float, 3> {});
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        uchar* target = out.scanLine(y);
        for (int x = 0; x < w; ++x) {
            int want[3];
            for (int k = 0; k < 3; ++k)
                want[k] = std::clamp(int(std::lround(Channel(row[x], k) + current[x][k] * 0.85f)), 0, 255);
            const int index = Nearest(palette, want[0], want[1], want[2]);
            target[x] = uchar(index);
            for (int k = 0; k < 3; ++k) {
                // Measured from the clamped value, so that an error which no colour could make up
                // for does not build up along the row.
                const float e = float(want[k] - Channel(palette[index], k));
                // The four shares add up to the whole error: 16 is split into 7 to the right and
                // 3, 5 and 1 below. The factor 0.85 is applied when a pixel takes its share, so a
                // right neighbour of 100 becomes 105.95, rounded to 106.
                current[x + 1][k] += e * 7 / 16;
                next[x - 1][k] += e * 3 / 16;
                next[x][k] += e * 5 / 16;
                next[x + 1][k] += e * 1 / 16;
            }
        }
    }
    return out;
}

// ---- files ------------------------------------------------------------

template <typename T> void Put(QByteArray& out, T value)
{
    // The bytes come out in the order both file formats need, on any machine. Callers name T
    // explicitly, because it decides how wide the field is.
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// An 8-bit BMP: file header, 40-byte info header, 256-entry colour table
// (blue, green, red, 0), rows bottom-up padded to 4 bytes.
QByteArray Bmp8(const QImage& indexed)
{
    const int w = indexed.width(), h = indexed.height();
    // Rounds the width up to a multiple of 4: 450 becomes 452, and 500 stays as it is.
    const int pitch = (w + 3) / 4 * 4;
    const quint32 offset = 14 + 40 + 256 * 4;
    QByteArray out;
    out.append("BM");
    // The size of the whole file. For the splash it is 1078 + 452 * 300 = 136678 bytes.
    Put<quint32>(out, offset + quint32(pitch * h));
    Put<quint32>(out, 0);
    Put<quint32>(out, offset);
    Put<quint32>(out, 40);
    Put<qint32>(out, w);
    // A positive height declares the rows bottom-up, which the loop over y at the end must match.
    Put<qint32>(out, h);
    // One plane, 8 bits a pixel, no compression, then the size of the pixel data with its padding.
    Put<quint16>(out, 1);
    Put<quint16>(out, 8);
    Put<quint32>(out, 0);
    Put<quint32>(out, quint32(pitch * h));
    // The resolution in pixels per metre, across and down, about 72 per inch.
    Put<qint32>(out, 2835);
    Put<qint32>(out, 2835);
    Put<quint32>(out, 256);
    Put<quint32>(out, 0);
    for (int i = 0; i < 256; ++i) {
        // The table always has 256 entries, as the header says, even if the image has fewer
        // colours.
        const QRgb c = i < indexed.colorCount() ? indexed.color(i) : qRgb(0, 0, 0);
        out.append(char(qBlue(c))).append(char(qGreen(c))).append(char(qRed(c))).append(char(0));
    }
    for (int y = h - 1; y >= 0; --y) {
        // Takes just the w index bytes of the row; the padding is written here as zeros and not
        // copied from the image's memory.
        out.append(reinterpret_cast<const char*>(indexed.constScanLine(y)), w);
        out.append(QByteArray(pitch - w, '\0'));
    }
    return out;
}

// A bell-like chime: a rising arpeggio of five notes, each with a few soft
// partials and its own decay, the last one ringing longest.
QByteArray ChimeWave()
{
    constexpr int rate = 22050;
    constexpr double seconds = 2.2;
    const int count = int(rate * seconds);
    std::vector<double> samples(count, 0.0);
    const double notes[] = { 392.00, 523.25, 659.25, 783.99, 1046.50 };
    for (int n = 0; n < 5; ++n) {
        // The notes enter 0.11 s apart and are added to those still sounding, so the last one
        // starts at 0.44 s.
        const double start = 0.11 * n;
        // The decay is a rate per second: after one second a rate of 4.5 leaves about 1 % of a
        // note, and 2.2 about 11 %.
        const double decay = n == 4 ? 2.2 : 4.5;
        for (int i = int(start * rate); i < count; ++i) {
            const double t = double(i) / rate - start;
            // A rise over 6 ms, about 132 samples, keeps the start of a note from clicking.
            const double attack = std::min(1.0, t / 0.006);
            const double envelope = attack * std::exp(-decay * t);
            const double f = notes[n];
            // The higher partials die away faster than the fundamental, so each note starts bright
            // and grows mellow. The factor 3.01 puts the third slightly out of tune, as in a bell.
            const double tone = std::sin(2 * M_PI * f * t) + 0.35 * std::sin(2 * M_PI * 2.0 * f * t) * std::exp(-3 * t)
                + 0.12 * std::sin(2 * M_PI * 3.01 * f * t) * std::exp(-6 * t);
            samples[i] += 0.55 * envelope * tone;
        }
    }
    // The sum of overlapping notes can exceed 1, so the real peak is measured and the level set
    // from it. The loudest sample then stays within 0.7 of full scale, and the conversion to 16
    // bits cannot overflow.
    double peak = 0;
    for (double s : samples)
        peak = std::max(peak, std::abs(s));
    const double fadeStart = seconds - 0.25;
    QByteArray pcm;
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        // Falls in a straight line over the last quarter second, so that the sound does not break
        // off: at 2.075 s the factor is 0.5.
        const double fade = t < fadeStart ? 1.0 : std::max(0.0, (seconds - t) / 0.25);
        Put<qint16>(pcm, qint16(std::lround(samples[i] / peak * 0.7 * fade * 32767)));
    }
    QByteArray out;
    out.append("RIFF");
    // Counts everything after this field: 36 bytes of header and the samples.
    Put<quint32>(out, quint32(36 + pcm.size()));
    out.append("WAVEfmt ");
    // The format block has 16 bytes: PCM, one channel, the sample rate, the bytes per second, 2
    // bytes per sample frame and 16 bits per sample. A change to stereo or another depth must
    // alter the last four together with the samples.
    Put<quint32>(out, 16);
    Put<quint16>(out, 1);
    Put<quint16>(out, 1);
    Put<quint32>(out, rate);
    Put<quint32>(out, rate * 2);
    Put<quint16>(out, 2);
    Put<quint16>(out, 16);
    out.append("data");
    Put<quint32>(out, quint32(pcm.size()));
    return out + pcm;
}

// Replaces an existing file. The folder must already exist, as it is not created here.
bool Write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // A write that takes only part of the bytes counts as a failure too.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "launcherart: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    // Text needs the font database, which a GUI application brings.
    QGuiApplication app(argc, argv);
    // Checked after the application object is made, because Qt removes its own options, such as
    // -platform, from argc and argv. Only the folder may remain.
    if (argc != 2) {
        std::fprintf(stderr, "usage: launcherart <output folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    // The first failure ends the chain: later files are neither drawn nor written, and the exit
    // code is 1.
    const bool ok = Write(folder.filePath(QStringLiteral("113.bmp")), Bmp8(ToIndexed(DrawSplash())))
        && Write(folder.filePath(QStringLiteral("111.bmp")), Bmp8(ToIndexed(DrawClosing())))
        && Write(folder.filePath(QStringLiteral("Splash.wav")), ChimeWave());
    return ok ? 0 : 1;
}
