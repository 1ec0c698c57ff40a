// The in-memory device of tests and benchmarks.
#include "platform/MemoryDeviceContext.h"

#include <array>
#include <gtest/gtest.h>

namespace {

using qm::DibTransfer;
using qm::MemoryDeviceContext;

constexpr uint32_t kBackground = 0xFF101010;

// A 3 x 2 8-bit picture, rows padded to 4 bytes; pixel value = its index
// in the colour table, whose entry i is blue = i, green = 2i, red = 3i.
struct EightBitPicture {
    // Each row is three indices and one padding byte. Read bottom-up, the first four bytes are the
    // lower row 4, 5, 6 and the next four the upper row 1, 2, 3.
    std::array<uint8_t, 8> bits { 4, 5, 6, 0, 1, 2, 3, 0 }; // bottom row first
    std::array<uint32_t, 256> table {};
    EightBitPicture()
    {
        for (uint32_t i = 0; i < 256; ++i)
            table[i] = i | (2 * i) << 8 | (3 * i) << 16;
    }
    // The transfer points into this object's arrays, so the picture must outlive it. A positive
    // height reads the rows bottom-up, a negative one top-down.
    DibTransfer Transfer(int32_t height) const
    {
        DibTransfer t;
        t.bits = bits.data();
        t.width = 3;
        t.height = height;
        t.bitCount = 8;
        t.colourTable = table.data();
        t.destination = { 0, 0, 3, 2 };
        return t;
    }
};

// The table entry as the device gives it back, with the alpha byte set: entry 1 is 0xFF030201.
uint32_t TableColour(uint32_t i) { return 0xFF000000u | (3 * i) << 16 | (2 * i) << 8 | i; }

TEST(MemoryDevice, BottomUpRowsComeOutTopFirst)
{
    EightBitPicture picture;
    MemoryDeviceContext dc(3, 2, kBackground);
    ASSERT_TRUE(dc.DrawDib(picture.Transfer(2)));
    EXPECT_EQ(dc.PixelAt(0, 0), TableColour(1));
    EXPECT_EQ(dc.PixelAt(2, 0), TableColour(3));
    EXPECT_EQ(dc.PixelAt(0, 1), TableColour(4));
}

TEST(MemoryDevice, TopDownRowsComeOutInOrder)
{
    EightBitPicture picture;
    MemoryDeviceContext dc(3, 2, kBackground);
    ASSERT_TRUE(dc.DrawDib(picture.Transfer(-2)));
    EXPECT_EQ(dc.PixelAt(0, 0), TableColour(4));
    EXPECT_EQ(dc.PixelAt(2, 1), TableColour(3));
}

TEST(MemoryDevice, DrawsOnlyWherePictureAndDeviceOverlap)
{
    EightBitPicture picture;
    MemoryDeviceContext dc(4, 4, kBackground);
    DibTransfer t = picture.Transfer(2);
    // Picture x is device x + 1, so device x = 0 shows index 2 and x = 1 index 3, while x = 2
    // would need picture column 3. Device row 2 is the picture's top row and row 3 its bottom row,
    // hence index 5 at (0, 3).
    t.destination = { -1, 2, 4, 6 }; // partly off the device
    t.source = { 0, 0 };             // device x = -1 shows picture x = 0
    ASSERT_TRUE(dc.DrawDib(t));
    EXPECT_EQ(dc.PixelAt(0, 2), TableColour(2));
    EXPECT_EQ(dc.PixelAt(1, 2), TableColour(3));
    EXPECT_EQ(dc.PixelAt(2, 2), kBackground); // past the picture's width
    EXPECT_EQ(dc.PixelAt(0, 3), TableColour(5));
    EXPECT_EQ(dc.PixelAt(0, 1), kBackground);
}

TEST(MemoryDevice, WidensFiveAndSixBitChannelsToTheirMiddles)
{
    // The second value only pads the row to 4 bytes. As 5-5-5, 0x7FFF has 31 in each channel, and
    // 31 * 8 + 4 = 252 = 0xFC. As 5-6-5, red is 15 * 8 + 4 = 0x7C and green 63 * 4 + 2 = 0xFE.
    const std::array<uint16_t, 2> bits { 0x7FFF, 0 };
    DibTransfer t;
    t.bits = bits.data();
    t.width = 1;
    t.height = 1;
    t.bitCount = 16;
    t.destination = { 0, 0, 1, 1 };
    MemoryDeviceContext dc(1, 1);
    ASSERT_TRUE(dc.DrawDib(t));
    EXPECT_EQ(dc.PixelAt(0, 0), 0xFFFCFCFCu);
    t.is565 = true;
    ASSERT_TRUE(dc.DrawDib(t));
    EXPECT_EQ(dc.PixelAt(0, 0), 0xFF7CFEFCu); // 0x7FFF as 5-6-5: red 15, green 63, blue 31
}

TEST(MemoryDevice, RefusesWhenToldOrWhenItCannotRead)
{
    EightBitPicture picture;
    MemoryDeviceContext dc(3, 2, kBackground);
    dc.SetRefuseTransfers(true);
    EXPECT_FALSE(dc.DrawDib(picture.Transfer(2)));
    dc.SetRefuseTransfers(false);
    DibTransfer noTable = picture.Transfer(2);
    noTable.colourTable = nullptr;
    EXPECT_FALSE(dc.DrawDib(noTable));
    DibTransfer odd = picture.Transfer(2);
    odd.bitCount = 24;
    EXPECT_FALSE(dc.DrawDib(odd));
    // Refused transfers are recorded too, one for each call above, yet none of them changes a
    // pixel.
    EXPECT_EQ(dc.Transfers().size(), 3u);
    EXPECT_EQ(dc.PixelAt(0, 0), kBackground);
}

} // namespace
