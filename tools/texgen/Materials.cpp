/*
 * Paints table textures pixel by pixel from noise functions of the coordinates and a seed.
 * MakeMaterial maps a name to one of the painters, and each painter hands Paint a function that
 * returns the colour of one pixel. Wood alone prepares data first, a list of boards for each row,
 * which its pixel function then searches. Offsets added to the seed give the layers of one
 * material different noise, so that their patterns do not coincide.
 */
#include "Materials.h"

#include <QColor>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "Noise.h"

namespace texgen {
namespace {

// The clamp is part of the contract: callers pass sums that may fall below 0 or rise above 1, and
// then get plain `a` or plain `b`.
QRgb Mix(QRgb a, QRgb b, double t)
{
    t = std::clamp(t, 0.0, 1.0);
    return qRgb(qRound(qRed(a) + (qRed(b) - qRed(a)) * t), qRound(qGreen(a) + (qGreen(b) - qGreen(a)) * t),
                qRound(qBlue(a) + (qBlue(b) - qBlue(a)) * t));
}

// Factors above 1 brighten, and the clamp stops a channel from running over: 250 x 1.18 gives 255.
QRgb Scale(QRgb c, double f)
{
    return qRgb(std::clamp(qRound(qRed(c) * f), 0, 255), std::clamp(qRound(qGreen(c) * f), 0, 255),
                std::clamp(qRound(qBlue(c) * f), 0, 255));
}

// Runs `shade(x, y)` for every pixel of a new opaque image.
template <typename Shade> QImage Paint(int width, int height, Shade shade)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            row[x] = shade(x, y);
    }
    return image;
}

// One board of the plank table: where it starts and its own grain.
struct Board {
    // Left edge in image pixels; negative for a first board that begins outside the image.
    int start;
    quint32 seed;
    double tone;    // brightness of this board
    double ringGap; // spacing of its growth rings in pixels
};

// Boards of one row, staggered so that joints never line up between rows.
std::vector<Board> BoardsOfRow(int row, int width, quint32 seed)
{
    std::vector<Board> boards;
    // The first board starts at 0 or less than 500 pixels to the left, for lattice values from 0
    // up to 1. As boards are at least 520 long, it covers pixel 0, which the search in Wood
    // depends on.
    int x = -static_cast<int>(LatticeValue(row, 0, seed) * 500);
    for (int i = 0; x < width; ++i) {
        // Unsigned arithmetic, so a large seed simply wraps. `row * 31 + i` differs between boards
        // as long as a row has no more than 31 of them.
        const quint32 s = seed * 7919u + static_cast<quint32>(row * 31 + i);
        boards.push_back(
            { x, s, 0.88 + 0.2 * LatticeValue(row, i, seed + 5), 9.0 + 6.0 * LatticeValue(i, row, seed + 9) });
        x += 520 + static_cast<int>(LatticeValue(row, i, seed + 3) * 480);
    }
    return boards;
}

// `u` and `v` count from the board's own top left corner, so the grain breaks off at the joints
// instead of running on into the next board.
QRgb WoodGrain(const Board& board, double u, double v)
{
    static const QRgb kLight = qRgb(196, 142, 88), kDark = qRgb(128, 78, 40);
    const double warp = 14.0 * Fractal(u / 260.0, v / 50.0, board.seed, 4);
    const double rings = (v + warp + 3.0 * std::sin(u / 97.0)) / board.ringGap;
    // The cube narrows the dark rings: the middle of the sine's swing falls from 0.5 to 0.125,
    // while the peak stays at 1.
    const double band = std::pow(0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * rings), 3.0);
    // Noise stretched far more along the board than across it reads as long thin fibres.
    const double streak = Fractal(u / 180.0, v / 1.6, board.seed + 17, 3);
    QRgb c = Mix(kLight, kDark, 0.55 * band + 0.45 * streak - 0.1);
    return Scale(c, board.tone * (0.94 + 0.12 * ValueNoise(u / 3.0, v / 3.0, board.seed + 23)));
}

} // namespace

QStringList MaterialNames() { return { "wood", "felt", "linen", "cork" }; }

// A name outside MaterialNames, which must match in case too, or a size that is not positive gives
// a null image.
QImage MakeMaterial(const QString& name, int width, int height, quint32 seed)
{
    if (width <= 0 || height <= 0)
        return {};
    if (name == "wood")
        return Wood(width, height, seed);
    if (name == "felt")
        return Felt(width, height, seed);
    if (name == "linen")
        return Linen(width, height, seed);
    if (name == "cork")
        return Cork(width, height, seed);
    return {};
}

