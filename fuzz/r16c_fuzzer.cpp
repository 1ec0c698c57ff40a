// Decodes the fuzz bytes as an "r16c" code stream, differentially: the
// library's decoder (fast path and exact path) against a plain model that
// decodes one pixel at a time and checks every code. The first three bytes
// choose the width (up to 700, so that both paths are taken), the height and
// the row padding; the picture buffer is exactly as large as its rows, so a
// move past it is reported by the address sanitizer.
#include "render/McoFormat.h"
#include "render/McoReader.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Top-down pixels, or nothing when the stream is malformed.
bool ModelDecode(const uint8_t* codes, size_t size, int32_t width, int32_t height, std::vector<uint16_t>& image)
{
    image.assign(size_t(width) * size_t(height), 0);
    size_t i = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width;) {
            if (i >= size)
                return false;
            const uint8_t b = codes[i++];
            if (b < qm::mco::kFirstCopyCode) {
                if (i >= size)
                    return false;
                image[size_t(y) * width + x++] = uint16_t(b << 8 | codes[i++]);
                continue;
            }
            const qm::mco::CopyCode c = qm::mco::kCopyCodes[b - qm::mco::kFirstCopyCode];
            if (y + c.dy < 0 || x + c.dx < 0 || x + c.dx + c.length > width || x + c.length > width)
                return false;
            for (int n = 0; n < c.length; ++n, ++x)
                image[size_t(y) * width + x] = image[size_t(y + c.dy) * width + x + c.dx];
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const int32_t width = 1 + int32_t((data[0] | (data[2] & 0x3) << 8) % 700);
    const int32_t height = 1 + data[1] % 40;
    const int64_t pitch = width + (data[2] >> 6);
    const uint8_t* codes = data + 3;
    const size_t length = size - 3;
    std::vector<uint16_t> bits(size_t(pitch) * size_t(height));
    const RenderResult r = qm::render::DecodeR16c(codes, length, width, height, bits.data(), pitch);
    std::vector<uint16_t> model;
    const bool valid = ModelDecode(codes, length, width, height, model);
    if (r != (valid ? RENDER_OK : RENDER_E_FORMAT))
        std::abort();
    if (valid) {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                if (bits[size_t((height - 1 - y) * pitch + x)] != model[size_t(y) * width + x])
                    std::abort();
    }
    return 0;
}
