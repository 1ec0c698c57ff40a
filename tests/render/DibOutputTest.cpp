// Drawing DIBs on a device and saving them as BMP files.
#include "fixtures/BmpWriter.h"
#include "platform/MemoryDeviceContext.h"
#include "render/RenderTestSupport.h"

using namespace qm::test;

namespace {

// Follows finished DIBs out of the library, to a device context held in memory and to BMP files on
// disk. The drawing tests fill known pixels, transfer them, then compare both the recorded
// transfer and the resulting colours. The file tests save a picture and check the raw bytes or
// load it back, reading header numbers as little-endian values. Refused formats, missing pixels,
// and open and write failures are tested by their result codes.
uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at)
{
    // Each byte is widened before its shift. Left as a promoted int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16
        | uint32_t(bytes[at + 3]) << 24;
}

class DibOutput : public ::testing::Test {
protected:
    ScopedContext context;
};

// Pixel (x, y) of a 6 x 4 5-5-5 picture: red = x, green = y, blue = 31.
uint16_t Numbered(int32_t x, int32_t y) { return Rgb555(uint32_t(x), uint32_t(y), 31); }
// A 5-bit level k widens to 8k + 4, the middle of the eight values it stands for. Pixel (1, 2) has
// red 12, green 20 and blue 252, which gives 0xFF0C14FC.
uint32_t NumberedRgb(int32_t x, int32_t y)
{
    return 0xFF000000u | uint32_t(x * 8 + 4) << 16 | uint32_t(y * 8 + 4) << 8 | (31 * 8 + 4);
}

TEST_F(DibOutput, DrawsFromTheSourcePointCountedFromTheTop)
{
    ScopedDib dib(context);
    ASSERT_EQ(RenderAllocateNewDib(context, dib.get(), 6, 4, RENDER_BITMAP_555, nullptr, -1, 1), RENDER_OK);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 6; ++x)
            dib.SetPixel16(x, y, Numbered(x, y));

    const uint32_t background = 0xFF123456;
    qm::MemoryDeviceContext dc(10, 10, background);
    // The destination is given by its edges, with right and bottom excluded: 2, 3, 5, 5 covers
    // three columns and two rows. The source point (1, 2) lands on (2, 3), and the last pixel
    // drawn, (4, 4), comes from (3, 3).
    ASSERT_EQ(RenderDibToDC(context, &dc, 2, 3, 5, 5, dib.get(), 1, 2), RENDER_OK);
    ASSERT_EQ(dc.Transfers().size(), 1u);
    const qm::DibTransfer& t = dc.Transfers()[0];
    EXPECT_EQ(t.destination, (qm::Rect { 2, 3, 5, 5 }));
    EXPECT_EQ(t.source, (qm::Point { 1, 2 }));
    // The device is handed the DIB's own pixel pointer, not a copy.
    EXPECT_EQ(t.bits, dib->pBits);
    EXPECT_EQ(t.width, 6);
    EXPECT_EQ(t.height, 4);
    EXPECT_EQ(t.bitCount, 16);
    EXPECT_FALSE(t.is565);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            // Pixels outside the rectangle must keep the background, so an edge that is off by one
            // shows on either side.
            const bool inside = x >= 2 && x < 5 && y >= 3 && y < 5;
            EXPECT_EQ(dc.PixelAt(x, y), inside ? NumberedRgb(x - 2 + 1, y - 3 + 2) : background) << x << "," << y;
        }
}

