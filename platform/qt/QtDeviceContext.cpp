#include "platform/qt/QtDeviceContext.h"

#include <QGuiApplication>
#include <QPaintEngine>
#include <QPainter>
#include <QPalette>

#include <array>
#include <bit>
#include <cstring>
#include <vector>

namespace qm {

namespace {

static_assert(std::endian::native == std::endian::little, "DIB pixels are read as little-endian bytes");

constexpr int kBandRows = 32;

// Widening is plain bit moves (each channel's top bits in place, then the
// half step of its dropped bits), which the compiler turns into vector code.
inline uint32_t Widen555(uint32_t p)
{
    return 0xFF040404u | ((p & 0x7C00u) << 9) | ((p & 0x03E0u) << 6) | ((p & 0x001Fu) << 3);
}

inline uint32_t Widen565(uint32_t p)
{
    return 0xFF040204u | ((p & 0xF800u) << 8) | ((p & 0x07E0u) << 5) | ((p & 0x001Fu) << 3);
}

int64_t RowBytes(int32_t width, int32_t bitCount) { return (int64_t(bitCount) * width + 31) / 32 * 4; }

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
    // Rows start on 4-byte boundaries, so 16-bit pixels are aligned.
    const auto* in = reinterpret_cast<const uint16_t*>(row) + x;
    if (t.is565) {
        for (int32_t i = 0; i < count; ++i)
            out[i] = Widen565(in[i]);
    } else {
        for (int32_t i = 0; i < count; ++i)
            out[i] = Widen555(in[i]);
    }
}

// Widens every step-th pixel of a row (a whole-number shrink: 50 %, 25 %),
// with the step known to the compiler so that the loop is vector code.
template <int Step, typename Widen> void WidenEvery(const uint16_t* in, int32_t count, uint32_t* out, Widen widen)
{
    for (int32_t i = 0; i < count; ++i)
        out[i] = widen(in[i * Step]);
}

// Widens the pixels of one DIB row at the given columns (in ascending
// order) into out. Other than every second or fourth pixel, the span the
// columns cover is widened once into scratch and its pixels picked from
// there: each picture pixel is widened once however often it shows.
void SampleRow(const DibTransfer& t, const uint8_t* row, const int32_t* columns, int32_t count, const uint32_t* lookup8,
               std::vector<uint32_t>& scratch, uint32_t* out)
{
    if (t.bitCount == 8) {
        for (int32_t i = 0; i < count; ++i)
            out[i] = lookup8[row[columns[i]]];
        return;
    }
    const int32_t first = columns[0];
    const int32_t span = columns[count - 1] - first + 1;
    const int32_t step = count > 1 ? columns[1] - first : 0;
    // Columns of a whole-number shrink lie evenly apart.
    if (count > 1 && span == step * (count - 1) + 1 && (step == 2 || step == 4)) {
        const auto* in = reinterpret_cast<const uint16_t*>(row) + first;
        const auto every = [&](auto widenPixel) {
            if (step == 2)
                WidenEvery<2>(in, count, out, widenPixel);
            else
                WidenEvery<4>(in, count, out, widenPixel);
        };
        if (t.is565)
            every([](uint32_t p) { return Widen565(p); });
        else
            every([](uint32_t p) { return Widen555(p); });
        return;
    }
    scratch.resize(size_t(span));
    WidenRow(t, row, first, span, lookup8, scratch.data());
    for (int32_t i = 0; i < count; ++i)
        out[i] = scratch[size_t(columns[i] - first)];
}

QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

} // namespace

uint32_t Rgb32Of555(uint16_t p) { return Widen555(p); }

uint32_t Rgb32Of565(uint16_t p) { return Widen565(p); }

QtDeviceContext::QtDeviceContext(QPainter& painter, const QRect& clip, ViewScale scale)
    : m_painter(painter), m_clip(clip), m_scale(scale)
{
}

