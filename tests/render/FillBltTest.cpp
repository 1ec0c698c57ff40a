// Filling rectangles and copying them between DIBs, with their clipping.
#include "platform/Geometry.h"
#include "render/RenderTestSupport.h"

using namespace qm::test;

namespace {

// Shared ground for the fill and copy tests. A test fills a destination with a known background,
// runs one RenderFill or RenderBlt on it, then reads the pixels back, so both a missing write and
// a write outside the expected area show up.
class FillAndBlt : public ::testing::Test {
protected:
    // A 16-bit picture whose pixel (x, y) holds y * 256 + x, so that every
    // copied pixel tells where it came from.
    void MakeNumbered(ScopedDib& dib, int32_t width, int32_t height, int32_t type = RENDER_BITMAP_555)
    {
        ASSERT_EQ(RenderAllocateNewDib(context, dib.get(), width, height, type, nullptr, -1, 1), RENDER_OK);
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                // The numbers stay distinct only while they fit: 8-bit pictures need a width of at
                // most 16, 16-bit ones at most 256. In the 8 x 6 picture the last pixel (7, 5)
                // holds 87 at 8 bits and 1287 at 16.
                if (type == RENDER_BITMAP_8)
                    dib.SetPixel8(x, y, uint8_t(y * 16 + x));
                else
                    dib.SetPixel16(x, y, uint16_t(y * 256 + x));
            }
    }

    // The DIBs are locals of the test bodies, so they are destroyed before this fixture member
    // that they were built on.
    ScopedContext context;
};

struct FillCase {
    const char* name;
    // Passed to RenderFill unchanged. Right and bottom are exclusive: 1, 1, 4, 3 covers columns 1
    // to 3 and rows 1 to 2.
    int32_t left, top, right, bottom;
    RenderResult result;
    // Left empty both for refused calls and for accepted ones that cover no pixel; the result
    // tells the two apart.
    qm::Rect filled; // pixels expected to change, within the 6 x 4 picture
};

class FillRectangles : public FillAndBlt, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillRectangles, FillExactlyTheClampedRectangle)
{
    const FillCase c = GetParam();
    for (int32_t type : { RENDER_BITMAP_555, RENDER_BITMAP_8 }) {
        ScopedDib dib(context);
        // The background has equal bytes, so an 8-bit picture starts at 0x01 and a 16-bit one at
        // 0x0101.
        ASSERT_EQ(RenderAllocateNewDib(context, dib.get(), 6, 4, type, nullptr, 0x0101, 1), RENDER_OK);
        // One colour value serves both depths: 16-bit pixels take it whole, 8-bit pixels keep its
        // low byte 0x1F.
        EXPECT_EQ(RenderFill(context, dib.get(), c.left, c.top, c.right, c.bottom, 0x7C1F), c.result);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 6; ++x) {
                const bool inside = c.filled.Contains({ x, y });
                if (type == RENDER_BITMAP_8)
                    EXPECT_EQ(dib.Pixel8(x, y), inside ? 0x1F : 0x01) << x << "," << y;
                else
                    EXPECT_EQ(dib.Pixel16(x, y), inside ? 0x7C1F : 0x0101) << x << "," << y;
            }
    }
}

