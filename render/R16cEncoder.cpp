// The "r16c" encoder. The copy codes can only reach back through 36 fixed
// (dx, dy) offsets, so instead of hashing pixel runs it asks each offset in
// turn how far the pixels there match the ones ahead; most offsets fail on
// the first pixel, which keeps an 800 x 600 photograph at tens of
// milliseconds. For every offset a small table gives the longest length the
// copy-code table offers up to a match length, and the longest of these wins
// (one byte for up to 16 pixels); where nothing matches, a literal follows.
#include "render/McoWriter.h"

#include "render/McoFormat.h"

#include <algorithm>
#include <stdexcept>

namespace qm::mco {

namespace {

constexpr int kMaxRun = 16;

struct Offset {
    int dx = 0;
    int dy = 0;
    // bestCode[m]: the code byte of the longest copy at this offset whose
    // length is at most m, or 0 when there is none.
    std::array<uint8_t, kMaxRun + 1> bestCode {};
};

std::vector<Offset> GroupCodesByOffset()
{
    std::vector<Offset> offsets;
    for (size_t k = 0; k < kCopyCodes.size(); ++k) {
        const CopyCode& code = kCopyCodes[k];
        auto it = std::find_if(offsets.begin(), offsets.end(),
                               [&](const Offset& o) { return o.dx == code.dx && o.dy == code.dy; });
        if (it == offsets.end()) {
            offsets.push_back({ code.dx, code.dy, {} });
            it = offsets.end() - 1;
        }
        const uint8_t byte = uint8_t(kFirstCopyCode + k);
        for (int m = code.length; m <= kMaxRun; ++m) {
            const uint8_t current = it->bestCode[m];
            if (current == 0 || kCopyCodes[current - kFirstCopyCode].length < code.length)
                it->bestCode[m] = byte;
        }
    }
    return offsets;
}

const std::vector<Offset>& Offsets()
{
    static const std::vector<Offset> offsets = GroupCodesByOffset();
    return offsets;
}

struct Choice {
    uint8_t code = 0; // 0: no copy possible
    int length = 0;
};

// The longest copy for the pixel at (x, y): image holds rows top first.
Choice BestCopy(const uint16_t* image, int32_t width, int32_t x, int32_t y)
{
    const uint16_t* here = image + int64_t(y) * width + x;
    const int rowLeft = std::min<int>(kMaxRun, width - x);
    Choice best;
    for (const Offset& o : Offsets()) {
        const int sx = x + o.dx;
        if (y + o.dy < 0 || sx < 0 || sx >= width)
            continue;
        const uint16_t* source = here + int64_t(o.dy) * width + o.dx;
        if ((source[0] ^ here[0]) & 0x7FFF)
            continue;
        // The run may not leave the row, nor (dy = 0) reach the pixel it
        // is writing; the table's dy = 0 entries never ask for that.
        int limit = std::min(rowLeft, width - sx);
        if (o.dy == 0)
            limit = std::min(limit, -o.dx);
        if (limit <= best.length)
            continue;
        int m = 1;
        while (m < limit && !((source[m] ^ here[m]) & 0x7FFF))
            ++m;
        const uint8_t code = o.bestCode[m];
        if (code == 0)
            continue;
        const int length = kCopyCodes[code - kFirstCopyCode].length;
        if (length > best.length)
            best = { code, length };
        if (best.length == rowLeft)
            break;
    }
    return best;
}

void CheckSize(int32_t width, int32_t height)
{
    if (width < 1 || height < 1 || width > 32767 || height > 32767)
        throw std::invalid_argument("picture size " + std::to_string(width) + " x " + std::to_string(height)
                                    + " is outside 1 to 32767 pixels");
}

} // namespace

std::vector<uint8_t> EncodeCodes(const uint16_t* pixels, int32_t width, int32_t height)
{
    CheckSize(width, height);
    std::vector<uint8_t> codes;
    codes.reserve(size_t(width) * height); // photographs: about one byte a pixel
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width;) {
            const Choice copy = BestCopy(pixels, width, x, y);
            if (copy.code != 0) {
                codes.push_back(copy.code);
                x += copy.length;
            } else {
                const uint16_t v = pixels[int64_t(y) * width + x] & 0x7FFF;
                codes.push_back(uint8_t(v >> 8));
                codes.push_back(uint8_t(v));
                ++x;
            }
        }
    }
    return codes;
}

EncodedPicture EncodePicture(const PictureSource& picture)
{
    CheckSize(picture.width, picture.height);
    if (picture.pixels.size() < size_t(picture.width) * size_t(picture.height))
        throw std::invalid_argument("picture \"" + picture.name + "\" has fewer pixels than its size");
    const std::vector<uint8_t> codes = EncodeCodes(picture.pixels.data(), picture.width, picture.height);
    EncodedPicture encoded;
    encoded.name = picture.name;
    encoded.block.resize(kBlockPrefixSize + codes.size());
    uint8_t* block = encoded.block.data();
    StoreU32(block, uint32_t(encoded.block.size() - 4));
    std::memcpy(block + 4, kPictureTag, 4);
    StoreI16(block + 8, int16_t(picture.width));
    StoreI16(block + 10, int16_t(picture.height));
    std::copy(codes.begin(), codes.end(), block + kBlockPrefixSize);
    return encoded;
}

} // namespace qm::mco
