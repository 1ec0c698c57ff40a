/*
 * Turns image files into 5-5-5 pixels and 5-5-5 pixels back into images. LoadPicture reads and
 * checks a file, then picks the path: a 16-bit BMP is truncated without loss, while other pictures
 * are scaled if asked and dithered. Both dithers run through Diffuse and differ only in the
 * callback that picks the stored pixel and reports the colour it shows. ToImage widens channels to
 * the very levels DitherTo15 aims at, so an exported picture dithers back to the same pixels.
 */
#include "PictureConvert.h"

#include "render/LibraryPalette.h"

#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <array>
#include <cmath>

namespace qm::mcotool {

namespace {

// Each channel must already lie in 0..31: nothing is masked, so a larger value would spill into
// its neighbour. Bit 15 stays clear, and (31, 0, 0) gives 0x7C00.
uint16_t Pack(int r5, int g5, int b5) { return uint16_t(r5 << 10 | g5 << 5 | b5); }

// The 8-bit value a 5-bit channel stands for.
int Widen(int c5) { return c5 * 8 + 4; }

// Fixes the layout at three bytes a pixel in the order red, green, blue, which the `3 * x + c`
// indexing of the callers relies on.
QImage AsRgb888(const QImage& image) { return image.convertToFormat(QImage::Format_RGB888); }

// Serpentine Floyd-Steinberg over the three channels: `choose` maps a
// wanted colour (channels may stray outside 0..255) to the stored pixel and
// the colour it shows. The error of each pixel goes 7/16 ahead, 3/16, 5/16
// and 1/16 to the row below; alternate rows run right to left so that the
// error does not drift to one side, which keeps smooth skies free of
// streaks and bands.
template <typename Choose> Picture15 Diffuse(const QImage& source, Choose choose)
{
    const QImage image = AsRgb888(source);
    Picture15 out { image.width(), image.height(), std::vector<uint16_t>(size_t(image.width()) * image.height()) };
    const int w = image.width();
    // One spare cell at each end, hence the `+ 1` in the indexes, catches error pushed past the
    // left or right edge, so the inner loop needs no bounds test. What lands there is dropped.
    std::vector<std::array<float, 3>> current(size_t(w) + 2), next(size_t(w) + 2);
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        const bool leftToRight = y % 2 == 0;
        const int step = leftToRight ? 1 : -1;
        for (int i = 0; i < w; ++i) {
            const int x = leftToRight ? i : w - 1 - i;
            std::array<float, 3> wanted;
            for (int c = 0; c < 3; ++c)
                wanted[size_t(c)] = float(row[3 * x + c]) + current[size_t(x) + 1][size_t(c)];
            std::array<int, 3> shown;
            out.pixels[size_t(y) * w + x] = choose(wanted, shown);
            for (int c = 0; c < 3; ++c) {
                // The error is taken from the unclamped wanted colour, so what clamping cuts off
                // is also passed on. Wanted 103 shown as 100 leaves 3, of which 1.3125 goes to the
                // pixel ahead.
                const float e = wanted[size_t(c)] - float(shown[size_t(c)]);
                current[size_t(x + step) + 1][size_t(c)] += e * 7 / 16;
                next[size_t(x - step) + 1][size_t(c)] += e * 3 / 16;
                next[size_t(x) + 1][size_t(c)] += e * 5 / 16;
                next[size_t(x + step) + 1][size_t(c)] += e * 1 / 16;
            }
        }
        // After the swap `next` holds the errors of the row just finished. They must be cleared,
        // or they would be added again two rows further down.
        std::swap(current, next);
        std::fill(next.begin(), next.end(), std::array<float, 3> {});
    }
    return out;
}

} // namespace

bool IsSixteenBitBmp(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Thirty bytes reach just past the bits-per-pixel field at offset 28, stored low byte first. A
    // shorter file fails the size test before those bytes are looked at.
    const QByteArray head = file.read(30);
    return head.size() == 30 && head.startsWith("BM") && uchar(head[28]) == 16 && uchar(head[29]) == 0;
}

Picture15 TruncateTo15(const QImage& source)
{
    const QImage image = AsRgb888(source);
    Picture15 out { image.width(), image.height(), {} };
    out.pixels.reserve(size_t(image.width()) * image.height());
    // Any widening of 5 bits to 8 keeps the 5 bits on top.
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            out.pixels.push_back(Pack(row[3 * x] >> 3, row[3 * x + 1] >> 3, row[3 * x + 2] >> 3));
    }
    return out;
}

