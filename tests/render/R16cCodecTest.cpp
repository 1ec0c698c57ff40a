// The "r16c" code stream: the writer's encoder against the library's
// decoder, and the decoder against a plain pixel-by-pixel model of the
// format on random streams that use every copy code.
#include "fixtures/McoFixture.h"
#include "render/Dib.h"
#include "render/McoFormat.h"
#include "render/McoReader.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using qm::mco::kCopyCodes;
using qm::render::DecodeR16c;
using qm::render::PitchPixels;

// Decodes into a bottom-up buffer and returns the pixels top row first.
struct Decoded {
    // The pixels are worth comparing only when this is RENDER_OK; after a refusal they may still
    // hold the filler.
    RenderResult result;
    std::vector<uint16_t> pixels;
};

Decoded Decode(const std::vector<uint8_t>& codes, int32_t width, int32_t height)
{
    // Rows are as wide as the pitch, which can exceed the width. The filler 0xDEAD has bit 15 set,
    // which no literal can produce, so a pixel the decoder skipped fails the comparison.
    std::vector<uint16_t> bits(size_t(PitchPixels(16, width)) * size_t(height), 0xDEAD);
    const RenderResult r = DecodeR16c(codes.data(), codes.size(), width, height, bits.data(), PitchPixels(16, width));
    return { r, qm::test::TopDownPixels(bits.data(), width, height) };
}

// The format as written down: pixels one at a time into a top-down image.
std::vector<uint16_t> ModelDecode(const std::vector<uint8_t>& codes, int32_t width, int32_t height)
{
    // Unlike the decoder's buffer, rows here follow each other without padding, which is also the
    // layout that Decode returns.
    std::vector<uint16_t> image(size_t(width) * size_t(height));
    size_t i = 0;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width;) {
            // Reading past the end throws, but the copies below have no bounds checks: the model
            // relies on a valid stream, so the tests call it only after the decoder has accepted
            // the codes.
            const uint8_t b = codes.at(i++);
            // A first byte below 0x80 is the high byte of a literal: 0x12, 0x34 gives 0x1234. From
            // 0x80 up, a single byte picks one of the 128 copy codes.
            if (b < 0x80) {
                image[size_t(y) * width + x++] = uint16_t(b * 256 + codes.at(i++));
                continue;
            }
            const auto c = kCopyCodes[b - 0x80];
            // Copying one pixel at a time from left to right lets a run read pixels that it has
            // itself just written.
            for (int n = 0; n < c.length; ++n, ++x)
                image[size_t(y) * width + x] = image[size_t(y + c.dy) * width + x + c.dx];
        }
    }
    return image;
}

// A random stream that is valid for its size: at each pixel a copy code
// whose source lies in decoded pixels and whose run fits the row, else a
// literal.
std::vector<uint8_t> RandomStream(int32_t width, int32_t height, std::mt19937& random, std::vector<bool>& used)
{
    std::vector<uint8_t> codes;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width;) {
            // Draws of 128 and above, 32 in 160, go straight to a literal; a copy that does not
            // fit ends as a literal too.
            const int k = int(random() % 160); // some literals among the copies
            if (k < 128) {
                const auto c = kCopyCodes[size_t(k)];
                // The source row must exist, and both the source run and the written run must stay
                // within the row. With width 3 at x 1, code 0x80 (dx -2, length 2) would start at
                // column -1 and is turned down.
                if (y + c.dy >= 0 && x + c.dx >= 0 && x + c.dx + c.length <= width && x + c.length <= width) {
                    codes.push_back(uint8_t(0x80 + k));
                    used[size_t(k)] = true;
                    x += c.length;
                    continue;
                }
            }
            // The mask keeps the high byte below 0x80; otherwise it would be read as a copy code.
            codes.push_back(uint8_t(random() & 0x7F));
            codes.push_back(uint8_t(random()));
            ++x;
        }
    }
    return codes;
}

TEST(R16cDecode, MatchesThePixelModelOnRandomStreamsUsingEveryCopyCode)
{
    // The fixed seed gives the same streams on each run, so a failure can be repeated.
    std::mt19937 random(7);
    // Shared by the 200 trials, since a single small picture cannot be expected to use each code.
    std::vector<bool> used(128);
    for (int trial = 0; trial < 200; ++trial) {
        const int32_t width = 1 + int32_t(random() % 100);
        const int32_t height = 1 + int32_t(random() % 24);
        const std::vector<uint8_t> codes = RandomStream(width, height, random, used);
        const Decoded d = Decode(codes, width, height);
        ASSERT_EQ(d.result, RENDER_OK) << width << " x " << height;
        ASSERT_EQ(d.pixels, ModelDecode(codes, width, height)) << width << " x " << height;
    }
    // Backs the claim in the test's name: if a change to the sizes or the seed leaves a code
    // unused, this fails instead of quietly testing less.
    EXPECT_EQ(std::count(used.begin(), used.end(), true), 128);
}

