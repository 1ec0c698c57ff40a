#include "platform/DeviceContext.h"
#include <array>
#include <vector>

namespace qm {

bool DeviceContext::FillColour(const Rect& rect, uint32_t rgb)
{
    if (rect.IsEmpty())
        return true;
    // One 8-bit picture of the rectangle's size, every pixel colour 0, so
    // the device shows the exact colour whatever its depth.
    std::array<uint32_t, 256> colourTable {};
    colourTable[0] = rgb & 0xFFFFFF;
    const int64_t rowBytes = (int64_t(rect.Width()) + 3) / 4 * 4;
    std::vector<uint8_t> pixels(size_t(rowBytes * rect.Height()), 0);
    DibTransfer transfer;
    transfer.bits = pixels.data();
    transfer.width = rect.Width();
    transfer.height = rect.Height();
    transfer.bitCount = 8;
    transfer.colourTable = colourTable.data();
    transfer.destination = rect;
    transfer.source = { 0, 0 };
    return DrawDib(transfer);
}

} // namespace qm