TEST_F(DibOutput, DrawsFiveSixFiveAndPaletteColours)
{
    ScopedDib wide(context), narrow(context);
    ASSERT_EQ(RenderAllocateNewDib(context, wide.get(), 2, 1, RENDER_BITMAP_565, nullptr, -1, 1), RENDER_OK);
    wide.SetPixel16(0, 0, 0xF800); // red 31
    wide.SetPixel16(1, 0, 0x07E0); // green 63
    ASSERT_EQ(RenderAllocateNewDib(context, narrow.get(), 2, 1, RENDER_BITMAP_8, nullptr, -1, 1), RENDER_OK);
    narrow.SetPixel8(0, 0, 255);
    narrow.SetPixel8(1, 0, 10);
    qm::MemoryDeviceContext dc(2, 2);
    ASSERT_EQ(RenderDibToDC(context, &dc, 0, 0, 2, 1, wide.get(), 0, 0), RENDER_OK);
    // Drawn into the second row of the device, so both pictures can be checked on one surface.
    ASSERT_EQ(RenderDibToDC(context, &dc, 0, 1, 2, 2, narrow.get(), 0, 0), RENDER_OK);
    EXPECT_TRUE(dc.Transfers()[0].is565);
    // Red 31 widens to 252 (FC). Green has six bits here and widens as 4k + 2, so an empty green
    // gives 02 while an empty blue gives 04. In the next check green 63 gives 254 (FE).
    EXPECT_EQ(dc.PixelAt(0, 0), 0xFFFC0204u); // empty channels widen to the middle too
    EXPECT_EQ(dc.PixelAt(1, 0), 0xFF04FE04u);
    const qm::PaletteEntry& white = (*context.palette()).entries[255];
    const qm::PaletteEntry& cube = (*context.palette()).entries[10];
    EXPECT_EQ(dc.PixelAt(0, 1), 0xFF000000u | uint32_t(white.red) << 16 | uint32_t(white.green) << 8 | white.blue);
    EXPECT_EQ(dc.PixelAt(1, 1), 0xFF000000u | uint32_t(cube.red) << 16 | uint32_t(cube.green) << 8 | cube.blue);
}

TEST_F(DibOutput, RefusedOrImpossibleTransfersFailToDraw)
{
    ScopedDib dib(context), header(context);
    ASSERT_EQ(RenderAllocateNewDib(context, dib.get(), 4, 4, RENDER_BITMAP_555, nullptr, 0, 1), RENDER_OK);
    ASSERT_EQ(RenderAllocateNewDib(context, header.get(), 4, 4, RENDER_BITMAP_555, nullptr, 0, 0), RENDER_OK);
    qm::MemoryDeviceContext dc(4, 4, 0xFFFFFFFF);
    // The device still records a transfer it refuses. The count of 1 shows that the library
    // reached the device and passed its refusal on, and the untouched pixel shows that nothing was
    // drawn.
    dc.SetRefuseTransfers(true);
    EXPECT_EQ(RenderDibToDC(context, &dc, 0, 0, 4, 4, dib.get(), 0, 0), RENDER_E_DRAW);
    EXPECT_EQ(dc.Transfers().size(), 1u);
    EXPECT_EQ(dc.PixelAt(0, 0), 0xFFFFFFFFu);
    dc.SetRefuseTransfers(false);
    // A DIB without pixels and a null device give the same draw error as a refusal, not a format
    // error.
    EXPECT_EQ(RenderDibToDC(context, &dc, 0, 0, 4, 4, header.get(), 0, 0), RENDER_E_DRAW);
    EXPECT_EQ(RenderDibToDC(context, nullptr, 0, 0, 4, 4, dib.get(), 0, 0), RENDER_E_DRAW);
}

TEST_F(DibOutput, SixteenBitFileHasNoColourTable)
{
    ScopedDib dib(context);
    ASSERT_EQ(RenderAllocateNewDib(context, dib.get(), 3, 2, RENDER_BITMAP_555, nullptr, 0x7C00, 1), RENDER_OK);
    // One pixel differs from the red fill, at the right end of the top row, which makes the row
    // order in the file visible.
    dib.SetPixel16(2, 0, 0x001F);
    TempFile file = OutputFile();
    ASSERT_EQ(RenderDibToBmp(context, dib.get(), file.CPath()), RENDER_OK);
    const std::vector<uint8_t> bytes = ReadFileBytes(file.Path());
    // The file header takes 14 bytes and the bitmap header 40, so pixels start at 54. Three 16-bit
    // pixels pad to 8 bytes a row, and two rows bring the total to 70.
    ASSERT_EQ(bytes.size(), 54u + 8 * 2);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(U32At(bytes, 2), 70u);
    EXPECT_EQ(U32At(bytes, 6), 0u);
    EXPECT_EQ(U32At(bytes, 10), 54u);
    EXPECT_EQ(std::memcmp(bytes.data() + 14, dib->pInfo, 40), 0);
    // Rows are written just as they lie in memory, padding included, so the whole buffer can be
    // compared at once.
    EXPECT_EQ(std::memcmp(bytes.data() + 54, dib->pBits, 16), 0);
    // The top row is the last in the file: its third pixel is blue.
    EXPECT_EQ(bytes[54 + 8 + 4], 0x1F);
    // The offset skips the bottom row and two pixels of the top one. Pixels are stored low byte
    // first, so 0x001F reads as 1F, 00.
    EXPECT_EQ(bytes[54 + 8 + 5], 0x00);
}