bool QtDeviceContext::DrawDib(const DibTransfer& t)
{
    if (!t.bits || t.width <= 0 || t.height == 0 || (t.bitCount != 8 && t.bitCount != 16))
        return false;
    if (t.bitCount == 8 && !t.colourTable)
        return false;
    const int32_t rows = t.height > 0 ? t.height : -t.height;
    const bool bottomUp = t.height > 0;

    // The picture part asked for, placed on the device and cut to the clip.
    const Rect wanted =
        Rect { t.source.x, t.source.y, t.source.x + t.destination.Width(), t.source.y + t.destination.Height() }
            .Intersected({ 0, 0, t.width, rows });
    if (wanted.IsEmpty())
        return true;
    const int32_t dx = t.destination.left - t.source.x;
    const int32_t dy = t.destination.top - t.source.y;
    const QRect target = ToQRect(m_scale.ToWindow(wanted.Offset(dx, dy))).intersected(m_clip);
    if (target.isEmpty())
        return true;

    std::array<uint32_t, 256> lookup8 {};
    if (t.bitCount == 8)
        for (int i = 0; i < 256; ++i)
            lookup8[i] = 0xFF000000u | (t.colourTable[i] & 0x00FFFFFF);

    const auto* bits = static_cast<const uint8_t*>(t.bits);
    const int64_t rowBytes = RowBytes(t.width, t.bitCount);
    const int32_t sourceX = m_scale.ToControl(target.left()) - dx;
    // Scaled, the picture column each device column shows.
    std::vector<int32_t> columns;
    std::vector<uint32_t> scratch;
    if (!m_scale.IsIdentity()) {
        columns.resize(size_t(target.width()));
        for (int32_t i = 0; i < target.width(); ++i)
            columns[size_t(i)] = m_scale.ToControl(target.left() + i) - dx;
    }
    // Widens the device rows [top, top + count) of the target into out. A
    // row that shows the same picture row as the one above (enlarged) is a
    // copy of it.
    auto widen = [&](int32_t top, int32_t count, uint8_t* out, qsizetype outStride) {
        int64_t previous = -1;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t y = m_scale.ToControl(top + i) - dy; // picture row, from the top
            const int64_t memoryRow = bottomUp ? rows - 1 - y : y;
            auto* outRow = reinterpret_cast<uint32_t*>(out + i * outStride);
            if (memoryRow == previous) {
                std::memcpy(outRow, out + (i - 1) * outStride, size_t(target.width()) * 4);
                continue;
            }
            previous = memoryRow;
            const uint8_t* row = bits + memoryRow * rowBytes;
            if (columns.empty())
                WidenRow(t, row, sourceX, target.width(), lookup8.data(), outRow);
            else
                SampleRow(t, row, columns.data(), target.width(), lookup8.data(), scratch, outRow);
        }
    };

    if (QImage* device = DirectTarget(target)) {
        const QPoint offset = m_painter.deviceTransform().map(QPoint(0, 0));
        uint8_t* origin =
            device->bits() + (target.top() + offset.y()) * device->bytesPerLine() + (target.left() + offset.x()) * 4;
        widen(target.top(), target.height(), origin, device->bytesPerLine());
    } else {
        if (m_band.width() < target.width() || m_band.height() < kBandRows)
            m_band = QImage(std::max(target.width(), m_band.width()), kBandRows, QImage::Format_RGB32);
        for (int32_t top = target.top(); top <= target.bottom(); top += kBandRows) {
            const int32_t count = std::min<int32_t>(kBandRows, target.bottom() + 1 - top);
            widen(top, count, m_band.bits(), m_band.bytesPerLine());
            m_painter.drawImage(QPoint(target.left(), top), m_band, QRect(0, 0, target.width(), count));
        }
    }
    m_drawn = m_drawn.united(target);
    return true;
}

// The 32-bit image under the painter, when the rectangle (in the painter's
// coordinates) can be written there directly: a raster engine on an image,
// moved but not scaled, nothing but one plain rectangle of clip around the
// rectangle, opaque copying. Then the rows are widened straight into the
// image with no intermediate copy at all; otherwise null.
QImage* QtDeviceContext::DirectTarget(const QRect& rect) const
{
    QPaintEngine* engine = m_painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || m_painter.hasClipping())
        return nullptr;
    QPaintDevice* device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const QImage::Format format = image->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32
        && format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    const QTransform& transform = m_painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || image->devicePixelRatio() != 1.0
        || m_painter.compositionMode() != QPainter::CompositionMode_SourceOver || m_painter.opacity() != 1.0)
        return nullptr;
    const QPoint offset = transform.map(QPoint(0, 0));
    if (QPointF(offset) != transform.map(QPointF(0, 0)))
        return nullptr;
    const QRect onDevice = rect.translated(offset);
    const QRegion systemClip = engine->systemClip();
    const QRect allowed =
        systemClip.isEmpty() ? image->rect() : (systemClip.rectCount() == 1 ? systemClip.boundingRect() : QRect());
    return allowed.intersected(image->rect()).contains(onDevice) ? image : nullptr;
}

void QtDeviceContext::FillRect(const Rect& rect, SystemColour colour)
{
    QColor fill;
    switch (colour) {
    case SystemColour::DarkShadow3D:
        fill = QGuiApplication::palette().color(QPalette::Shadow);
        break;
    }
    const QRect target = ToQRect(m_scale.ToWindow(rect)).intersected(m_clip);
    if (target.isEmpty())
        return;
    m_painter.fillRect(target, fill);
    m_drawn = m_drawn.united(target);
}

} // namespace qm
