// Making and freeing DIBs, and the context check every function makes.
#include "render/RenderTestSupport.h"

#include <cstring>
#include <functional>

using namespace qm::test;
using qm::render::RowBytes;

namespace {

// Checks what allocating and freeing a DIB leave in the caller's record: the header fields, colour
// masks or palette table behind pInfo, the pixels behind pBits and the ownership bits in fOwned. A
// table of format cases drives one parameterised test, and separate tests take palettes, fill
// values, headers without pixels, refused sizes and partial ownership. The fixtures give each test
// an initialised context. The last test goes without one, to show that the context is checked
// before the other arguments.
struct FormatCase {
    int32_t bitmapType;
    int32_t width;
    int32_t height;
    int bitCount;
    uint32_t compression;
    int64_t rowBytes;
};

class AllocateNewDibFormats : public ::testing::TestWithParam<FormatCase> {
protected:
    ScopedContext context;
};

TEST_P(AllocateNewDibFormats, WritesTheHeaderOfTheFormat)
{
    const FormatCase c = GetParam();
    ScopedDib dib(context);
    ASSERT_EQ(RenderAllocateNewDib(context, dib.get(), c.width, c.height, c.bitmapType, nullptr, -1, 1), RENDER_OK);
    EXPECT_EQ(dib->fOwned, DIB_OWNS_HEADER | DIB_OWNS_BITS);
    ASSERT_NE(dib->pBits, nullptr);
    const BitmapInfoHeader& h = dib.Header();
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, c.width);
    EXPECT_EQ(h.biHeight, c.height);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, c.bitCount);
    EXPECT_EQ(h.biCompression, c.compression);
    // The five fields are joined with OR, so the result is zero only when each one is zero.
    EXPECT_EQ(h.biSizeImage | h.biXPelsPerMeter | h.biYPelsPerMeter | h.biClrUsed | h.biClrImportant, 0u);
    EXPECT_EQ(RowBytes(h.biBitCount, h.biWidth), c.rowBytes);
    // The block starts four bytes before pInfo with its tag, so pInfo isn't the address that was
    // allocated and can't be handed to a general free function.
    EXPECT_EQ(std::memcmp(static_cast<char*>(dib->pInfo) - 4, "albu", 4), 0);
    // Every byte of the rows is writable (ASan checks the size).
    std::memset(dib->pBits, 0xAB, size_t(c.rowBytes * c.height));
}

// The last number of a case is the row length after padding to four bytes: three 16-bit pixels
// take 6 bytes and become 8, three 8-bit pixels become 4, and five become 8.
INSTANTIATE_TEST_SUITE_P(Types, AllocateNewDibFormats,
                         ::testing::Values(FormatCase { RENDER_BITMAP_555, 3, 2, 16, 0, 8 },
                                           FormatCase { RENDER_BITMAP_565, 3, 2, 16, 3, 8 },
                                           FormatCase { RENDER_BITMAP_8, 3, 2, 8, 0, 4 },
                                           FormatCase { RENDER_BITMAP_8, 5, 1, 8, 0, 8 },
                                           // a type with no format of its own gets 5-5-5
                                           FormatCase { RENDER_BITMAP_BGRX32, 4, 4, 16, 0, 8 }));

class DibAllocation : public ::testing::Test {
protected:
    ScopedContext context;
};

TEST_F(DibAllocation, FiveSixFiveHeaderCarriesTheMasks)
{
    ScopedDib dib(context);
    // The final 0 asks for a header without pixels. The masks belong to the header block, so they
    // must be there even then.
    ASSERT_EQ(RenderAllocateNewDib(context, dib.get(), 2, 2, RENDER_BITMAP_565, nullptr, -1, 0), RENDER_OK);
    uint32_t masks[3];
    std::memcpy(masks, static_cast<char*>(dib->pInfo) + 40, sizeof masks);
    EXPECT_EQ(masks[0], 0xF800u);
    EXPECT_EQ(masks[1], 0x07E0u);
    EXPECT_EQ(masks[2], 0x001Fu);
}

TEST_F(DibAllocation, PaletteDibTakesTheGivenPaletteOrTheLibraryOne)
{
    qm::Palette own;
    // The channels differ within almost every entry, so a swapped order shows up: entry 1 is red
    // 1, green 254, blue 7 and must be stored as 7, 254, 1, 0. The product i * 7 wraps at 256. The
    // fourth value is 4 so that the zero expected in the table can't be a plain copy of it.
    for (size_t i = 0; i < 256; ++i)
        own.entries[i] = { uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 4 };
    // The list type is spelled out because &own and nullptr have no common type to deduce. The
    // null pass expects the context's own palette.
    for (qm::Palette* palette : std::initializer_list<qm::Palette*> { &own, nullptr }) {
        const qm::Palette& expected = palette ? own : (*context.palette());
        ScopedDib dib(context);
        ASSERT_EQ(RenderAllocateNewDib(context, dib.get(), 2, 2, RENDER_BITMAP_8, palette, -1, 1), RENDER_OK);
        const auto* table = static_cast<const uint8_t*>(dib->pInfo) + 40;
        for (size_t i = 0; i < 256; ++i) {
            const qm::PaletteEntry& e = expected.entries[i];
            ASSERT_EQ(table[4 * i], e.blue) << i;
            ASSERT_EQ(table[4 * i + 1], e.green) << i;
            ASSERT_EQ(table[4 * i + 2], e.red) << i;
            ASSERT_EQ(table[4 * i + 3], 0) << i;
        }
    }
}

