// Conversions of 5-5-5 pictures: to 5-6-5, to palette indexes, and the
// dither onto palette colours.
#include "render/RenderTestSupport.h"

using namespace qm::test;

namespace {

class ColourConversion : public ::testing::Test {
protected:
    void Make(ScopedDib& dib, int32_t width, int32_t height, const std::vector<uint16_t>& pixelsFromTop)
    {
        ASSERT_EQ(RenderAllocateNewDib(context, dib.get(), width, height, RENDER_BITMAP_555, nullptr, 0, 1), RENDER_OK);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                dib.SetPixel16(x, y, pixelsFromTop[size_t(y * width + x)]);
    }

    ScopedContext context;
};

TEST_F(ColourConversion, To565MovesRedAndGreenUpOneBit)
{
    const std::vector<std::pair<uint16_t, uint16_t>> cases = {
        { 0x7FFF, 0xFFDF }, // white
        { 0x7C00, 0xF800 }, // red
        { 0x03E0, 0x07C0 }, // green: its new lowest bit is 0
        { 0x001F, 0x001F }, // blue stays
        { 0x0000, 0x0000 }, { 0x4631, 0x8C51 },
    };
    ScopedDib dib(context);
    std::vector<uint16_t> pixels;
    for (auto [from, to] : cases)
        pixels.push_back(from);
    Make(dib, int32_t(cases.size()), 1, pixels);
    ASSERT_EQ(RenderConvertTo565(context, dib.get()), RENDER_OK);
    for (size_t x = 0; x < cases.size(); ++x)
        EXPECT_EQ(dib.Pixel16(int32_t(x), 0), cases[x].second) << std::hex << cases[x].first;
    EXPECT_EQ(dib.Header().biCompression, 3u);
    uint32_t masks[3];
    std::memcpy(masks, static_cast<char*>(dib->pInfo) + 40, sizeof masks);
    EXPECT_EQ(masks[0], 0xF800u);
    EXPECT_EQ(masks[1], 0x07E0u);
    EXPECT_EQ(masks[2], 0x001Fu);
}

// Pictures wide enough for the conversion's word-at-a-time path, with rows
// that end mid-word, and values with bit 15 set, which must not spill into
// the neighbouring pixel.
TEST_F(ColourConversion, To565ConvertsEveryPixelOfWidePictures)
{
    for (int32_t width : { 7, 8, 9, 37 }) {
        std::vector<uint16_t> pixels;
        for (int32_t i = 0; i < width * 5; ++i)
            pixels.push_back(uint16_t(i * 1237 + 0x8000 * (i % 3 == 0)));
        ScopedDib dib(context);
        Make(dib, width, 5, pixels);
        ASSERT_EQ(RenderConvertTo565(context, dib.get()), RENDER_OK);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t v = pixels[size_t(y * width + x)];
                ASSERT_EQ(dib.Pixel16(x, y), uint16_t((v & 0x1F) + ((v & 0xFFE0) << 1)))
                    << width << ": " << x << "," << y;
            }
    }
}

TEST_F(ColourConversion, To565RefusesEveryOtherFormatUntouched)
{
    ScopedDib wide(context), narrow(context);
    ASSERT_EQ(RenderAllocateNewDib(context, wide.get(), 3, 1, RENDER_BITMAP_565, nullptr, 0x7FFF, 1), RENDER_OK);
    ASSERT_EQ(RenderAllocateNewDib(context, narrow.get(), 3, 1, RENDER_BITMAP_8, nullptr, 0x12, 1), RENDER_OK);
    EXPECT_EQ(RenderConvertTo565(context, wide.get()), RENDER_E_FORMAT);
    EXPECT_EQ(wide.Pixel16(0, 0), 0x7FFF);
    EXPECT_EQ(RenderConvertTo565(context, narrow.get()), RENDER_E_FORMAT);
    EXPECT_EQ(narrow.Pixel8(2, 0), 0x12);
    EXPECT_EQ(RenderConvertTo565(context, nullptr), RENDER_E_FORMAT);
}

TEST_F(ColourConversion, To565OfAHeaderAloneChangesTheFormat)
{
    ScopedDib dib(context);
    ASSERT_EQ(RenderAllocateNewDib(context, dib.get(), 3, 1, RENDER_BITMAP_555, nullptr, -1, 0), RENDER_OK);
    ASSERT_EQ(RenderConvertTo565(context, dib.get()), RENDER_OK);
    EXPECT_EQ(dib.Header().biCompression, 3u);
}

