// The surface a picture is drawn onto: a window's client area or, in tests,
// an image in memory. The picture library draws through this interface only.
#pragma once
#include "platform/Export.h"
#include "platform/Geometry.h"
#include <cstdint>

namespace qm {

// One transfer of DIB pixels: the rows as stored in memory (bottom-up when
// height > 0), their format, and which part goes where.
struct DibTransfer {
    const void* bits = nullptr;            // pixel rows, bottom-up, each padded to 4 bytes
    int32_t width = 0;                     // picture width in pixels
    int32_t height = 0;                    // picture height in rows (positive: bottom-up)
    int32_t bitCount = 16;                 // 8 or 16
    bool is565 = false;                    // 16-bit pixels are 5-6-5 (else 5-5-5)
    const uint32_t* colourTable = nullptr; // 256 entries (blue, green, red, 0) for 8-bit pictures
    Rect destination;                      // device rectangle to fill
    Point source;                          // picture pixel (y from the top) drawn at destination's top-left
};

class QM_EXPORT DeviceContext {
public:
    virtual ~DeviceContext() = default;
    // Copies pixels one for one; false when the device refuses the transfer.
    virtual bool DrawDib(const DibTransfer& transfer) = 0;
    // Fills the rectangle with one colour, 0xRRGGBB. The default draws an
    // 8-bit picture of that colour through DrawDib; a device may do better.
    virtual bool FillColour(const Rect& rect, uint32_t rgb);
};

} // namespace qm