Picture15 DitherTo15(const QImage& image)
{
    return Diffuse(image, [](const std::array<float, 3>& wanted, std::array<int, 3>& shown) {
        // Level c x 8 + 4 is the middle of the cell c x 8 to c x 8 + 7, so dividing by 8 and
        // rounding down finds the nearest one: 103 gives 12, shown as 100. The clamp handles
        // values that spread error has pushed below 0 or above 255.
        int c5[3];
        for (int c = 0; c < 3; ++c) {
            // The nearest of the levels c x 8 + 4.
            c5[c] = std::clamp(int(std::floor(wanted[size_t(c)] / 8)), 0, 31);
            shown[size_t(c)] = Widen(c5[c]);
        }
        return Pack(c5[0], c5[1], c5[2]);
    });
}

Picture15 DitherToPalette(const QImage& image, const Palette& palette)
{
    // Nearest palette entry, cached per 15-bit cell of the wanted colour.
    std::vector<int16_t> nearest(32768, -1);
    // Distances are measured from the middle of the cell, not from the colour asked for, so the
    // cached answer does not depend on which colour of the cell came first.
    const auto lookup = [&](int r, int g, int b) {
        const int key = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
        if (nearest[size_t(key)] < 0) {
            int best = 0;
            int bestDistance = INT32_MAX;
            for (int i = 0; i < 256; ++i) {
                const PaletteEntry& e = palette.entries[size_t(i)];
                const int dr = e.red - Widen(r >> 3), dg = e.green - Widen(g >> 3), db = e.blue - Widen(b >> 3);
                const int distance = dr * dr + dg * dg + db * db;
                // The strict comparison keeps the lowest index when two entries are equally near.
                if (distance < bestDistance) {
                    best = i;
                    bestDistance = distance;
                }
            }
            nearest[size_t(key)] = int16_t(best);
        }
        return palette.entries[size_t(nearest[size_t(key)])];
    };
    return Diffuse(image, [&](const std::array<float, 3>& wanted, std::array<int, 3>& shown) {
        // Without this clamp, stray values from the diffusion would give a key outside the 32768
        // cells of the cache.
        const auto clamp8 = [](float v) { return std::clamp(int(std::lround(v)), 0, 255); };
        const PaletteEntry e = lookup(clamp8(wanted[0]), clamp8(wanted[1]), clamp8(wanted[2]));
        // The error is measured against the full 8-bit entry, although the stored pixel keeps only
        // the top five bits of each channel.
        shown = { e.red, e.green, e.blue };
        return Pack(e.red >> 3, e.green >> 3, e.blue >> 3);
    });
}

Palette DisplayPalette()
{
    Palette palette = render::BasePaletteTemplate();
    render::ApplyStaticColours(palette);
    return palette;
}

std::optional<Picture15> LoadPicture(const QString& path, const std::optional<QSize>& size, Reduction reduction,
                                     QString& error)
{
    QImageReader reader(path);
    QImage image = reader.read();
    if (image.isNull()) {
        error = QStringLiteral("%1: %2").arg(path, reader.errorString());
        return std::nullopt;
    }
    if (image.width() > 32767 || image.height() > 32767) {
        error =
            QStringLiteral("%1: %2 x %3 is larger than 32767 pixels").arg(path).arg(image.width()).arg(image.height());
        return std::nullopt;
    }
    // The file itself is asked, since the decoded image need not show how many bits its pixels had
    // on disk. `reduction` has no effect on this branch.
    if (IsSixteenBitBmp(path)) {
        if (size && *size != image.size()) {
            error = QStringLiteral("%1: a 15-bit region map keeps its size and cannot be scaled").arg(path);
            return std::nullopt;
        }
        return TruncateTo15(image);
    }
    // Scaling comes before the reduction because smooth scaling blends neighbours into colours
    // between the 5-bit levels or outside the palette.
    if (size && *size != image.size())
        image = image.scaled(*size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return reduction == Reduction::PaletteDither ? DitherToPalette(image, DisplayPalette()) : DitherTo15(image);
}

QImage ToImage(const uint16_t* pixels, int width, int height, int64_t pitch, bool bottomUp)
{
    QImage image(width, height, QImage::Format_RGB888);
    for (int y = 0; y < height; ++y) {
        // `pitch` counts 16-bit pixels, not bytes, and may exceed the width. With `bottomUp` and a
        // height of 9, output row 0 reads stored row 8.
        const uint16_t* row = pixels + (bottomUp ? height - 1 - y : y) * pitch;
        uchar* out = image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const uint16_t v = row[x];
            // The mask drops bit 15, so it may hold anything. 0x7C01 becomes red 252, green 4,
            // blue 12.
            out[3 * x] = uchar(Widen(v >> 10 & 31));
            out[3 * x + 1] = uchar(Widen(v >> 5 & 31));
            out[3 * x + 2] = uchar(Widen(v & 31));
        }
    }
    return image;
}

} // namespace qm::mcotool