TEST(R16cDecode, LiteralStoresHighByteFirst)
{
    const Decoded d = Decode({ 0x7F, 0xFF, 0x12, 0x34 }, 2, 1);
    ASSERT_EQ(d.result, RENDER_OK);
    EXPECT_EQ(d.pixels, (std::vector<uint16_t> { 0x7FFF, 0x1234 }));
}

TEST(R16cDecode, OneLiteralThenLeftCopiesGiveOneColour)
{
    std::vector<uint8_t> codes = { 0x2A, 0x55 };
    // One literal and nine single-pixel copies fill the ten columns; each copy reads the pixel
    // written just before it.
    codes.insert(codes.end(), 9, 0x85); // dx -1, dy 0, length 1
    const Decoded d = Decode(codes, 10, 1);
    ASSERT_EQ(d.result, RENDER_OK);
    EXPECT_EQ(d.pixels, std::vector<uint16_t>(10, 0x2A55));
}

// In a bottom-up buffer row 1 lies before row 0, so the row above is found at a higher address,
// not a lower one.
TEST(R16cDecode, CopyFromTheRowAboveUsesBottomUpMemory)
{
    // Row 0: two literals; row 1: code 0x87 (dx 0, dy -1, length 2).
    const Decoded d = Decode({ 0x01, 0x02, 0x03, 0x04, 0x87 }, 2, 2);
    ASSERT_EQ(d.result, RENDER_OK);
    EXPECT_EQ(d.pixels, (std::vector<uint16_t> { 0x0102, 0x0304, 0x0102, 0x0304 }));
}

struct BadStream {
    const char* name;
    std::vector<uint8_t> codes;
    int32_t width;
    int32_t height;
};

class R16cDecodeRefuses : public testing::TestWithParam<BadStream> {};

TEST_P(R16cDecodeRefuses, WithFormatError)
{
    const BadStream& c = GetParam();
    // Only the result is checked; what a refused stream has already written does not matter.
    EXPECT_EQ(Decode(c.codes, c.width, c.height).result, RENDER_E_FORMAT);
}

// Each stream breaks one rule. In CopyRunsPastTheRow three literals fill row 0, the first 0x87
// takes columns 0 and 1 of row 1, and the second needs two columns where one is left. In
// StreamEndsBeforeLastRow two literals fill row 0 and nothing remains for row 1.
INSTANTIATE_TEST_SUITE_P(
    Malformed, R16cDecodeRefuses,
    testing::Values(BadStream { "EmptyStream", {}, 1, 1 }, BadStream { "LiteralCutInHalf", { 0x12 }, 1, 1 },
                    BadStream { "StreamEndsBeforeLastRow", { 0x00, 0x01, 0x00, 0x02 }, 2, 2 },
                    BadStream { "CopyFromAboveTheTopRow", { 0x86 }, 1, 1 },           // 0, -1, 1
                    BadStream { "CopyFromLeftOfTheRow", { 0x00, 0x01, 0x80 }, 3, 1 }, // -2, 0, 2 at x 1
                    BadStream { "CopyRunsPastTheRow", { 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x87, 0x87 }, 3, 2 },
                    BadStream { "CopyLongerThanRowLeft", { 0x00, 0x01, 0x00, 0x02, 0x8D }, 2, 2 }, // 0, -1, 16
                    BadStream { "CopyFromRightOfTheRowAbove", { 0x00, 0x01, 0x00, 0x02, 0x00, 0x03, 0x93 }, 2, 2 },
                    BadStream { "CopyFromTwoRowsUpInRowOne", { 0x00, 0x01, 0x8E }, 1, 2 }), // 0, -2, 1
    [](const auto& info) { return std::string(info.param.name); });

struct RoundTrip {
    const char* name;
    // A plain function pointer, so the lambdas in the table below must not capture anything.
    qm::mco::PictureSource (*make)(int32_t width, int32_t height);
};