TEST_F(DibAllocation, FillValueCoversTheWholePicture)
{
    ScopedDib wide(context);
    // Both fill values are wider than a pixel, and only the low bits may count: 0x51234 becomes
    // 0x1234 in 16 bits, and 0x1A7 becomes 0xA7 in 8.
    ASSERT_EQ(RenderAllocateNewDib(context, wide.get(), 3, 3, RENDER_BITMAP_555, nullptr, 0x51234, 1), RENDER_OK);
    ScopedDib narrow(context);
    ASSERT_EQ(RenderAllocateNewDib(context, narrow.get(), 3, 3, RENDER_BITMAP_8, nullptr, 0x1A7, 1), RENDER_OK);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x) {
            EXPECT_EQ(wide.Pixel16(x, y), 0x1234) << x << "," << y;
            EXPECT_EQ(narrow.Pixel8(x, y), 0xA7) << x << "," << y;
        }
}

TEST_F(DibAllocation, HeaderAloneDescribesAFormat)
{
    ScopedDib dib(context);
    // Without pixels the size is only a description, so pBits stays null and the header bit alone
    // is set in fOwned.
    ASSERT_EQ(RenderAllocateNewDib(context, dib.get(), 640, 480, RENDER_BITMAP_555, nullptr, 0, 0), RENDER_OK);
    EXPECT_EQ(dib->pBits, nullptr);
    EXPECT_EQ(dib->fOwned, DIB_OWNS_HEADER);
    EXPECT_EQ(dib.Width(), 640);
}

TEST_F(DibAllocation, SizesNoBufferCanHoldAreRefusedWithAnEmptyRecord)
{
    // Negative sizes are refused on either axis. 40000 by 10 would need just 800,000 bytes, so its
    // refusal doesn't depend on memory running out, while 10 by 2^30 needs 20 bytes a row, over 21
    // thousand million in all, more than 32 bits can count.
    for (auto [width, height] : { std::pair { -1, 10 }, { 10, -1 }, { 40000, 10 }, { 10, 1 << 30 } }) {
        // The record starts with made-up addresses and ownership bits set. Allocation must treat
        // it as output only: freeing the old contents would touch those addresses, and leaving
        // them after a failure would let a later free do so.
        DibRecord dib { reinterpret_cast<void*>(0x10), reinterpret_cast<void*>(0x20), 0, 3 };
        EXPECT_EQ(RenderAllocateNewDib(context, &dib, width, height, RENDER_BITMAP_555, nullptr, 0, 1),
                  RENDER_E_NO_MEMORY);
        EXPECT_EQ(dib.pBits, nullptr);
        EXPECT_EQ(dib.pInfo, nullptr);
        EXPECT_EQ(dib.fOwned, 0u);
    }
}

TEST_F(DibAllocation, BmpFreeReleasesOnlyOwnedParts)
{
    ScopedDib header(context);
    ASSERT_EQ(RenderAllocateNewDib(context, header.get(), 4, 4, RENDER_BITMAP_555, nullptr, -1, 0), RENDER_OK);
    // 32 bytes are exactly four rows of four 16-bit pixels. The vector owns them, so the call must
    // leave this pointer in the record.
    std::vector<unsigned char> callerPixels(32);
    DibRecord dib { callerPixels.data(), header->pInfo, 7, DIB_OWNS_HEADER };
    // Two records point to the same header block here, and only one may own it, or it could be
    // freed twice. After the call header->pInfo still holds the old address and must not be read.
    header->fOwned = 0; // the header now belongs to dib
    ASSERT_EQ(RenderBmpFree(context, &dib), RENDER_OK);
    EXPECT_EQ(dib.pInfo, nullptr);
    EXPECT_EQ(dib.pBits, callerPixels.data());
    EXPECT_EQ(dib.spare, 7u);
    EXPECT_EQ(dib.fOwned, 0u);
}

TEST(DibContextCheck, EveryDibFunctionRefusesAContextNotInitialised)
{
    // Zeroed by hand instead of being set up through ScopedContext, which leaves it in the
    // uninitialised state under test.
    RenderContext context {};
    DibRecord dib;
    // Each call is wrapped so that it runs inside the checking loop and a failure can name its
    // index. The other arguments are unusable too, with an empty record, a null device and paths
    // that don't exist, so a function that looked at them first could return a different error.
    // The last entry passes no context at all.
    const std::vector<std::function<RenderResult()>> calls = {
        [&] { return RenderAllocateNewDib(&context, &dib, 1, 1, 2, nullptr, -1, 1); },
        [&] { return RenderBmpFree(&context, &dib); },
        [&] { return RenderFill(&context, &dib, 0, 0, 1, 1, 0); },
        [&] { return RenderBlt(&context, &dib, 0, 0, 1, 1, &dib, 0, 0); },
        [&] { return RenderDibToDC(&context, nullptr, 0, 0, 1, 1, &dib, 0, 0); },
        [&] { return RenderDibToBmp(&context, &dib, "/nonexistent/x.bmp"); },
        [&] { return RenderBmp2Dib(&context, "/nonexistent/x.bmp", &dib); },
        [&] { return RenderConvertTo565(&context, &dib); },
        [&] { return RenderConvertTo8bit(&context, nullptr, &dib); },
        [&] { return RenderDither555ToPalette(&context, nullptr, &dib); },
        [&] { return RenderBmpFree(nullptr, &dib); },
    };
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i](), RENDER_E_NO_CONTEXT) << "call " << i;
}

} // namespace
