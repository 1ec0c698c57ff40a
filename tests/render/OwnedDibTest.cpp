// The DIB holder: it frees only what the library allocated behind the
// record, once, whoever holds it last -- even after the context that filled
// it has gone.
#include "render/OwnedDib.h"
#include "render/RenderTestSupport.h"

#include <array>
#include <optional>
#include <utility>

using namespace qm::test;
using qm::render::OwnedDib;

namespace {

OwnedDib Allocated(RenderContext* context, int32_t width, int32_t height)
{
    OwnedDib dib;
    EXPECT_EQ(RenderAllocateNewDib(context, dib.Out(), width, height, RENDER_BITMAP_555, nullptr, -1, 1), RENDER_OK);
    return dib;
}

TEST(OwnedDib, MovingHandsOverTheBuffersAndLeavesTheSourceEmpty)
{
    ScopedContext context;
    OwnedDib first = Allocated(context, 7, 5);
    const void* bits = first.Get().pBits;
    OwnedDib second = std::move(first);
    EXPECT_FALSE(first.HasHeader());
    EXPECT_FALSE(first.HasPixels());
    EXPECT_EQ(first.Width(), 0);
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(second.Get().pBits, bits);
    EXPECT_EQ(second.Width(), 7);
    EXPECT_EQ(second.Height(), 5);
    EXPECT_EQ(second.BitCount(), 16);

    // Assigning over a held picture frees that one; assigning to itself keeps it.
    second = Allocated(context, 3, 2);
    auto& self = second;
    second = std::move(self);
    EXPECT_EQ(second.Width(), 3);
    EXPECT_TRUE(second.HasPixels());
}

TEST(OwnedDib, ResetForgetsBuffersTheRecordDoesNotOwn)
{
    BitmapInfoHeader header {};
    header.biWidth = 2;
    std::array<uint16_t, 4> pixels { 1, 2, 3, 4 };
    OwnedDib dib;
    *dib.Out() = DibRecord { pixels.data(), &header, 0, 0 };
    EXPECT_EQ(dib.Width(), 2);
    dib.Reset();
    EXPECT_FALSE(dib.HasHeader());
    EXPECT_EQ(pixels[3], 4); // untouched, and not handed to free()
}

TEST(OwnedDib, OutlivesTheContextThatFilledIt)
{
    std::optional<ScopedContext> context(std::in_place);
    OwnedDib dib = Allocated(*context, 4, 4);
    context.reset();
    EXPECT_EQ(dib.Height(), 4);
    dib.Reset();
    EXPECT_FALSE(dib.HasPixels());
}

} // namespace
