// What an 8-bit display shows: only the 256 colours of its palette.
#pragma once
#include <QImage>

#include <cstdint>
#include <set>

namespace qm::test {

// The distinct colours of a 256-entry colour table (0x00RRGGBB).
inline std::set<QRgb> PaletteColours(const uint32_t* table)
{
    std::set<QRgb> colours;
    for (int i = 0; i < 256; ++i)
        colours.insert(table[i] & 0xFFFFFF);
    return colours;
}

// The pixels of the image whose colour is none of the palette's.
inline int PixelsOutsideThePalette(const QImage& image, const std::set<QRgb>& palette)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int outside = 0;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            outside += palette.count(rgb.pixel(x, y) & 0xFFFFFF) == 0;
    return outside;
}

} // namespace qm::test
