// The Qt device context: draws DIB rows (8-bit with a colour table, 16-bit
// 5-5-5 or 5-6-5, bottom-up) through a QPainter, one device pixel per
// picture pixel. Rows are widened to 32-bit a band at a time into a small
// scratch image, or straight into the painter's image when nothing stands
// in between (the window's backing store, a surface's backing image), so
// drawing a large picture never makes a full-size copy; and only the part
// inside the clip rectangle (the paint's dirty area) is converted at all.
// With a view scale other than 100 % the context takes the caller's
// rectangles in the control's pixels and draws each device pixel from the
// picture pixel it shows (nearest picture pixel, see ViewScale), so a
// zoomed paint converts only the device pixels it covers.
#pragma once
#include "platform/ViewScale.h"
#include "platform/WindowSurface.h"

#include <QImage>
#include <QRect>

class QPainter;

namespace qm {

class QtDeviceContext final : public WindowDC {
public:
    // clip is in the painter's coordinates; nothing outside it is drawn.
    // The rectangles of DrawDib and FillRect are in the painter's
    // coordinates at scale 100 %, else in the pixels scale maps to them.
    QtDeviceContext(QPainter& painter, const QRect& clip, ViewScale scale = {});

    bool DrawDib(const DibTransfer& transfer) override;
    void FillRect(const Rect& rect, SystemColour colour) override;

    // The union of everything drawn so far, in the painter's coordinates.
    QRect Drawn() const { return m_drawn; }

private:
    QImage* DirectTarget(const QRect& rect) const;

    QPainter& m_painter;
    QRect m_clip;
    ViewScale m_scale;
    QRect m_drawn;
    QImage m_band; // reused scratch rows
};

// The colour a 16-bit or 8-bit DIB pixel shows as, 0xFFRRGGBB: 5-bit
// channels widen as c * 8 + 4 and 6-bit ones as c * 4 + 2, as everywhere in
// the picture library.
uint32_t Rgb32Of555(uint16_t pixel);
uint32_t Rgb32Of565(uint16_t pixel);

} // namespace qm
