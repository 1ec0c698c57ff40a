#include "platform/qt/QtDeviceContext.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include <array>
#include <bit>
#include <cstring>

namespace qm {

namespace {

static_assert(std::endian::native == std::endian::little, "DIB pixels are read as little-endian bytes");

constexpr int kBandRows = 32;

// A 16-bit pixel widens through two tables, one per byte: each channel's
// bits split between the bytes, and the parts add up because every part's
// widened value stays below the next part's lowest bit.
struct WideningTables {
    std::array<uint32_t, 256> low {};
    std::array<uint32_t, 256> high {};
};

template <uint32_t (*Widen)(uint16_t)>
WideningTables MakeTables()
{
    WideningTables t;
    const uint32_t bias = Widen(0) & 0x00FFFFFF; // the + 4 / + 2 of each channel, counted once
    for (uint32_t b = 0; b < 256; ++b) {
        t.low[b] = Widen(uint16_t(b));
        t.high[b] = (Widen(uint16_t(b << 8)) & 0x00FFFFFF) - bias;
    }
    return t;
}

const WideningTables& TablesFor(bool is565)
{
    static const WideningTables t555 = MakeTables<Rgb32Of555>();
    static const WideningTables t565 = MakeTables<Rgb32Of565>();
    return is565 ? t565 : t555;
}

int64_t RowBytes(int32_t width, int32_t bitCount)
{
    return (int64_t(bitCount) * width + 31) / 32 * 4;
}

// Widens count pixels of one DIB row starting at column x into out.
void WidenRow(const DibTransfer& t, const uint8_t* row, int32_t x, int32_t count, const uint32_t* lookup8,
              uint32_t* out)
{
    if (t.bitCount == 8) {
        const uint8_t* in = row + x;
        for (int32_t i = 0; i < count; ++i)
            out[i] = lookup8[in[i]];
        return;
    }
    const WideningTables& tables = TablesFor(t.is565);
    const uint8_t* in = row + 2 * int64_t(x);
    for (int32_t i = 0; i < count; ++i)
        out[i] = tables.low[in[2 * i]] + tables.high[in[2 * i + 1]];
}

QRect ToQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

} // namespace

uint32_t Rgb32Of555(uint16_t p)
{
    uint32_t r = (p >> 10) & 31, g = (p >> 5) & 31, b = p & 31;
    return 0xFF000000u | ((r * 8 + 4) << 16) | ((g * 8 + 4) << 8) | (b * 8 + 4);
}

uint32_t Rgb32Of565(uint16_t p)
{
    uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
    return 0xFF000000u | ((r * 8 + 4) << 16) | ((g * 4 + 2) << 8) | (b * 8 + 4);
}

QtDeviceContext::QtDeviceContext(QPainter& painter, const QRect& clip) : m_painter(painter), m_clip(clip) { }

bool QtDeviceContext::DrawDib(const DibTransfer& t)
{
    if (!t.bits || t.width <= 0 || t.height == 0 || (t.bitCount != 8 && t.bitCount != 16))
        return false;
    if (t.bitCount == 8 && !t.colourTable)
        return false;
    const int32_t rows = t.height > 0 ? t.height : -t.height;
    const bool bottomUp = t.height > 0;

    // The picture part asked for, placed on the device and cut to the clip.
    const Rect wanted = Rect { t.source.x, t.source.y, t.source.x + t.destination.Width(),
                               t.source.y + t.destination.Height() }
                            .Intersected({ 0, 0, t.width, rows });
    if (wanted.IsEmpty())
        return true;
    const int32_t dx = t.destination.left - t.source.x;
    const int32_t dy = t.destination.top - t.source.y;
    const QRect target = ToQRect(wanted.Offset(dx, dy)).intersected(m_clip);
    if (target.isEmpty())
        return true;

    std::array<uint32_t, 256> lookup8 {};
    if (t.bitCount == 8)
        for (int i = 0; i < 256; ++i)
            lookup8[i] = 0xFF000000u | (t.colourTable[i] & 0x00FFFFFF);

    if (m_band.width() < target.width() || m_band.height() < kBandRows)
        m_band = QImage(std::max(target.width(), m_band.width()), kBandRows, QImage::Format_RGB32);

    const auto* bits = static_cast<const uint8_t*>(t.bits);
    const int64_t rowBytes = RowBytes(t.width, t.bitCount);
    const int32_t sourceX = target.left() - dx;
    for (int32_t top = target.top(); top <= target.bottom(); top += kBandRows) {
        const int32_t count = std::min<int32_t>(kBandRows, target.bottom() + 1 - top);
        for (int32_t i = 0; i < count; ++i) {
            const int32_t y = top + i - dy; // picture row, from the top
            const int64_t memoryRow = bottomUp ? rows - 1 - y : y;
            WidenRow(t, bits + memoryRow * rowBytes, sourceX, target.width(), lookup8.data(),
                     reinterpret_cast<uint32_t*>(m_band.scanLine(i)));
        }
        m_painter.drawImage(QPoint(target.left(), top), m_band, QRect(0, 0, target.width(), count));
    }
    m_drawn = m_drawn.united(target);
    return true;
}

void QtDeviceContext::FillRect(const Rect& rect, SystemColour colour)
{
    QColor fill;
    switch (colour) {
    case SystemColour::DarkShadow3D:
        fill = QGuiApplication::palette().color(QPalette::Shadow);
        break;
    }
    const QRect target = ToQRect(rect).intersected(m_clip);
    if (target.isEmpty())
        return;
    m_painter.fillRect(target, fill);
    m_drawn = m_drawn.united(target);
}

} // namespace qm