TEST_F(ColourConversion, To8bitTakesTheNearestLibraryColour)
{
    ScopedDib dib(context);
    Make(dib, 3, 2, { 0x7FFF, 0x7FFF, 0xFFFF, 0, Rgb555(2, 5, 9), Rgb555(31, 0, 0) });
    DibRecord before = dib.dib;
    ASSERT_EQ(RenderConvertTo8bit(context, nullptr, dib.get()), RENDER_OK);
    EXPECT_NE(dib->pBits, before.pBits);
    EXPECT_EQ(dib->fOwned, DIB_OWNS_HEADER | DIB_OWNS_BITS);
    const BitmapInfoHeader& h = dib.Header();
    EXPECT_EQ(h.biBitCount, 8);
    EXPECT_EQ(h.biCompression, 0u);
    EXPECT_EQ(h.biWidth, 3);
    EXPECT_EQ(h.biHeight, 2);
    EXPECT_EQ(std::memcmp(static_cast<char*>(dib->pInfo) - 4, "albu", 4), 0);
    // (252, 252, 252) is nearest to white (255); bit 15 is ignored; (20, 44,
    // 76) is nearest to the cube colour (16, 40, 72), entry 10 + 6 + 2;
    // (252, 4, 4) to pure red, entry 249.
    EXPECT_EQ(dib.Pixel8(0, 0), 255);
    EXPECT_EQ(dib.Pixel8(1, 0), 255);
    EXPECT_EQ(dib.Pixel8(2, 0), 255);
    EXPECT_EQ(dib.Pixel8(1, 1), 18);
    EXPECT_EQ(dib.Pixel8(2, 1), 249);
    const qm::Palette& palette = (*context.palette());
    const auto* table = static_cast<const uint8_t*>(dib->pInfo) + 40;
    for (size_t i = 0; i < 256; ++i) {
        ASSERT_EQ(table[4 * i], palette.entries[i].blue);
        ASSERT_EQ(table[4 * i + 2], palette.entries[i].red);
    }
}

TEST_F(ColourConversion, To8bitBreaksTiesTowardTheLowerIndex)
{
    qm::Palette palette; // all black but for two entries equally near grey 12 (expansion 100)
    palette.entries[200] = { 110, 100, 100, 0 };
    palette.entries[7] = { 90, 100, 100, 0 };
    palette.entries[9] = { 100, 100, 110, 0 };
    ScopedDib dib(context);
    Make(dib, 1, 1, { Rgb555(12, 12, 12) });
    ASSERT_EQ(RenderConvertTo8bit(context, &palette, dib.get()), RENDER_OK);
    EXPECT_EQ(dib.Pixel8(0, 0), 7);
}

TEST_F(ColourConversion, To8bitOfAHeaderAloneOnlyChangesTheDepth)
{
    ScopedDib dib(context);
    ASSERT_EQ(RenderAllocateNewDib(context, dib.get(), 4, 4, RENDER_BITMAP_555, nullptr, -1, 0), RENDER_OK);
    void* info = dib->pInfo;
    ASSERT_EQ(RenderConvertTo8bit(context, nullptr, dib.get()), RENDER_OK);
    EXPECT_EQ(dib->pInfo, info);
    EXPECT_EQ(dib->pBits, nullptr);
    EXPECT_EQ(dib.Header().biBitCount, 8);
}

TEST_F(ColourConversion, To8bitLeavesCallerOwnedBuffersAlone)
{
    ScopedDib source(context);
    Make(source, 2, 2, { 0x7FFF, 0, 0, 0x7FFF });
    std::vector<unsigned char> header(static_cast<unsigned char*>(source->pInfo),
                                      static_cast<unsigned char*>(source->pInfo) + 52);
    std::vector<unsigned char> pixels(static_cast<unsigned char*>(source->pBits),
                                      static_cast<unsigned char*>(source->pBits) + 8);
    ScopedDib dib(context);
    dib.dib = { pixels.data(), header.data(), 0, 0 };
    ASSERT_EQ(RenderConvertTo8bit(context, nullptr, dib.get()), RENDER_OK);
    EXPECT_EQ(dib->fOwned, DIB_OWNS_HEADER | DIB_OWNS_BITS);
    EXPECT_NE(dib->pBits, pixels.data());
    EXPECT_EQ(dib.Pixel8(0, 0), 255);
    EXPECT_EQ(dib.Pixel8(1, 0), 0);
}

