// DIB geometry and the tagged header blocks behind DibRecord. Internal to
// render/ and used directly by the die cutter and piece drawing.
#pragma once
#include "render/Render.h"
#include <cstddef>
#include <cstdint>
#include <optional>

namespace qm::render {

inline constexpr size_t kMaskBlockSize = 56;      // tag + header + three colour masks
inline constexpr size_t kPaletteBlockSize = 1068; // tag + header + 256 colour entries
inline constexpr int32_t kMaxDimension = 32768;   // refuse absurd sizes before allocating

// Bytes in one row, padded to a multiple of 4.
inline int64_t RowBytes(int32_t bitCount, int32_t width) { return (int64_t(bitCount) * width + 31) / 32 * 4; }

// Row pitch counted in pixels of bitCount bits (8 or 16).
inline int64_t PitchPixels(int32_t bitCount, int32_t width) { return RowBytes(bitCount, width) / (bitCount / 8); }

inline BitmapInfoHeader* InfoOf(const DibRecord& dib) { return static_cast<BitmapInfoHeader*>(dib.pInfo); }

// The pixel rows of a DIB whose header says width x height (both within
// 0..kMaxDimension, rows bottom-up) and whose pixels are present.
struct DibView {
    unsigned char* bits = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitCount = 0;
    uint32_t compression = 0;
    int64_t rowBytes = 0;

    unsigned char* MemoryRow(int32_t n) const { return bits + n * rowBytes; }
    // Row y counted from the top of the picture.
    unsigned char* RowFromTop(int32_t y) const { return MemoryRow(height - 1 - y); }
};

// The record's pixels, or nothing when it has no header or no pixels or its
// header's sizes are out of range.
std::optional<DibView> ViewOf(const DibRecord& dib);
inline std::optional<DibView> ViewOf(const DibRecord* dib) { return dib ? ViewOf(*dib) : std::nullopt; }

// The colour table right after the 40-byte header of an 8-bit DIB (256
// entries of blue, green, red, 0).
inline uint32_t* ColourTableOf(const DibRecord& dib)
{
    return reinterpret_cast<uint32_t*>(static_cast<unsigned char*>(dib.pInfo) + sizeof(BitmapInfoHeader));
}

// Bytes of height rows of width pixels, or -1 when a dimension is negative
// or above kMaxDimension or the bit count is not 1..32.
int64_t ImageBytes(int32_t bitCount, int32_t width, int32_t height);

// Allocates a zeroed header block of blockSize bytes that starts with the
// four-character tag; returns the address just past the tag (the pInfo), or
// null when memory is short. Free with FreeHeaderBlock.
void* AllocateHeaderBlock(const char* tag, size_t blockSize);
void FreeHeaderBlock(void* info);

// Pixel rows from the library's heap (null on failure, or on a size that
// does not fit); free with FreePixels.
void* AllocatePixels(int64_t bytes);
void FreePixels(void* bits);

// Frees what fOwned says the library owns and clears the record.
void FreeDib(DibRecord& dib);

// Marks a 16-bit header as 5-6-5: compression 3 and the three masks after it.
void WriteMasks565(void* info);

// Fills a 40-byte header for width x height at 8 or 16 bits; compression 3
// with the 5-6-5 masks after the header when is565.
void WriteHeader(void* info, int32_t width, int32_t height, int32_t bitCount, bool is565);

} // namespace qm::render