// A rectangle is outside when left or top reaches the picture's size, or when right or bottom is
// below zero. Right equal to zero is not outside: -3 to 0 clamps to 0 to 0, which fills nothing
// and still returns RENDER_OK. An empty fill is thus a success, whereas an empty RenderBlt returns
// RENDER_E_EMPTY.
INSTANTIATE_TEST_SUITE_P(Cases, FillRectangles,
                         ::testing::Values(FillCase { "Inside", 1, 1, 4, 3, RENDER_OK, { 1, 1, 4, 3 } },
                                           FillCase {
                                               "FarBeyondEveryEdge", -5, -5, 1000, 1000, RENDER_OK, { 0, 0, 6, 4 } },
                                           FillCase { "EmptyWidth", 2, 2, 2, 5, RENDER_OK, {} },
                                           FillCase { "LeftAtWidth", 6, 0, 7, 1, RENDER_E_OUTSIDE, {} },
                                           FillCase { "TopAtHeight", 0, 4, 1, 5, RENDER_E_OUTSIDE, {} },
                                           FillCase { "RightNegative", -3, 0, -1, 1, RENDER_E_OUTSIDE, {} },
                                           FillCase { "BottomNegative", 0, -3, 1, -1, RENDER_E_OUTSIDE, {} },
                                           FillCase { "RightAtZeroIsInsideButEmpty", -3, 0, 0, 4, RENDER_OK, {} },
                                           FillCase { "LastColumn", 5, 0, 6, 4, RENDER_OK, { 5, 0, 6, 4 } }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FillAndBlt, FillOfAnUnsupportedDepthLeavesThePixels)
{
    ScopedDib dib(context);
    ASSERT_EQ(RenderAllocateNewDib(context, dib.get(), 4, 4, RENDER_BITMAP_555, nullptr, 0x1111, 1), RENDER_OK);
    auto& header = *qm::render::InfoOf(dib.dib);
    header.biBitCount = 4; // rows of 4 bytes: the buffer of 8-byte rows is large enough
    EXPECT_EQ(RenderFill(context, dib.get(), 0, 0, 4, 4, 0x2222), RENDER_E_DEPTH);
    EXPECT_EQ(RenderFill(context, dib.get(), 4, 0, 5, 1, 0x2222), RENDER_E_OUTSIDE); // clipping is checked first
    // Back to the real depth, so that the record describes its buffer again before the pixels are
    // read and the DIB is released.
    header.biBitCount = 16;
    EXPECT_EQ(dib.Pixel16(0, 0), 0x1111);
    EXPECT_EQ(dib.Pixel16(3, 3), 0x1111);
}

TEST_F(FillAndBlt, NegativeDestinationCropsTheSourceTopLeft)
{
    ScopedDib source(context), destination(context);
    MakeNumbered(source, 100, 100);
    ASSERT_EQ(RenderAllocateNewDib(context, destination.get(), 200, 200, RENDER_BITMAP_555, nullptr, 0xFFFF, 1),
              RENDER_OK);
    // The ten columns and twenty rows that would land left of and above the destination are
    // skipped in the source, which leaves 90 x 80 pixels to copy.
    ASSERT_EQ(RenderBlt(context, source.get(), 0, 0, 100, 100, destination.get(), -10, -20), RENDER_OK);
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 200; ++x) {
            // Destination (0, 0) must hold source (10, 20), which is 20 * 256 + 10 = 5130. The
            // background 0xFFFF cannot be mistaken for a copied pixel, as the largest source
            // number is 99 * 256 + 99 = 25443.
            const uint16_t expected = x < 90 && y < 80 ? uint16_t((y + 20) * 256 + x + 10) : 0xFFFF;
            ASSERT_EQ(destination.Pixel16(x, y), expected) << x << "," << y;
        }
}

struct BltCase {
    const char* name;
    // The first four bound the source rectangle, right and bottom exclusive; x and y say where its
    // top-left corner goes before clipping.
    int32_t left, top, right, bottom, x, y;
    RenderResult result;
    qm::Rect landed;  // destination pixels written
    qm::Point origin; // source pixel that lands on landed's top-left
};

class BltClipping : public FillAndBlt, public ::testing::WithParamInterface<BltCase> {};