// Planks about 140 pixels wide running left to right, boards of 520 to
// 1000 pixels, a dark seam with a lit edge between them.
QImage Wood(int width, int height, quint32 seed)
{
    // Low images still get three rows, with narrower planks: a height of 200 rounds to 1 and is
    // raised to 3, about 67 pixels each.
    const int rows = std::max(3, qRound(height / 140.0));
    std::vector<std::vector<Board>> boards;
    boards.reserve(size_t(rows));
    // Boards are laid out once here, because the function below runs for each pixel.
    for (int r = 0; r < rows; ++r)
        boards.push_back(BoardsOfRow(r, width, seed));
    return Paint(width, height, [&](int x, int y) {
        // At height 420 there are 3 rows, so y = 200 falls in row 1, which spans 140 to 280.
        const int row = std::min(rows - 1, y * rows / height);
        const int top = row * height / rows, bottom = (row + 1) * height / rows;
        const std::vector<Board>& rowBoards = boards[static_cast<std::size_t>(row)];
        // Finds the first board starting to the right of x; the one before it contains x. This
        // needs the starts in ascending order and a first start no greater than 0, as BoardsOfRow
        // provides.
        const auto next = std::upper_bound(rowBoards.begin(), rowBoards.end(), x,
                                           [](int px, const Board& b) { return px < b.start; });
        const Board& board = *std::prev(next);
        // The last board ends beyond the image, and the extra 100 keeps a seam from being drawn
        // along the right border.
        const int end = next == rowBoards.end() ? width + 100 : next->start;
        QRgb c = WoodGrain(board, x - board.start, y - top);
        if (y - top < 1 || x - board.start < 1)
            c = Scale(c, 1.18); // lit edge
        // Darkens two pixels before each joint: y = 278 and 279 for a row ending at 280.
        if (bottom - y <= 2 || end - x <= 2)
            c = Scale(c, 0.45); // seam
        return c;
    });
}

// Green card-table felt: fine fibres over a faint mottle.
QImage Felt(int width, int height, quint32 seed)
{
    static const QRgb kFelt = qRgb(36, 104, 64);
    return Paint(width, height, [&](int x, int y) {
        // A period under two pixels gives the fibres, one of 140 the broad mottle. If both noises
        // span 0 to 1, brightness runs from 0.78 to 1.24.
        const double fibre = Fractal(x / 1.7, y / 1.7, seed, 3);
        const double mottle = Fractal(x / 140.0, y / 140.0, seed + 50, 3);
        return Scale(kFelt, 0.78 + 0.3 * fibre + 0.16 * mottle);
    });
}

// Natural linen: a plain weave of slightly uneven threads with slubs.
QImage Linen(int width, int height, quint32 seed)
{
    static const QRgb kLinen = qRgb(212, 198, 168), kShade = qRgb(168, 150, 118);
    return Paint(width, height, [&](int x, int y) {
        // The weft varies down the image and so forms horizontal threads; noise that changes
        // slowly along x shifts them by a fraction of a pixel, which makes them waver.
        const double weft =
            0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * (y + 0.8 * ValueNoise(x / 30.0, y / 3.0, seed)) / 3.3);
        const double warp =
            0.5 + 0.5 * std::sin(2.0 * std::numbers::pi * (x + 0.8 * ValueNoise(x / 3.0, y / 30.0, seed + 1)) / 3.1);
        // A chequer of 3-pixel cells decides which thread lies on top: at (4, 1) the sum is 1, so
        // the warp shows.
        const bool over = ((x / 3) + (y / 3)) % 2 == 0;
        const double thread = over ? weft : warp;
        // The product is high only where a horizontal and a vertical streak cross. Subtracting
        // 0.25, the product of two middling values, leaves ordinary cloth nearly unchanged.
        const double slub = Fractal(x / 60.0, y / 2.5, seed + 2, 2) * Fractal(x / 2.5, y / 60.0, seed + 3, 2);
        return Mix(kLinen, kShade, 0.55 * (1.0 - thread) + 0.6 * (slub - 0.25));
    });
}

// Cork board: warm granules of several sizes with dark pores.
QImage Cork(int width, int height, quint32 seed)
{
    static const QRgb kCork = qRgb(188, 136, 84), kDark = qRgb(96, 60, 32), kLight = qRgb(222, 178, 124);
    return Paint(width, height, [&](int x, int y) {
        const double grain = Fractal(x / 2.2, y / 2.2, seed, 3);
        const double patch = Fractal(x / 25.0, y / 25.0, seed + 7, 3);
        // Up to 0.45 the clamp in Mix leaves the base colour; 0.7 goes halfway to the light one.
        QRgb c = Mix(kCork, kLight, (patch - 0.45) * 2.0);
        // Pores come last so that they darken light granules too. A grain of 0.1 goes 0.8 of the
        // way to the dark colour, and 0.05 or less all the way.
        if (grain < 0.3)
            c = Mix(c, kDark, (0.3 - grain) * 4.0);
        return c;
    });
}

} // namespace texgen