// An 8-bit picture saved and read back gives the colours of its table; with
// channels that are multiples of 8 no carries arise, so the 5-5-5 values are
// exact.
TEST_F(DibOutput, EightBitFileReadsBackAsItsColours)
{
    qm::Palette palette;
    // Entry 100, for example, is red 96, green 96, blue 152, which must come back as levels 12, 12
    // and 19.
    for (size_t i = 0; i < 256; ++i)
        palette.entries[i] = { uint8_t(i / 8 * 8), uint8_t((i * 3) % 32 * 8), uint8_t((255 - i) / 8 * 8), 4 };
    ScopedDib dib(context);
    ASSERT_EQ(RenderAllocateNewDib(context, dib.get(), 5, 3, RENDER_BITMAP_8, &palette, -1, 1), RENDER_OK);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x)
            dib.SetPixel8(x, y, uint8_t(y * 70 + x * 13));
    TempFile file = OutputFile();
    ASSERT_EQ(RenderDibToBmp(context, dib.get(), file.CPath()), RENDER_OK);
    const std::vector<uint8_t> bytes = ReadFileBytes(file.Path());
    // 1078 is 14 + 40 bytes of headers plus 256 table entries of four bytes. Five 8-bit pixels pad
    // to 8 bytes a row, giving 24 for three rows.
    ASSERT_EQ(bytes.size(), 1078u + 8 * 3);
    EXPECT_EQ(U32At(bytes, 10), 1078u);
    EXPECT_EQ(U32At(bytes, 2), 1078u + 24);

    ScopedDib back(context);
    ASSERT_EQ(RenderBmp2Dib(context, file.CPath(), back.get()), RENDER_OK);
    ASSERT_EQ(back.Width(), 5);
    ASSERT_EQ(back.Height(), 3);
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 5; ++x) {
            // The expected colour comes from the palette through the original index, because the
            // picture read back holds 16-bit colours and no indexes.
            const qm::PaletteEntry& e = palette.entries[dib.Pixel8(x, y)];
            EXPECT_EQ(back.Pixel16(x, y), Rgb555(e.red / 8u, e.green / 8u, e.blue / 8u)) << x << "," << y;
        }
}

TEST_F(DibOutput, OnlyPlainLibraryFormatsAreSaved)
{
    ScopedDib wide(context), header(context);
    ASSERT_EQ(RenderAllocateNewDib(context, wide.get(), 2, 2, RENDER_BITMAP_565, nullptr, 0, 1), RENDER_OK);
    ASSERT_EQ(RenderAllocateNewDib(context, header.get(), 2, 2, RENDER_BITMAP_555, nullptr, 0, 0), RENDER_OK);
    TempFile file = OutputFile();
    // The 5-6-5 picture has pixels and is refused for its format. The next one has a format that
    // can be saved but no pixels.
    EXPECT_EQ(RenderDibToBmp(context, wide.get(), file.CPath()), RENDER_E_FORMAT);
    EXPECT_EQ(RenderDibToBmp(context, header.get(), file.CPath()), RENDER_E_FORMAT);
    // Converting a header alone to 8 bits leaves a block with no room for
    // a colour table: it must not be saved as if it had one.
    ASSERT_EQ(RenderConvertTo8bit(context, nullptr, header.get()), RENDER_OK);
    EXPECT_EQ(RenderDibToBmp(context, header.get(), file.CPath()), RENDER_E_FORMAT);
    // The file holds a single '-' before the calls. Finding it intact shows that the refusals came
    // before the file was opened for writing, which would have emptied it.
    EXPECT_EQ(ReadFileBytes(file.Path()), std::vector<uint8_t> { '-' }); // nothing written
}

TEST_F(DibOutput, FileFailuresAreReported)
{
    ScopedDib dib(context);
    ASSERT_EQ(RenderAllocateNewDib(context, dib.get(), 64, 64, RENDER_BITMAP_555, nullptr, 0, 1), RENDER_OK);
    EXPECT_EQ(RenderDibToBmp(context, dib.get(), "/nonexistent-folder/picture.bmp"), RENDER_E_OPEN);
    // This Linux device opens normally but fails each write as if the disk were full. The check
    // skips systems without it.
    if (std::filesystem::exists("/dev/full")) {
        // Buffered output may not meet the error until it is flushed or closed, so the result must
        // cover those steps too. A failed write shares its code with failed reads.
        EXPECT_EQ(RenderDibToBmp(context, dib.get(), "/dev/full"), RENDER_E_READ);
    }
}

} // namespace