TEST_F(ColourConversion, To8bitRefusesOtherFormats)
{
    ScopedDib wide(context);
    ASSERT_EQ(RenderAllocateNewDib(context, wide.get(), 3, 1, RENDER_BITMAP_565, nullptr, 0x1234, 1), RENDER_OK);
    void* bits = wide->pBits;
    EXPECT_EQ(RenderConvertTo8bit(context, nullptr, wide.get()), RENDER_E_FORMAT);
    EXPECT_EQ(wide->pBits, bits);
    EXPECT_EQ(wide.Pixel16(0, 0), 0x1234);
}

// A palette of channels 8k + 4 matches the 5-5-5 expansions exactly, so a
// picture of its colours has no error to spread and stays as it is.
TEST_F(ColourConversion, DitherLeavesExactPaletteColours)
{
    qm::Palette palette;
    std::vector<uint16_t> pixels;
    for (size_t i = 0; i < 256; ++i) {
        const uint32_t r = i % 32, g = (i * 7) % 32, b = (i * 13 + 5) % 32;
        palette.entries[i] = { uint8_t(r * 8 + 4), uint8_t(g * 8 + 4), uint8_t(b * 8 + 4), 0 };
        pixels.push_back(Rgb555(r, g, b));
    }
    ScopedDib dib(context);
    Make(dib, 16, 16, pixels);
    ASSERT_EQ(RenderDither555ToPalette(context, &palette, dib.get()), RENDER_OK);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x)
            ASSERT_EQ(dib.Pixel16(x, y), pixels[size_t(y * 16 + x)]) << x << "," << y;
}

// Mid grey (expansion 124) against a black-and-white palette, worked by hand:
// bottom row left to right: 124 -> black, error -124 (a = -38, h = -24,
// rest -24, carry -38); 162 -> white, error 91 (28, 17, 18); 96 -> black,
// error -100 (-31, -19, -19); 155 -> white, error 99 (30, 19, 20). The next
// line then holds -21, -15, 6, 11 under columns 0 to 3, and the top row,
// scanned right to left with carry 30, gives 83 -> black, 144 -> white,
// 106 -> black, 178 -> white.
TEST_F(ColourConversion, DitherSpreadsTheErrorAlongAndDown)
{
    qm::Palette palette;
    palette.entries[1] = { 255, 255, 255, 0 };
    ScopedDib dib(context);
    const uint16_t grey = Rgb555(15, 15, 15);
    Make(dib, 4, 2, std::vector<uint16_t>(8, grey));
    ASSERT_EQ(RenderDither555ToPalette(context, &palette, dib.get()), RENDER_OK);
    EXPECT_EQ(dib.Row16(1), (std::vector<uint16_t> { 0, 0x7FFF, 0, 0x7FFF }));
    EXPECT_EQ(dib.Row16(0), (std::vector<uint16_t> { 0x7FFF, 0, 0x7FFF, 0 }));
}

// The library palette's cube levels (16, 40, 72, ...) lie 4 below the
// expansions (20, 44, 76, ...), so each pixel of a cube colour keeps its
// colour at first while its error of -4 a channel spreads.
TEST_F(ColourConversion, DitherOntoTheLibraryPaletteKeepsACubeColourRow)
{
    ScopedDib dib(context);
    const uint16_t cube = Rgb555(2, 5, 9); // (16, 40, 72) in 5 bits
    Make(dib, 5, 1, std::vector<uint16_t>(5, cube));
    ASSERT_EQ(RenderDither555ToPalette(context, nullptr, dib.get()), RENDER_OK);
    EXPECT_EQ(dib.Row16(0), std::vector<uint16_t>(5, cube));
}

TEST_F(ColourConversion, DitherRefusesPicturesItCannotRead)
{
    ScopedDib header(context), narrow(context);
    ASSERT_EQ(RenderAllocateNewDib(context, header.get(), 4, 4, RENDER_BITMAP_555, nullptr, -1, 0), RENDER_OK);
    ASSERT_EQ(RenderAllocateNewDib(context, narrow.get(), 4, 4, RENDER_BITMAP_8, nullptr, 3, 1), RENDER_OK);
    EXPECT_EQ(RenderDither555ToPalette(context, nullptr, header.get()), RENDER_E_FORMAT);
    EXPECT_EQ(RenderDither555ToPalette(context, nullptr, narrow.get()), RENDER_E_FORMAT);
    EXPECT_EQ(narrow.Pixel8(0, 0), 3);
}

} // namespace
