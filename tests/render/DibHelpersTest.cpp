// The header-block and pixel helpers behind every library-made DIB.
#include "render/Dib.h"

#include <cstring>
#include <gtest/gtest.h>

using namespace qm::render;

// Tests the low-level helpers directly, without a context: row and image sizes, tagged header
// blocks, header writing, and the freeing of owned parts. Sizes are computed first, with -1 for
// impossible ones, and blocks and pixels obtained from the allocators go back through their
// matching free functions.
TEST(DibGeometry, RowsArePaddedToFourBytes)
{
    // Bits are rounded up to bytes, then to four bytes: 33 one-bit pixels take 5 bytes and become
    // 8. The pitch is the padded row in pixels, so three 16-bit pixels give 8 bytes, or 4 pixels.
    EXPECT_EQ(RowBytes(16, 3), 8);
    EXPECT_EQ(RowBytes(8, 3), 4);
    EXPECT_EQ(RowBytes(1, 33), 8);
    EXPECT_EQ(RowBytes(24, 5), 16);
    EXPECT_EQ(PitchPixels(16, 3), 4);
    EXPECT_EQ(PitchPixels(8, 5), 8);
}

TEST(DibGeometry, ImageBytesRefusesAbsurdSizes)
{
    // Five 16-bit pixels pad from 10 to 12 bytes, times three rows. An empty picture is a valid
    // size of 0, distinct from the -1 of a refusal, and the limit itself is still accepted.
    EXPECT_EQ(ImageBytes(16, 5, 3), 36);
    EXPECT_EQ(ImageBytes(16, 0, 0), 0);
    EXPECT_EQ(ImageBytes(16, -1, 3), -1);
    EXPECT_EQ(ImageBytes(16, 3, -1), -1);
    EXPECT_EQ(ImageBytes(16, kMaxDimension + 1, 1), -1);
    EXPECT_EQ(ImageBytes(16, 1, kMaxDimension + 1), -1);
    EXPECT_EQ(ImageBytes(32, kMaxDimension, kMaxDimension), int64_t(kMaxDimension) * kMaxDimension * 4);
}

TEST(DibHeaderBlock, StartsWithItsTagAndIsZeroed)
{
    void* info = AllocateHeaderBlock("xbmp", kPaletteBlockSize);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(std::memcmp(static_cast<char*>(info) - 4, "xbmp", 4), 0);
    const auto* bytes = static_cast<const unsigned char*>(info);
    // The block size counts the four tag bytes before info, so only the rest may be read from
    // here.
    for (size_t i = 0; i < kPaletteBlockSize - 4; ++i)
        ASSERT_EQ(bytes[i], 0) << "byte " << i;
    FreeHeaderBlock(info);
}

TEST(DibHeaderBlock, WriteHeaderFor565AddsTheMasks)
{
    void* info = AllocateHeaderBlock("albu", kMaskBlockSize);
    ASSERT_NE(info, nullptr);
    // A negative height must be stored as given, sign included.
    WriteHeader(info, 7, -3, 16, true);
    const auto* header = static_cast<const BitmapInfoHeader*>(info);
    EXPECT_EQ(header->biSize, 40u);
    EXPECT_EQ(header->biWidth, 7);
    EXPECT_EQ(header->biHeight, -3);
    EXPECT_EQ(header->biPlanes, 1);
    EXPECT_EQ(header->biBitCount, 16);
    EXPECT_EQ(header->biCompression, 3u);
    EXPECT_EQ(header->biSizeImage, 0u);
    uint32_t masks[3];
    std::memcpy(masks, header + 1, sizeof masks);
    EXPECT_EQ(masks[0], 0xF800u);
    EXPECT_EQ(masks[1], 0x07E0u);
    EXPECT_EQ(masks[2], 0x001Fu);

    // Writing again over the same block must replace the old fields: compression goes from 3 back
    // to 0.
    WriteHeader(info, 2, 2, 8, false);
    EXPECT_EQ(header->biBitCount, 8);
    EXPECT_EQ(header->biCompression, 0u);
    FreeHeaderBlock(info);
}

TEST(DibOwnership, FreeDibFreesOnlyWhatItOwns)
{
    unsigned char callerPixels[16];
    DibRecord dib;
    dib.pInfo = AllocateHeaderBlock("albu", kMaskBlockSize);
    dib.pBits = callerPixels;
    dib.fOwned = DIB_OWNS_HEADER;
    FreeDib(dib);
    EXPECT_EQ(dib.pInfo, nullptr);
    EXPECT_EQ(dib.pBits, callerPixels);
    EXPECT_EQ(dib.fOwned, 0u);

    // The record is reused with pInfo already null, so the second call must free the pixels and
    // skip the header.
    dib.pBits = AllocatePixels(16);
    ASSERT_NE(dib.pBits, nullptr);
    dib.fOwned = DIB_OWNS_HEADER | DIB_OWNS_BITS; // header bit with no header: nothing to free there
    FreeDib(dib);
    EXPECT_EQ(dib.pBits, nullptr);
    EXPECT_EQ(dib.fOwned, 0u);
}

TEST(DibPixels, SizesThatDoNotFitAreRefused)
{
    // A negative size is refused with null, while zero bytes still give a real pointer that has to
    // be freed, so null can only mean failure.
    EXPECT_EQ(AllocatePixels(-1), nullptr);
    void* empty = AllocatePixels(0);
    EXPECT_NE(empty, nullptr);
    FreePixels(empty);
}
