// Header blocks and pixel rows of DIBs. Both cross the C-style picture
// library API (callers free them with RenderAlbumFreeDIB or RenderBmpFree,
// possibly through another module), so they come from the C heap.
#include "render/Dib.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace qm::render {

namespace {

constexpr size_t kTagSize = 4;
constexpr uint32_t kMask565[3] = { 0xF800, 0x07E0, 0x001F };

// Callers hold a pointer just past the four tag bytes, while the heap knows only the block's
// start, so freeing must step back by the same amount.
unsigned char* BlockOf(void* info) { return static_cast<unsigned char*>(info) - kTagSize; }

} // namespace

// Gives -1 for a depth or size out of range; AllocatePixels and ViewOf both turn that into a
// refusal, so callers can pass the result on unchecked.
int64_t ImageBytes(int32_t bitCount, int32_t width, int32_t height)
{
    if (bitCount <= 0 || bitCount > 32 || width < 0 || height < 0 || width > kMaxDimension || height > kMaxDimension)
        return -1;
    // At most 32 bits x 32768 x 32768: 4 GiB, well inside int64_t.
    return RowBytes(bitCount, width) * height;
}

// The block size includes the tag, so the caller can use blockSize - 4 bytes from the returned
// pointer. They start zeroed.
void* AllocateHeaderBlock(const char* tag, size_t blockSize)
{
    if (blockSize < kTagSize + sizeof(BitmapInfoHeader))
        return nullptr;
    auto* block = static_cast<unsigned char*>(std::calloc(1, blockSize));
    if (!block)
        return nullptr;
    std::memcpy(block, tag, kTagSize);
    return block + kTagSize;
}

void FreeHeaderBlock(void* info)
{
    if (info)
        std::free(BlockOf(info));
}

void* AllocatePixels(int64_t bytes)
{
    if (bytes < 0 || uint64_t(bytes) > std::numeric_limits<size_t>::max())
        return nullptr;
    // A picture of no rows still gets a distinct, freeable buffer.
    return std::malloc(bytes > 0 ? size_t(bytes) : 1);
}

void FreePixels(void* bits) { std::free(bits); }

void FreeDib(DibRecord& dib)
{
    // A part the record does not own keeps its pointer and its memory. Clearing the flags at the
    // end makes a second call free nothing.
    if ((dib.fOwned & DIB_OWNS_HEADER) && dib.pInfo) {
        FreeHeaderBlock(dib.pInfo);
        dib.pInfo = nullptr;
    }
    if (dib.fOwned & DIB_OWNS_BITS) {
        FreePixels(dib.pBits);
        dib.pBits = nullptr;
    }
    dib.fOwned = 0;
}

void WriteHeader(void* info, int32_t width, int32_t height, int32_t bitCount, bool is565)
{
    BitmapInfoHeader header {};
    header.biSize = sizeof(BitmapInfoHeader);
    header.biWidth = width;
    header.biHeight = height;
    header.biPlanes = 1;
    header.biBitCount = uint16_t(bitCount);
    std::memcpy(info, &header, sizeof header);
    // The masks must come after the header copy, which would otherwise reset biCompression to 0.
    if (is565)
        WriteMasks565(info);
}

// Needs 12 writable bytes directly after the header for the red, green and blue masks. Compression
// 3 (BI_BITFIELDS) tells readers to look for them there.
void WriteMasks565(void* info)
{
    const uint32_t compression = 3;
    auto* bytes = static_cast<unsigned char*>(info);
    std::memcpy(bytes + offsetof(BitmapInfoHeader, biCompression), &compression, sizeof compression);
    std::memcpy(bytes + sizeof(BitmapInfoHeader), kMask565, sizeof kMask565);
}

} // namespace qm::render

namespace qm::render {

std::optional<DibView> ViewOf(const DibRecord& dib)
{
    const BitmapInfoHeader* header = InfoOf(dib);
    if (!header || !dib.pBits)
        return std::nullopt;
    // A negative height, which marks a top-down DIB, also yields -1 here and so gets no view.
    const int64_t bytes = ImageBytes(header->biBitCount, header->biWidth, header->biHeight);
    if (bytes < 0)
        return std::nullopt;
    // The view borrows the pixels, so it must not be used after FreeDib releases them.
    return DibView { static_cast<unsigned char*>(dib.pBits),
                     header->biWidth,
                     header->biHeight,
                     header->biBitCount,
                     header->biCompression,
                     RowBytes(header->biBitCount, header->biWidth) };
}

} // namespace qm::render
