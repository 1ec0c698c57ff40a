// Helpers of the picture-library tests (with the initialised context and
// temporary files of McoFixture.h): DIBs that free themselves, pixel access by (x, y from the top), and a recorder of
// message boxes.
#pragma once
#include "fixtures/BmpWriter.h"
#include "fixtures/McoFixture.h"
#include "platform/MessageBox.h"
#include "platform/Palette.h"
#include "render/Dib.h"
#include "render/Render.h"

#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace qm::test {

// A record released with RenderBmpFree when the test ends.
class ScopedDib {
public:
    explicit ScopedDib(RenderContext* context) : m_context(context) {}
    ~ScopedDib() { RenderBmpFree(m_context, &dib); }
    ScopedDib(const ScopedDib&) = delete;
    ScopedDib& operator=(const ScopedDib&) = delete;

    DibRecord* get() { return &dib; }
    DibRecord* operator->() { return &dib; }
    const DibRecord* operator->() const { return &dib; }
    const BitmapInfoHeader& Header() const { return *render::InfoOf(dib); }
    int32_t Width() const { return Header().biWidth; }
    int32_t Height() const { return Header().biHeight; }

    unsigned char* PixelAddress(int32_t x, int32_t y) const
    {
        const auto& h = Header();
        return static_cast<unsigned char*>(dib.pBits) + (h.biHeight - 1 - y) * render::RowBytes(h.biBitCount, h.biWidth)
            + x * (h.biBitCount / 8);
    }
    uint16_t Pixel16(int32_t x, int32_t y) const
    {
        uint16_t v;
        std::memcpy(&v, PixelAddress(x, y), 2);
        return v;
    }
    void SetPixel16(int32_t x, int32_t y, uint16_t v) { std::memcpy(PixelAddress(x, y), &v, 2); }
    uint8_t Pixel8(int32_t x, int32_t y) const { return *PixelAddress(x, y); }
    void SetPixel8(int32_t x, int32_t y, uint8_t v) { *PixelAddress(x, y) = v; }

    // Row y from the top as 16-bit pixels.
    std::vector<uint16_t> Row16(int32_t y) const
    {
        std::vector<uint16_t> row(static_cast<size_t>(Width()));
        for (int32_t x = 0; x < Width(); ++x)
            row[size_t(x)] = Pixel16(x, y);
        return row;
    }

    DibRecord dib;

private:
    RenderContext* m_context;
};

// Collects every message box shown while it lives; answers OK.
class MessageRecorder {
public:
    MessageRecorder()
        : m_previous(SetMessageBoxHandler([this](const MessageRequest& r) {
              requests.push_back(r);
              return MessageAnswer::Ok;
          }))
    {
    }
    ~MessageRecorder() { SetMessageBoxHandler(m_previous); }
    std::vector<MessageRequest> requests;

private:
    MessageBoxHandler m_previous;
};

// A file for the library to write; it holds one placeholder byte until then.
inline TempFile OutputFile() { return TempFile({ '-' }, ".bmp"); }

inline uint16_t Rgb555(uint32_t red5, uint32_t green5, uint32_t blue5)
{
    return uint16_t(red5 << 10 | green5 << 5 | blue5);
}

} // namespace qm::test