class R16cRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(R16cRoundTrip, DecodesToTheSamePixelsAtManySizes)
{
    // The sizes mix single rows and columns with odd widths, whose 16-bit rows need padding in a
    // DIB, and with widths on both sides of the 16-pixel copies.
    for (const auto& [w, h] : std::vector<std::pair<int, int>> {
             { 1, 1 }, { 2, 1 }, { 1, 9 }, { 5, 3 }, { 17, 9 }, { 64, 48 }, { 131, 77 } }) {
        const qm::mco::PictureSource p = GetParam().make(w, h);
        const std::vector<uint8_t> codes = qm::mco::EncodeCodes(p.pixels.data(), w, h);
        const Decoded d = Decode(codes, w, h);
        ASSERT_EQ(d.result, RENDER_OK) << w << " x " << h;
        ASSERT_EQ(d.pixels, p.pixels) << w << " x " << h;
        // Checked against the model as well, so that a mistake shared by the encoder and the
        // decoder does not cancel out.
        EXPECT_EQ(ModelDecode(codes, w, h), p.pixels);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, R16cRoundTrip,
    testing::Values(
        RoundTrip { "Noise", [](int32_t w, int32_t h) { return qm::test::NoisePicture("n", w, h, uint32_t(w * h)); } },
        RoundTrip { "Gradient", [](int32_t w, int32_t h) { return qm::test::GradientPicture("g", w, h); } },
        RoundTrip { "Flat", [](int32_t w, int32_t h) { return qm::test::FlatPicture("f", w, h, 0x7FFF); } },
        RoundTrip { "Pattern", [](int32_t w, int32_t h) { return qm::test::PatternPicture("p", w, h, 3); } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(R16cEncode, DropsBitFifteen)
{
    // A literal's high byte must stay below 0x80, so bit 15 cannot be stored: 0xFFFF comes back as
    // 0x7FFF and 0x8001 as 0x0001.
    const std::vector<uint16_t> pixels = { 0xFFFF, 0x8001 };
    const Decoded d = Decode(qm::mco::EncodeCodes(pixels.data(), 2, 1), 2, 1);
    ASSERT_EQ(d.result, RENDER_OK);
    EXPECT_EQ(d.pixels, (std::vector<uint16_t> { 0x7FFF, 0x0001 }));
}

TEST(R16cEncode, FlatPictureUsesLongCopies)
{
    const qm::mco::PictureSource p = qm::test::FlatPicture("f", 160, 100, 0x1234);
    // The limit below is 320 + 990 = 1310 bytes: the first row may cost as much as 160 literals,
    // while 99 rows of literals would need 31680 bytes instead of 990.
    const std::vector<uint8_t> codes = qm::mco::EncodeCodes(p.pixels.data(), 160, 100);
    // First row: a literal, then copies to the left; every later row is
    // ten 16-pixel copies from the rows above.
    EXPECT_LE(codes.size(), size_t(2 * 160 + 10 * 99));
    EXPECT_EQ(Decode(codes, 160, 100).pixels, p.pixels);
}

TEST(R16cEncode, OnePixelBlockHasLengthTen)
{
    const qm::mco::EncodedPicture e = qm::mco::EncodePicture(qm::test::FlatPicture("one", 1, 1, 0x0421));
    ASSERT_EQ(e.block.size(), 14u);
    // The length does not count its own four bytes: tag 4, width 2, height 2 and one literal 2
    // make 10, and the block is 14 bytes long.
    EXPECT_EQ(qm::mco::LoadU32(e.block.data()), 10u);
    EXPECT_EQ(std::memcmp(e.block.data() + 4, "r16c", 4), 0);
    EXPECT_EQ(qm::mco::LoadI16(e.block.data() + 8), 1);
    EXPECT_EQ(qm::mco::LoadI16(e.block.data() + 10), 1);
    EXPECT_EQ(e.block[12], 0x04);
    EXPECT_EQ(e.block[13], 0x21);
}

TEST(R16cEncode, RefusesSizesTheFormatCannotHold)
{
    const std::vector<uint16_t> pixels(4);
    EXPECT_THROW(qm::mco::EncodeCodes(pixels.data(), 0, 4), std::invalid_argument);
    // The sizes are stored as signed 16-bit numbers, so 40000 exceeds the limit of 32767. The
    // vector holds just four pixels, so the refusal has to come before they are read.
    EXPECT_THROW(qm::mco::EncodeCodes(pixels.data(), 40000, 1), std::invalid_argument);
    qm::mco::PictureSource shortOfPixels = qm::test::FlatPicture("s", 2, 2, 0);
    // Leaves three pixels for a 2 x 2 picture, so the count no longer matches the stated size.
    shortOfPixels.pixels.pop_back();
    EXPECT_THROW(qm::mco::EncodePicture(shortOfPixels), std::invalid_argument);
}

} // namespace
