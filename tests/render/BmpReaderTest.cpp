// Reading BMP files: each kind the reader takes, the carries of the
// quantiser, run-length streams, and the files it must refuse.
#include "fixtures/BmpWriter.h"
#include "render/RenderTestSupport.h"

#include <string>

using namespace qm::test;

namespace {

using Rows = std::vector<std::vector<uint32_t>>;
using Pixels = std::vector<std::vector<uint16_t>>; // rows from the top

// Colours whose channels are multiples of 8 quantise without carries.
const std::vector<BmpColour> kFourColours = { { 0, 0, 0 }, { 248, 0, 0 }, { 0, 248, 0 }, { 8, 16, 248 } };
// Packed 5-5-5 values with red in the high bits, each channel divided by 8. The last colour, 8,
// 16, 248, becomes 1, 2, 31.
constexpr uint16_t kBlack = 0, kRed = 0x7C00, kGreen = 0x03E0, kNavy = 1 << 10 | 2 << 5 | 31;

class BmpReading : public ::testing::Test {
protected:
    // The temporary file lives only until this call returns, so the reader must have taken
    // everything it needs into the dib by then.
    RenderResult Read(const BmpFile& bmp, ScopedDib& dib)
    {
        TempFile file(bmp.Bytes(), ".bmp");
        return RenderBmp2Dib(context, file.CPath(), dib.get());
    }

    // Returns void because the ASSERT macros need it. They leave only this helper, not the calling
    // test. The expected picture needs at least one row, since its width is taken from the first.
    void ExpectPicture(const ScopedDib& dib, const Pixels& expected)
    {
        // The size is checked with ASSERT first, so that the row comparison below does not ask for
        // rows the picture lacks.
        ASSERT_EQ(dib.Width(), int32_t(expected[0].size()));
        ASSERT_EQ(dib.Height(), int32_t(expected.size()));
        EXPECT_EQ(dib.Header().biBitCount, 16);
        EXPECT_EQ(dib.Header().biCompression, 0u);
        // Header and bits must both be marked as owned by the record, since the reader allocated
        // both.
        EXPECT_EQ(dib->fOwned, DIB_OWNS_HEADER | DIB_OWNS_BITS);
        // The four bytes just in front of the header must hold the tag xbmp, so pInfo has to point
        // at least four bytes into its buffer.
        EXPECT_EQ(std::memcmp(static_cast<char*>(dib->pInfo) - 4, "xbmp", 4), 0);
        for (size_t y = 0; y < expected.size(); ++y)
            EXPECT_EQ(dib.Row16(int32_t(y)), expected[y]) << "row " << y << " from the top";
    }