// Source 8 x 6, destination 10 x 5.
TEST_P(BltClipping, CopiesTheClippedRectangle)
{
    const BltCase c = GetParam();
    for (int32_t type : { RENDER_BITMAP_555, RENDER_BITMAP_8 }) {
        ScopedDib source(context), destination(context);
        MakeNumbered(source, 8, 6, type);
        // 0xEE is 238, above the largest 8-bit source number 87, and 0xEEEE is above 1287, so
        // untouched pixels stand out at both depths.
        ASSERT_EQ(RenderAllocateNewDib(context, destination.get(), 10, 5, type, nullptr, 0xEEEE, 1), RENDER_OK);
        ASSERT_EQ(RenderBlt(context, source.get(), c.left, c.top, c.right, c.bottom, destination.get(), c.x, c.y),
                  c.result);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 10; ++x) {
                // Maps a destination pixel back to its source pixel. In
                // NegativeSourceMovesTheDestination, landed starts at (2, 1) and origin is (0, 0),
                // so destination (4, 2) comes from source (2, 1): 18 at 8 bits, 258 at 16. Outside
                // landed the result is not used.
                const int32_t sx = c.origin.x + x - c.landed.left, sy = c.origin.y + y - c.landed.top;
                if (type == RENDER_BITMAP_8) {
                    const uint8_t expected = c.landed.Contains({ x, y }) ? uint8_t(sy * 16 + sx) : 0xEE;
                    ASSERT_EQ(destination.Pixel8(x, y), expected) << x << "," << y;
                } else {
                    const uint16_t expected = c.landed.Contains({ x, y }) ? uint16_t(sy * 256 + sx) : 0xEEEE;
                    ASSERT_EQ(destination.Pixel16(x, y), expected) << x << "," << y;
                }
            }
    }
}

