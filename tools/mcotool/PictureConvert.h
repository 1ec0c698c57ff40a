// Turning image files into 15-bit library pictures and back.
#pragma once
#include "platform/Palette.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace qm::mcotool {

enum class Reduction {
    Dither,        // photographs: Floyd-Steinberg error diffusion to 5 bits a channel
    PaletteDither, // the same onto the colours of an 8-bit display's library palette
};

struct Picture15 {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels; // 5-5-5, top row first
};

// True for a BMP file of 16 bits per pixel: its pixels are already 15-bit
// (cutting dies are region maps) and go into the library value for value.
bool IsSixteenBitBmp(const QString& path);

// Reads an image file and reduces it to 15 bits. A 16-bit BMP keeps its
// values exactly (and may not be scaled); any other image is scaled to
// `size` if given and reduced as asked. Empty result with an error text on
// failure.
std::optional<Picture15> LoadPicture(const QString& path, const std::optional<QSize>& size, Reduction reduction,
                                     QString& error);

// Reductions of an image already in memory (8-bit channels).
Picture15 TruncateTo15(const QImage& image);
Picture15 DitherTo15(const QImage& image);
Picture15 DitherToPalette(const QImage& image, const Palette& palette);

// The palette that an 8-bit display's library palette holds.
Palette DisplayPalette();

// A 15-bit picture as an image, each 5-bit channel widened as c x 8 + 4.
QImage ToImage(const uint16_t* pixels, int width, int height, int64_t pitch, bool bottomUp);

} // namespace qm::mcotool
