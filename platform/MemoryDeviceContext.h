// A device that draws into an RGB32 image in memory and remembers every
// transfer it was asked for: the surface of tests and benchmarks. It can be
// told to refuse transfers, as a real device may.
#pragma once
#include "platform/DeviceContext.h"

#include <cstdint>
#include <vector>

namespace qm {

class MemoryDeviceContext final : public DeviceContext {
public:
    // Pixels are 0xAARRGGBB; the image starts filled with background.
    MemoryDeviceContext(int32_t width, int32_t height, uint32_t background = 0xFF000000);

    // Copies the part of the picture that lies under both the destination
    // rectangle and the image; device pixels without a picture pixel are
    // left alone. 5-bit channels widen as c * 8 + 4, 6-bit ones as c * 4 + 2.
    bool DrawDib(const DibTransfer& transfer) override;

    void SetRefuseTransfers(bool refuse) { m_refuse = refuse; }

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    uint32_t PixelAt(int32_t x, int32_t y) const { return m_pixels[size_t(y) * size_t(m_width) + size_t(x)]; }
    const std::vector<uint32_t>& Pixels() const { return m_pixels; }

    // Every transfer asked for, refused ones included, oldest first. The
    // bits they point to belong to the caller and may be gone.
    const std::vector<DibTransfer>& Transfers() const { return m_transfers; }

private:
    int32_t m_width;
    int32_t m_height;
    std::vector<uint32_t> m_pixels;
    std::vector<DibTransfer> m_transfers;
    bool m_refuse = false;
};

} // namespace qm
