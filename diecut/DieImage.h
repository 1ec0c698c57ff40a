// A 16-bit die built in memory (by the die generator, tests and benchmarks):
// owns its header and its bottom-up pixel rows and hands them out as a
// DibRecord that the cutter and the picture library accept.
#pragma once
#include "platform/Geometry.h"
#include "render/Dib.h"
#include "render/Render.h"
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

namespace qm {

class DieImage {
public:
    DieImage(int32_t width, int32_t height, uint16_t fill = 0)
        : m_width(width),
          m_height(height),
          m_pitch(static_cast<int32_t>(render::PitchPixels(16, width))),
          m_pixels(size_t(m_pitch) * size_t(height), fill)
    {
        // Laid out like the library's header blocks: a tag, then the header.
        std::memcpy(m_block.data(), "xbmp", 4);
        render::WriteHeader(m_block.data() + 4, width, height, 16, false);
        InfoHeader().biSizeImage = static_cast<uint32_t>(render::RowBytes(16, width) * height);
    }

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    int32_t Pitch() const { return m_pitch; }

    // Pixel (x, y) with y counted from the top.
    uint16_t& At(int32_t x, int32_t y) { return m_pixels[Index(x, y)]; }
    uint16_t At(int32_t x, int32_t y) const { return m_pixels[Index(x, y)]; }

    // Paints the part of rc that lies inside the die.
    void FillRect(const Rect& rc, uint16_t value)
    {
        const Rect r = rc.Intersected({ 0, 0, m_width, m_height });
        for (int32_t y = r.top; y < r.bottom; ++y)
            std::fill_n(&At(r.left, y), std::max(r.Width(), 0), value);
    }

    // Every element of the pixel array, padding included, in memory order.
    std::vector<uint16_t>& Elements() { return m_pixels; }
    const std::vector<uint16_t>& Elements() const { return m_pixels; }

    // The record stays valid while this object lives and is not moved.
    DibRecord* Dib()
    {
        m_dib.pBits = m_pixels.data();
        m_dib.pInfo = m_block.data() + 4;
        m_dib.fOwned = 0;
        return &m_dib;
    }

private:
    size_t Index(int32_t x, int32_t y) const { return size_t(m_height - 1 - y) * size_t(m_pitch) + size_t(x); }
    BitmapInfoHeader& InfoHeader() { return *reinterpret_cast<BitmapInfoHeader*>(m_block.data() + 4); }

    int32_t m_width;
    int32_t m_height;
    int32_t m_pitch;
    std::vector<uint16_t> m_pixels;
    alignas(8) std::array<unsigned char, render::kMaskBlockSize> m_block {};
    DibRecord m_dib;
};

} // namespace qm
