/*
 * Draws DIB transfers in software into a 32-bit image in memory. DrawDib logs the request, turns
 * down what it cannot read, clips the destination to the image, then converts pixel by pixel,
 * skipping those that fall outside the picture.
 */
#include "platform/MemoryDeviceContext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace qm {

namespace {

uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) { return 0xFF000000u | red << 16 | green << 8 | blue; }

// Lands in the middle of the eight values that share these top bits: 0 gives 4 and 31 gives 252,
// so 16-bit pictures never produce pure black or white.
uint32_t Widen5(uint32_t c) { return c * 8 + 4; }
uint32_t Widen6(uint32_t c) { return c * 4 + 2; }

// One picture pixel as RGB32; row points at its memory row.
uint32_t PictureColour(const DibTransfer& t, const unsigned char* row, int32_t x)
{
    if (t.bitCount == 8) {
        uint32_t entry = t.colourTable[row[x]]; // bytes blue, green, red, 0
        return 0xFF000000u | (entry & 0x00FFFFFFu);
    }
    uint16_t v;
    std::memcpy(&v, row + size_t(x) * 2, 2);
    if (t.is565)
        return Rgb(Widen5(v >> 11 & 0x1F), Widen6(v >> 5 & 0x3F), Widen5(v & 0x1F));
    return Rgb(Widen5(v >> 10 & 0x1F), Widen5(v >> 5 & 0x1F), Widen5(v & 0x1F));
}

bool IsDrawable(const DibTransfer& t)
{
    if (!t.bits || t.width < 0)
        return false;
    if (t.bitCount == 8)
        return t.colourTable != nullptr;
    return t.bitCount == 16;
}

} // namespace

MemoryDeviceContext::MemoryDeviceContext(int32_t width, int32_t height, uint32_t background)
    : m_width(std::max(width, 0)),
      m_height(std::max(height, 0)),
      m_pixels(size_t(m_width) * size_t(m_height), background)
{
}

bool MemoryDeviceContext::DrawDib(const DibTransfer& t)
{
    m_transfers.push_back(t);
    if (m_refuse || !IsDrawable(t))
        return false;

    // Widened before abs, because the smallest int32_t has no positive counterpart in 32 bits.
    const int64_t rows = std::abs(int64_t(t.height));
    // Rounds up to whole 4-byte units: 3 pixels of 16 bits are 48 bits, and (48 + 31) / 32 * 4
    // gives 8 bytes.
    const int64_t rowBytes = (int64_t(t.bitCount) * t.width + 31) / 32 * 4;
    const auto* bits = static_cast<const unsigned char*>(t.bits);
    // Without an overlap this comes out empty or inverted, and the loops below simply do not run.
    const Rect target = t.destination.Intersected({ 0, 0, m_width, m_height });
    for (int32_t dy = target.top; dy < target.bottom; ++dy) {
        const int64_t sy = int64_t(t.source.y) + (dy - t.destination.top);
        if (sy < 0 || sy >= rows)
            continue;
        // In a bottom-up picture of 10 rows, picture row 0 is memory row 9.
        const int64_t memoryRow = t.height > 0 ? rows - 1 - sy : sy;
        const unsigned char* row = bits + memoryRow * rowBytes;
        for (int32_t dx = target.left; dx < target.right; ++dx) {
            const int64_t sx = int64_t(t.source.x) + (dx - t.destination.left);
            if (sx < 0 || sx >= t.width)
                continue;
            m_pixels[size_t(dy) * size_t(m_width) + size_t(dx)] = PictureColour(t, row, int32_t(sx));
        }
    }
    return true;
}

} // namespace qm