    // Fixture members outlive the test body, so a ScopedDib local to a test is destroyed while its
    // context still exists.
    ScopedContext context;
    MessageRecorder messages;
};

struct KindCase {
    const char* name;
    BmpFile bmp;
    Pixels picture;
};

// WithParamInterface adds the parameter without a second ::testing::Test base, which BmpReading
// already brings in.
class BmpKinds : public BmpReading, public ::testing::WithParamInterface<KindCase> {};

TEST_P(BmpKinds, ReadToTheRightPicture)
{
    ScopedDib dib(context);
    ASSERT_EQ(Read(GetParam().bmp, dib), RENDER_OK);
    ExpectPicture(dib, GetParam().picture);
    // A file that is read must not raise a message either; the recorder would have caught it.
    EXPECT_TRUE(messages.requests.empty());
}

// The row count comes from fileRows and the header's height is passed separately, so a negative
// height can mark a top-down file. Its magnitude must match the number of rows given.
BmpFile Indexed(BmpFile::Header header, uint16_t bits, int32_t height, const Rows& fileRows)
{
    BmpFile bmp;
    bmp.header = header;
    bmp.width = int32_t(fileRows[0].size());
    bmp.height = height;
    bmp.bitCount = bits;
    bmp.colours = kFourColours;
    // The table gets the full 2^bits entries. One bit cuts it to black and red; 4 and 8 bits
    // extend it to 16 and 256 entries, of which the pictures use the first four.
    bmp.colours.resize(size_t(1) << bits);
    bmp.pixelData = PackRows(bits, fileRows);
    return bmp;
}

// File rows are bottom-up: the last file row is the top of the picture.
const Rows kIndexRows = { { 0, 1, 2, 3, 1 }, { 3, 3, 0, 2, 1 } };
// The second file row, 3 3 0 2 1, comes first here as navy, navy, black, green, red.
const Pixels kIndexPicture = { { kNavy, kNavy, kBlack, kGreen, kRed }, { kBlack, kRed, kGreen, kNavy, kRed } };

// The same index rows go through several header kinds and bit depths, so those cases must all give
// kIndexPicture. TopDown feeds the same rows with height -2 and expects them in the opposite
// order.
INSTANTIATE_TEST_SUITE_P(
    Kinds, BmpKinds,
    ::testing::Values(
        KindCase { "EightBit", Indexed(BmpFile::Header::Info, 8, 2, kIndexRows), kIndexPicture },
        KindCase { "FourBit", Indexed(BmpFile::Header::Info, 4, 2, kIndexRows), kIndexPicture },
        KindCase { "EightBitCore", Indexed(BmpFile::Header::Core, 8, 2, kIndexRows), kIndexPicture },
        KindCase { "FourBitCore", Indexed(BmpFile::Header::Core, 4, 2, kIndexRows), kIndexPicture },
        KindCase { "OneBit",
                   Indexed(BmpFile::Header::Info, 1, 2,
                           { { 1, 0, 0, 0, 0, 0, 0, 0, 1, 1 }, { 0, 1, 0, 0, 0, 0, 0, 0, 0, 1 } }),
                   { { kBlack, kRed, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kRed },
                     { kRed, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kBlack, kRed, kRed } } },
        KindCase { "OneBitCore", Indexed(BmpFile::Header::Core, 1, 1, { { 1, 0, 1 } }), { { kRed, kBlack, kRed } } },
        KindCase {
            "TopDown", Indexed(BmpFile::Header::Info, 8, -2, kIndexRows), { kIndexPicture[1], kIndexPicture[0] } },
        KindCase { "TwentyFourBit",
                   [] {
                       BmpFile bmp;
                       bmp.width = 3;
                       bmp.height = 2;
                       // Pixels are written as 0xRRGGBB, bottom row first. 0x081018 is 8, 16, 24
                       // and becomes 1, 2, 3. White becomes 31 and leaves no carry (255 - 255), so
                       // the black pixel after it stays 0.
                       bmp.pixelData =
                           PackRows(24, { { 0xF80000, 0x00F800, 0x0000F8 }, { 0x081018, 0xFFFFFF, 0x000000 } });
                       return bmp;
                   }(),
                   { { Rgb555(1, 2, 3), 0x7FFF, kBlack }, { 0x7C00, 0x03E0, 0x001F } } },
        KindCase { "TwentyFourBitCore",
                   [] {
                       BmpFile bmp;
                       bmp.header = BmpFile::Header::Core;
                       bmp.width = 2;
                       bmp.height = 1;
                       // All channels are multiples of 8, so no carry disturbs the result: 16, 32,
                       // 48 give 2, 4, 6 and 64, 80, 96 give 8, 10, 12.
                       bmp.pixelData = PackRows(24, { { 0x102030, 0x405060 } });
                       return bmp;
                   }(),
                   { { Rgb555(2, 4, 6), Rgb555(8, 10, 12) } } },
        KindCase { "PixelOffsetPastAGap",
                   [] {
                       BmpFile bmp = Indexed(BmpFile::Header::Info, 8, 2, kIndexRows);
                       // File header, info header and 256 four-byte colours come to 1078 bytes;
                       // the pixels start 100 bytes later. A reader that took them straight after
                       // the table would show the gap instead of the picture.
                       bmp.pixelOffset = 14 + 40 + 1024 + 100;
                       return bmp;
                   }(),
                   kIndexPicture },
        KindCase { "ShortTableCoveringTheColoursUsed",
                   [] {
                       BmpFile bmp = Indexed(BmpFile::Header::Info, 8, 2, kIndexRows);
                       // The pixels use indices 0 to 3 only, so four entries are enough. The table
                       // now takes 16 bytes instead of 1024, and the reader must not insist on 256
                       // entries when the header declares fewer.
                       bmp.colours.resize(4);
                       bmp.coloursUsed = 4; // the file ends 20 bytes after the table
                       return bmp;
                   }(),
                   kIndexPicture }),
    [](const auto& info) { return std::string(info.param.name); });

// One 24-bit row of grey pixels of the given level.
BmpFile GreyRow(const std::vector<uint32_t>& levels, int32_t rows = 1)
{
    // Every row holds the same levels. Multiplying by 0x010101 copies a level into all three
    // channels, so 7 becomes 0x070707; a level above 255 would spill into the next channel.
    BmpFile bmp;
    bmp.width = int32_t(levels.size());
    bmp.height = rows;
    Rows fileRows(static_cast<size_t>(rows));
    for (auto& row : fileRows)
        for (uint32_t level : levels)
            row.push_back(level * 0x010101);
    bmp.pixelData = PackRows(24, fileRows);
    return bmp;
}

// Takes a level already reduced to 5 bits, 0 to 31, not the 8-bit level that GreyRow takes.
uint16_t Grey(uint32_t level5) { return Rgb555(level5, level5, level5); }

TEST_F(BmpReading, CarriesAlternateARowOfFours)
{
    ScopedDib dib(context);
    // The first 4 is below 8, so it gives 0 and carries 4; the next is 4 + 4 = 8, which gives 1
    // and carries nothing. The pattern therefore repeats every two pixels, with 0x0421 as level 1
    // in each channel.
    ASSERT_EQ(Read(GreyRow(std::vector<uint32_t>(100, 4)), dib), RENDER_OK);
    const std::vector<uint16_t> row = dib.Row16(0);
    for (size_t x = 0; x < row.size(); ++x)
        ASSERT_EQ(row[x], x % 2 == 0 ? 0x0000 : 0x0421) << x;
}

TEST_F(BmpReading, CarryPastTheTopKeepsTheExcess)
{
    // 7 leaves a carry of 7; 255 + 7 gives 31 and a carry of 262 - 255 = 7;
    // 0 + 7 gives 0 with 7 again; 1 + 7 = 8 gives 1 and no carry.
    ScopedDib dib(context);
    // The closing 3 shows that the carry was spent: with the earlier 7 still pending it would
    // reach 10 and give 1 instead of 0.
    ASSERT_EQ(Read(GreyRow({ 7, 255, 0, 1, 3 }), dib), RENDER_OK);
    EXPECT_EQ(dib.Row16(0), (std::vector<uint16_t> { Grey(0), Grey(31), Grey(0), Grey(1), Grey(0) }));
}

TEST_F(BmpReading, CarriesStartAfreshOnEveryRow)
{
    ScopedDib dib(context);
    // Three pixels are chosen because an odd count ends the row with a carry of 4 pending. If it
    // leaked into the next row, that row would start with 1 instead of 0.
    ASSERT_EQ(Read(GreyRow({ 4, 4, 4 }, 3), dib), RENDER_OK);
    for (int32_t y = 0; y < 3; ++y)
        EXPECT_EQ(dib.Row16(y), (std::vector<uint16_t> { Grey(0), Grey(1), Grey(0) })) << y;
}

TEST_F(BmpReading, ChannelsCarryIndependently)
{
    BmpFile bmp;
    bmp.width = 2;
    bmp.height = 1;
    // All channels of the first pixel are below 8, so it comes out black and each channel hands
    // its whole value to the second pixel.
    bmp.pixelData = PackRows(24, { { 0x040506, 0x040203 } }); // (r, g, b) = (4, 5, 6), (4, 2, 3)
    ScopedDib dib(context);
    ASSERT_EQ(Read(bmp, dib), RENDER_OK);
    // Second pixel: red 4 + 4 = 8, green 2 + 5 = 7, blue 3 + 6 = 9.
    EXPECT_EQ(dib.Row16(0), (std::vector<uint16_t> { 0, Rgb555(1, 0, 1) }));
}

// ---------------------------------------------------------------------------
// Run-length streams. Colour entry i is grey level 8 * i (exact in 5 bits),
// so pixel value i reads back as Grey(i).

BmpFile RunLength(uint32_t compression, int32_t width, int32_t height, std::vector<uint8_t> stream)
{
    // Compression 1 goes with 8 bits per pixel and anything else with 4. Tests that need a
    // mismatched pair change the fields afterwards.
    BmpFile bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.bitCount = compression == 1 ? 8 : 4;
    bmp.compression = compression;
    bmp.colours.resize(size_t(1) << bmp.bitCount);
    // The levels wrap after 32 entries, so entry 33 looks like entry 1. Streams that expect
    // Grey(i) must keep their pixel values from 1 to 31.
    for (size_t i = 0; i < bmp.colours.size(); ++i)
        bmp.colours[i] = { uint8_t(i * 8 % 256), uint8_t(i * 8 % 256), uint8_t(i * 8 % 256) };
    // 40 / 8 = 5, the value of U. Since it is not black, a test can tell pixels given the colour
    // of entry 0 from a buffer merely left at zero.
    bmp.colours[0] = { 40, 40, 40 }; // the colour of pixels the stream never writes
    bmp.pixelData = std::move(stream);
    return bmp;
}

constexpr uint16_t U = 5 << 10 | 5 << 5 | 5; // entry 0: unwritten
// Values for the header's compression field. In an RLE4 stream each data byte holds two pixels,
// high nibble first, and a run alternates between them: 5, 0x3A gives 3, 10, 3, 10, 3.
constexpr uint32_t kRle8 = 1, kRle4 = 2;

struct RunLengthCase {
    const char* name;
    BmpFile bmp;
    Pixels picture;
};

class RunLengthStreams : public BmpReading, public ::testing::WithParamInterface<RunLengthCase> {};

TEST_P(RunLengthStreams, DecodeToThePicture)
{
    ScopedDib dib(context);
    ASSERT_EQ(Read(GetParam().bmp, dib), RENDER_OK);
    ExpectPicture(dib, GetParam().picture);
}

// A pair n, v with n above 0 repeats v n times; 0, 0 ends the row and 0, 1 the picture. 0, n with
// n of 3 or more starts n literal pixels, padded to an even number of bytes. 0, 2 is a jump, which
// ends decoding here, so later bytes have no effect. The first row decoded is the bottom one. In
// LiteralPastTheWidthLeavesItsBytes, 1 and 2 fill the row, the 3 is used up in finding the
// overflow, and 2, 6 is then read as a pair.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunLengthStreams,
    ::testing::Values(RunLengthCase { "RunsAndEndsOfRows",
                                      RunLength(kRle8, 4, 2, { 2, 3, 2, 4, 0, 0, 1, 7, 0, 0, 0, 1 }),
                                      { { Grey(7), U, U, U }, { Grey(3), Grey(3), Grey(4), Grey(4) } } },
                      RunLengthCase { "LiteralWithOddPadding",
                                      RunLength(kRle8, 5, 1, { 0, 3, 9, 8, 7, 0xEE, 2, 1, 0, 1 }),
                                      { { Grey(9), Grey(8), Grey(7), Grey(1), Grey(1) } } },
                      RunLengthCase { "EvenLiteralHasNoPadding",
                                      RunLength(kRle8, 5, 1, { 0, 4, 9, 8, 7, 6, 1, 2, 0, 1 }),
                                      { { Grey(9), Grey(8), Grey(7), Grey(6), Grey(2) } } },
                      // The end of the picture after 10 pixels leaves them in the first
                      // memory row (the bottom one); the rows above are never reached.
                      RunLengthCase { "EndOfPictureInTheFirstRow",
                                      RunLength(kRle8, 12, 3, { 10, 6, 0, 1 }),
                                      { std::vector<uint16_t>(12, U),
                                        std::vector<uint16_t>(12, U),
                                        { Grey(6), Grey(6), Grey(6), Grey(6), Grey(6), Grey(6), Grey(6), Grey(6),
                                          Grey(6), Grey(6), U, U } } },
                      RunLengthCase { "JumpStopsDecoding",
                                      RunLength(kRle8, 3, 3, { 3, 1, 0, 0, 1, 2, 0, 2, 1, 0, 3, 9, 0, 1 }),
                                      { { U, U, U }, { Grey(2), U, U }, { Grey(1), Grey(1), Grey(1) } } },
                      // A run that passes the row's end ends the row; the next pair starts
                      // the next row, so the row's own end code gives an empty row.
                      RunLengthCase { "RunPastTheWidthEndsTheRow",
                                      RunLength(kRle8, 3, 3, { 5, 4, 0, 0, 2, 5, 0, 1 }),
                                      { { Grey(5), Grey(5), U }, { U, U, U }, { Grey(4), Grey(4), Grey(4) } } },
                      // A literal that passes the row's end leaves its remaining bytes to
                      // be read as the next row's codes: here 2, 6 is a run of two 6s.
                      RunLengthCase { "LiteralPastTheWidthLeavesItsBytes",
                                      RunLength(kRle8, 2, 2, { 0, 5, 1, 2, 3, 2, 6, 0, 1 }),
                                      { { Grey(6), Grey(6) }, { Grey(1), Grey(2) } } },
                      RunLengthCase { "FourBitRunsAlternateNibbles",
                                      RunLength(kRle4, 5, 1, { 5, 0x3A, 0, 1 }),
                                      { { Grey(3), Grey(10), Grey(3), Grey(10), Grey(3) } } },
                      // Five pixels take three bytes, an odd number: one padding byte.
                      RunLengthCase { "FourBitLiteralWithPadding",
                                      RunLength(kRle4, 7, 1, { 0, 5, 0x12, 0x34, 0x5F, 0xEE, 2, 0x99, 0, 1 }),
                                      { { Grey(1), Grey(2), Grey(3), Grey(4), Grey(5), Grey(9), Grey(9) } } },
                      RunLengthCase { "FourBitLiteralPastTheWidth",
                                      RunLength(kRle4, 3, 2, { 0, 6, 0x12, 0x34, 0x02, 0x77, 0, 1 }),
                                      { { Grey(7), Grey(7), U }, { Grey(1), Grey(2), Grey(3) } } }),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Refusals.

struct RefusalCase {
    const char* name;
    std::vector<uint8_t> bytes;
    RenderResult result;
};

class BmpRefusals : public BmpReading, public ::testing::WithParamInterface<RefusalCase> {};

// A refused file leaves no picture behind and shows no message.
TEST_P(BmpRefusals, EndInTheResultCode)
{
    TempFile file(GetParam().bytes, ".bmp");
    // A plain record instead of a ScopedDib: after a refusal nothing may be owned, so there is
    // nothing to release.
    DibRecord dib;
    EXPECT_EQ(RenderBmp2Dib(context, file.CPath(), &dib), GetParam().result);
    EXPECT_EQ(dib.pBits, nullptr);
    EXPECT_EQ(dib.pInfo, nullptr);
    EXPECT_EQ(dib.fOwned, 0u);
    // The files refused here must fail silently; the message belongs to unknown compression, which
    // has its own test below.
    EXPECT_TRUE(messages.requests.empty());
}

std::vector<uint8_t> Bytes(BmpFile bmp) { return bmp.Bytes(); }

// The picture is taken by value, so a change never reaches the shared kGood. Pixel data is not
// rebuilt after a header change, which is how header and contents are made to disagree.
template <typename Change> std::vector<uint8_t> Changed(BmpFile bmp, Change change)
{
    change(bmp);
    return bmp.Bytes();
}

// drop counts bytes from the end and must not exceed the file's size, or the unsigned subtraction
// wraps. Passing the size minus 30 keeps the first 30 bytes.
std::vector<uint8_t> Truncated(const BmpFile& bmp, size_t drop)
{
    std::vector<uint8_t> bytes = bmp.Bytes();
    bytes.resize(bytes.size() - drop);
    return bytes;
}

// Built during static initialisation from kFourColours and kIndexRows, so both must stay defined
// above it in this file.
const BmpFile kGood = Indexed(BmpFile::Header::Info, 8, 2, kIndexRows);

// RENDER_E_READ stands for a file with too few bytes for what its headers promise, RENDER_E_FORMAT
// for a signature or header value the reader does not take. Keeping 30 bytes stops inside the info
// header, and keeping 300 stops inside the colour table, which runs from byte 54 to 1078.
INSTANTIATE_TEST_SUITE_P(
    Cases, BmpRefusals,
    ::testing::Values(
        RefusalCase {
            "ShorterThanTheHeaders", { 'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 0, 0 }, RENDER_E_READ },
        RefusalCase { "Empty", {}, RENDER_E_READ },
        RefusalCase { "NotBM",
                      [] {
                          std::vector<uint8_t> b = kGood.Bytes();
                          b[1] = 'A';
                          return b;
                      }(),
                      RENDER_E_FORMAT },
        RefusalCase { "InfoHeaderCutShort", Truncated(kGood, kGood.Bytes().size() - 30), RENDER_E_READ },
        RefusalCase { "ColourTableCutShort", Truncated(kGood, kGood.Bytes().size() - 300), RENDER_E_READ },
        RefusalCase { "ColoursUsedNotCoveredByTheFile",
                      Changed(kGood,
                              [](BmpFile& b) {
                                  // The header promises 100 colours, 400 bytes, but only 16 bytes
                                  // of table follow and the pixels are removed, so the file ends
                                  // inside the table.
                                  b.colours.resize(4);
                                  b.coloursUsed = 100;
                                  b.pixelData.clear();
                              }),
                      RENDER_E_READ },
        RefusalCase { "PixelRowsCutShort", Truncated(kGood, 3), RENDER_E_READ },
        // Found from the file's length before 1.8 GB of pixels are allocated.
        RefusalCase { "HugePictureInASmallFile", Changed(kGood, [](BmpFile& b) { b.width = b.height = 30000; }),
                      RENDER_E_READ },
        // Only the offset field changes: writing the file out to the offset
        // would make a gigabyte of padding.
        RefusalCase { "PixelOffsetPastTheEnd",
                      [] {
                          std::vector<uint8_t> b = kGood.Bytes();
                          // Bytes 10 to 13 hold the pixel offset, lowest byte first, so 0x40 in
                          // the last one adds 0x40 << 24, which is 1 << 30.
                          b[13] = 0x40; // offset 1 << 30
                          return b;
                      }(),
                      RENDER_E_READ },
        RefusalCase { "RunLengthStreamCutShort", Bytes(RunLength(kRle8, 4, 2, { 2, 3, 2, 4, 0, 0, 1 })),
                      RENDER_E_READ },
        RefusalCase { "RunLengthLiteralCutShort", Bytes(RunLength(kRle8, 8, 1, { 0, 6, 1, 2, 3 })), RENDER_E_READ },
        RefusalCase { "RunLengthPaddingMissing", Bytes(RunLength(kRle8, 8, 1, { 0, 3, 1, 2, 3 })), RENDER_E_READ },
        RefusalCase { "LargeHeader", Changed(kGood, [](BmpFile& b) { b.headerSizeField = 124; }), RENDER_E_FORMAT },
        RefusalCase { "OddHeaderSize", Changed(kGood, [](BmpFile& b) { b.headerSizeField = 13; }), RENDER_E_FORMAT },
        RefusalCase { "SixteenBits",
                      Changed(kGood,
                              [](BmpFile& b) {
                                  // Compression stays at none, so the bit depth alone causes the
                                  // refusal and no message is expected.
                                  b.bitCount = 16;
                                  b.colours.clear();
                              }),
                      RENDER_E_FORMAT },
        RefusalCase { "ThirtyTwoBits",
                      Changed(kGood,
                              [](BmpFile& b) {
                                  b.bitCount = 32;
                                  b.colours.clear();
                              }),
                      RENDER_E_FORMAT },
        RefusalCase { "TwoBits",
                      Changed(kGood,
                              [](BmpFile& b) {
                                  b.bitCount = 2;
                                  // Four entries are the full table for 2 bits, which leaves the
                                  // bit count as the only reason to refuse.
                                  b.colours.resize(4);
                              }),
                      RENDER_E_FORMAT },
        RefusalCase { "ZeroBits",
                      Changed(kGood,
                              [](BmpFile& b) {
                                  b.bitCount = 0;
                                  b.colours.clear();
                              }),
                      RENDER_E_FORMAT },
        RefusalCase { "ZeroWidth", Changed(kGood, [](BmpFile& b) { b.width = 0; }), RENDER_E_FORMAT },
        RefusalCase { "NegativeWidth", Changed(kGood, [](BmpFile& b) { b.width = -5; }), RENDER_E_FORMAT },
        RefusalCase { "ZeroHeight", Changed(kGood, [](BmpFile& b) { b.height = 0; }), RENDER_E_FORMAT },
        RefusalCase { "AbsurdWidth", Changed(kGood, [](BmpFile& b) { b.width = 1 << 30; }), RENDER_E_FORMAT },
        RefusalCase { "AbsurdHeight", Changed(kGood, [](BmpFile& b) { b.height = 40000; }), RENDER_E_FORMAT },
        RefusalCase { "LowestHeight", Changed(kGood, [](BmpFile& b) { b.height = INT32_MIN; }), RENDER_E_FORMAT },
        RefusalCase { "RunLength8OnFourBits",
                      Changed(RunLength(kRle8, 2, 1, { 0, 1 }),
                              [](BmpFile& b) {
                                  // Depth and table size are changed together to a consistent
                                  // 4-bit picture, so only the pairing with compression 1 is
                                  // wrong.
                                  b.bitCount = 4;
                                  b.colours.resize(16);
                              }),
                      RENDER_E_FORMAT },
        RefusalCase { "RunLength4OnEightBits",
                      Changed(RunLength(kRle4, 2, 1, { 0, 1 }),
                              [](BmpFile& b) {
                                  // The mirror case: a consistent 8-bit picture whose compression
                                  // 2 belongs to 4 bits.
                                  b.bitCount = 8;
                                  b.colours.resize(256);
                              }),
                      RENDER_E_FORMAT },
        RefusalCase { "RunLengthTopDown", Changed(RunLength(kRle8, 2, 1, { 0, 1 }), [](BmpFile& b) { b.height = -1; }),
                      RENDER_E_FORMAT }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BmpReading, MissingFileCannotBeOpened)
{
    // Marker values that are compared but never dereferenced. They stand for a picture the caller
    // already holds: when the file cannot be opened, the record must keep its pointers and
    // ownership flags.
    DibRecord dib { reinterpret_cast<void*>(0x10), reinterpret_cast<void*>(0x20), 5, 3 };
    EXPECT_EQ(RenderBmp2Dib(context, "/nonexistent-folder/none.bmp", &dib), RENDER_E_OPEN);
    EXPECT_EQ(dib.pBits, reinterpret_cast<void*>(0x10)); // untouched
    EXPECT_EQ(dib.fOwned, 3u);
}

TEST_F(BmpReading, FailureBeforeTheHeadersAreReadLeavesTheRecord)
{
    // Thirty bytes cover the 14-byte file header and 16 of the 40 info header bytes. The file
    // opens, but the read fails before the record may be changed.
    TempFile file(Truncated(kGood, kGood.Bytes().size() - 30), ".bmp");
    DibRecord dib { reinterpret_cast<void*>(0x10), reinterpret_cast<void*>(0x20), 5, 3 };
    EXPECT_EQ(RenderBmp2Dib(context, file.CPath(), &dib), RENDER_E_READ);
    EXPECT_EQ(dib.pInfo, reinterpret_cast<void*>(0x20));
    EXPECT_EQ(dib.fOwned, 3u);
}

TEST_F(BmpReading, UnknownCompressionIsShownAndRefused)
{
    for (uint32_t compression : { 3u, 4u, 5u, 77u }) {
        // The recorder belongs to the fixture and keeps collecting across the loop, so it is
        // emptied for the count of one to hold in each round.
        messages.requests.clear();
        BmpFile bmp;
        bmp.width = 2;
        bmp.height = 2;
        // An uncompressed 16-bit file is refused silently, yet compression 3 at 16 bits must show
        // the message. The compression therefore has to be judged before the bit depth.
        bmp.bitCount = compression == 3 ? 16 : 24;
        bmp.compression = compression;
        // Two rows of two 24-bit pixels take 6 bytes each, padded to 8, so 16 bytes cover the
        // picture.
        bmp.pixelData.assign(16, 0);
        TempFile file(bmp.Bytes(), ".bmp");
        DibRecord dib;
        EXPECT_EQ(RenderBmp2Dib(context, file.CPath(), &dib), RENDER_E_FORMAT) << compression;
        EXPECT_EQ(dib.pBits, nullptr);
        // ASSERT stops the test here if no message came, since the lines below index the first
        // request.
        ASSERT_EQ(messages.requests.size(), 1u) << compression;
        EXPECT_EQ(messages.requests[0].text, "Unknown bitmap file compression");
        EXPECT_EQ(messages.requests[0].caption, "Qvrrende");
        EXPECT_EQ(messages.requests[0].buttons, qm::MessageButtons::Ok);
    }
}

} // namespace