// The order of checks decides the refusals. A destination of -8 moves the source left to 8, its
// width, which is RENDER_E_OUTSIDE; a source left of -12 moves the destination to 12, past its
// width of 10, yet that is RENDER_E_EMPTY. In the huge case the crop is 0 - (INT32_MIN + 1) =
// INT32_MAX, which still fits an int32_t.
INSTANTIATE_TEST_SUITE_P(
    Cases, BltClipping,
    ::testing::Values(
        BltCase { "Inside", 1, 1, 4, 3, 2, 1, RENDER_OK, { 2, 1, 5, 3 }, { 1, 1 } },
        BltCase { "CutByDestinationRightAndBottom", 0, 0, 8, 6, 7, 3, RENDER_OK, { 7, 3, 10, 5 }, { 0, 0 } },
        BltCase { "CutBySourceRightAndBottom", 5, 4, 20, 20, 0, 0, RENDER_OK, { 0, 0, 3, 2 }, { 5, 4 } },
        BltCase { "NegativeSourceMovesTheDestination", -2, -1, 3, 2, 0, 0, RENDER_OK, { 2, 1, 5, 3 }, { 0, 0 } },
        BltCase { "NegativeDestinationMovesTheSource", 0, 0, 4, 4, -1, -2, RENDER_OK, { 0, 0, 3, 2 }, { 1, 2 } },
        BltCase { "DestinationXAtWidth", 0, 0, 2, 2, 10, 0, RENDER_E_OUTSIDE, {}, {} },
        BltCase { "DestinationYAtHeight", 0, 0, 2, 2, 0, 5, RENDER_E_OUTSIDE, {}, {} },
        BltCase { "SourceLeftAtWidth", 8, 0, 9, 2, 0, 0, RENDER_E_OUTSIDE, {}, {} },
        BltCase { "SourceTopAtHeight", 0, 6, 2, 7, 0, 0, RENDER_E_OUTSIDE, {}, {} },
        BltCase { "CropPushesSourcePastItsWidth", 0, 0, 8, 6, -8, 0, RENDER_E_OUTSIDE, {}, {} },
        BltCase { "OutsideWinsOverEmpty", 3, 0, 3, 2, 0, 9, RENDER_E_OUTSIDE, {}, {} },
        BltCase { "EmptyWidth", 3, 0, 3, 2, 0, 0, RENDER_E_EMPTY, {}, {} },
        BltCase { "EmptyHeight", 0, 2, 3, 1, 0, 0, RENDER_E_EMPTY, {}, {} },
        BltCase { "SourcePushesDestinationPastItsEdge", -12, 0, 2, 2, 0, 0, RENDER_E_EMPTY, {}, {} },
        BltCase {
            "HugeCoordinatesDoNotOverflow", 0, 0, INT32_MAX, INT32_MAX, INT32_MIN + 1, 0, RENDER_E_OUTSIDE, {}, {} }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FillAndBlt, DepthMismatchIsFoundAfterTheClipping)
{
    ScopedDib wide(context), narrow(context);
    ASSERT_EQ(RenderAllocateNewDib(context, wide.get(), 4, 4, RENDER_BITMAP_555, nullptr, 0x1234, 1), RENDER_OK);
    ASSERT_EQ(RenderAllocateNewDib(context, narrow.get(), 4, 4, RENDER_BITMAP_8, nullptr, 0x56, 1), RENDER_OK);
    EXPECT_EQ(RenderBlt(context, wide.get(), 0, 0, 4, 4, narrow.get(), 0, 0), RENDER_E_DEPTH_MISMATCH);
    EXPECT_EQ(RenderBlt(context, narrow.get(), 0, 0, 4, 4, wide.get(), 0, 0), RENDER_E_DEPTH_MISMATCH);
    // The depths differ here too, but column 4 of a 4-wide destination is reported first; the next
    // call does the same for an empty source rectangle.
    EXPECT_EQ(RenderBlt(context, wide.get(), 0, 0, 4, 4, narrow.get(), 4, 0), RENDER_E_OUTSIDE);
    EXPECT_EQ(RenderBlt(context, wide.get(), 2, 0, 2, 4, narrow.get(), 0, 0), RENDER_E_EMPTY);
    EXPECT_EQ(narrow.Pixel8(0, 0), 0x56);
    EXPECT_EQ(wide.Pixel16(0, 0), 0x1234);
}

// Scrolling a picture within itself must not copy rows it has already
// overwritten, whichever way it moves.
TEST_F(FillAndBlt, OverlappingCopyWithinOnePictureMovesTheOriginalPixels)
{
    // Each shift moves the picture diagonally, down and right when positive, up and left when
    // negative, so one copy order alone cannot serve both signs.
    for (int32_t shift : { 1, -1, 2, -2 }) {
        // The second picture is the reference, because the copy overwrites part of its own source.
        ScopedDib dib(context), original(context);
        MakeNumbered(dib, 6, 6);
        MakeNumbered(original, 6, 6);
        // A negative shift starts the source at -shift so that the destination starts at 0: for
        // -2, source 2 to 6 lands on 0 to 4.
        const int32_t top = shift > 0 ? 0 : -shift;
        const int32_t left = shift > 0 ? 0 : -shift;
        ASSERT_EQ(RenderBlt(context, dib.get(), left, top, 6, 6, dib.get(), left + shift, top + shift), RENDER_OK);
        // For shift 1 the moved square is 1 to 7 and is cut to 1 to 6; for -2 it is 0 to 4.
        const qm::Rect landed =
            qm::Rect { left + shift, top + shift, 6 + shift, 6 + shift }.Intersected({ 0, 0, 6, 6 });
        // With an empty rectangle the loops below would check nothing and the test would pass for
        // no reason.
        ASSERT_FALSE(landed.IsEmpty());
        for (int32_t y = landed.top; y < landed.bottom; ++y)
            for (int32_t x = landed.left; x < landed.right; ++x)
                ASSERT_EQ(dib.Pixel16(x, y), original.Pixel16(x - shift, y - shift))
                    << "shift " << shift << " at " << x << "," << y;
    }
}

TEST_F(FillAndBlt, RecordsWithoutPixelsAreRefused)
{
    ScopedDib header(context), full(context);
    // The last argument 0 asks for a header without pixels; the record below gets both. The
    // refusal must come whichever side of the copy lacks the pixels, and a null record gives the
    // same result.
    ASSERT_EQ(RenderAllocateNewDib(context, header.get(), 4, 4, RENDER_BITMAP_555, nullptr, -1, 0), RENDER_OK);
    ASSERT_EQ(RenderAllocateNewDib(context, full.get(), 4, 4, RENDER_BITMAP_555, nullptr, -1, 1), RENDER_OK);
    EXPECT_EQ(RenderFill(context, header.get(), 0, 0, 4, 4, 0), RENDER_E_FORMAT);
    EXPECT_EQ(RenderBlt(context, header.get(), 0, 0, 4, 4, full.get(), 0, 0), RENDER_E_FORMAT);
    EXPECT_EQ(RenderBlt(context, full.get(), 0, 0, 4, 4, header.get(), 0, 0), RENDER_E_FORMAT);
    EXPECT_EQ(RenderFill(context, nullptr, 0, 0, 4, 4, 0), RENDER_E_FORMAT);
}

} // namespace
