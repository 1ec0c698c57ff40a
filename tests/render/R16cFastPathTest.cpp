// The decoder's fast path (whole windows of codes, moves of 8 or 16 pixels,
// pixels written past a row's end and put back) against a plain model of
// the format that checks every code: same pixels on valid streams built to
// hit the edges, same verdict on damaged ones, and nothing written outside
// the picture's rows.
#include "fixtures/McoFixture.h"
#include "render/McoFormat.h"
#include "render/McoReader.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using qm::mco::kCopyCodes;
using qm::render::DecodeR16c;

// The format as written down, top-down, one pixel at a time, every code
// checked. `rows` counts the rows completed before a fault.
struct Model {
    bool ok = true;
    int32_t rows = 0;
    std::vector<uint16_t> image;
};

Model ModelDecode(const std::vector<uint8_t>& codes, int32_t width, int32_t height)
{
    Model m;
    m.image.assign(size_t(width) * size_t(height), 0);
    size_t i = 0;
    for (int32_t y = 0; y < height; ++y, ++m.rows) {
        for (int32_t x = 0; x < width;) {
            if (i >= codes.size())
                return m.ok = false, m;
            const uint8_t b = codes[i++];
            if (b < 0x80) {
                if (i >= codes.size())
                    return m.ok = false, m;
                m.image[size_t(y) * width + x++] = uint16_t(b * 256 + codes[i++]);
                continue;
            }
            const auto c = kCopyCodes[b - 0x80];
            if (y + c.dy < 0 || x + c.dx < 0 || x + c.dx + c.length > width || x + c.length > width)
                return m.ok = false, m;
            for (int n = 0; n < c.length; ++n, ++x)
                m.image[size_t(y) * width + x] = m.image[size_t(y + c.dy) * width + x + c.dx];
        }
    }
    return m;
}

// A bottom-up picture with `extra` pixels of padding per row and guard rows
// below and above, all filled with a marker that the decoder must leave.
struct Canvas {
    static constexpr uint16_t kMarker = 0xDEAD;
    static constexpr int32_t kGuardRows = 2;
    int32_t width;
    int32_t height;
    int64_t pitch;
    std::vector<uint16_t> memory;

    Canvas(int32_t w, int32_t h, int32_t extra)
        : width(w), height(h), pitch(w + extra), memory(size_t(pitch) * size_t(h + 2 * kGuardRows), kMarker)
    {
    }
    uint16_t* Bits() { return memory.data() + kGuardRows * pitch; }
    uint16_t Pixel(int32_t x, int32_t y) const { return memory[size_t((kGuardRows + height - 1 - y) * pitch + x)]; }
    // True when every pixel outside the picture's rows still holds the marker.
    bool OnlyRowsWritten() const
    {
        for (size_t i = 0; i < memory.size(); ++i) {
            const int64_t row = int64_t(i) / pitch - kGuardRows;
            const bool inside = row >= 0 && row < height && int64_t(i) % pitch < width;
            if (!inside && memory[i] != kMarker)
                return false;
        }
        return true;
    }
    bool RowMatches(const Model& m, int32_t y) const
    {
        for (int32_t x = 0; x < width; ++x)
            if (Pixel(x, y) != m.image[size_t(y) * width + x])
                return false;
        return true;
    }
};

RenderResult Decode(const std::vector<uint8_t>& codes, Canvas& canvas)
{
    return DecodeR16c(codes.data(), codes.size(), canvas.width, canvas.height, canvas.Bits(), canvas.pitch);
}

// How a random stream chooses its codes: weights of literals, of copies
// from the same row and of copies from rows above, and whether copies
// prefer the longest runs.
struct Mix {
    int literals;
    int sameRow;
    int rowsAbove;
    bool longest;
};

// A valid stream: at each pixel a code drawn from the mix, a literal where
// the drawn copy would not be valid there.
std::vector<uint8_t> RandomStream(int32_t width, int32_t height, const Mix& mix, std::mt19937& random)
{
    std::vector<size_t> same, above;
    for (size_t k = 0; k < kCopyCodes.size(); ++k)
        (kCopyCodes[k].dy == 0 ? same : above).push_back(k);
    std::vector<uint8_t> codes;
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width;) {
            const int pick = int(random() % unsigned(mix.literals + mix.sameRow + mix.rowsAbove));
            if (pick >= mix.literals) {
                const std::vector<size_t>& pool = pick < mix.literals + mix.sameRow ? same : above;
                size_t k = pool[random() % pool.size()];
                for (int tries = 0; mix.longest && kCopyCodes[k].length < 16 && tries < 8; ++tries)
                    k = pool[random() % pool.size()];
                const auto c = kCopyCodes[k];
                if (y + c.dy >= 0 && x + c.dx >= 0 && x + c.dx + c.length <= width && x + c.length <= width) {
                    codes.push_back(uint8_t(0x80 + k));
                    x += c.length;
                    continue;
                }
            }
            codes.push_back(uint8_t(random() & 0x7F));
            codes.push_back(uint8_t(random()));
            ++x;
        }
    }
    return codes;
}

struct ValidCase {
    const char* name;
    int32_t width;
    int32_t height;
    int32_t padding; // pixels between rows
    Mix mix;
};

class R16cFastPath : public testing::TestWithParam<ValidCase> {};

TEST_P(R16cFastPath, GivesTheModelsPixelsAndWritesOnlyTheRows)
{
    const ValidCase& c = GetParam();
    std::mt19937 random(uint32_t(c.width * 131 + c.height));
    for (int trial = 0; trial < 6; ++trial) {
        const std::vector<uint8_t> codes = RandomStream(c.width, c.height, c.mix, random);
        const Model m = ModelDecode(codes, c.width, c.height);
        ASSERT_TRUE(m.ok);
        Canvas canvas(c.width, c.height, c.padding);
        ASSERT_EQ(Decode(codes, canvas), RENDER_OK) << "trial " << trial;
        for (int32_t y = 0; y < c.height; ++y)
            ASSERT_TRUE(canvas.RowMatches(m, y)) << "trial " << trial << " row " << y;
        EXPECT_TRUE(canvas.OnlyRowsWritten()) << "trial " << trial;
    }
}

constexpr Mix kPhoto { 35, 25, 40, false };
constexpr Mix kRepeats { 10, 90, 0, false }; // chains of copies from 1 to 16 pixels back
constexpr Mix kLongest { 5, 30, 65, true };  // runs of 16 up to the row's end
constexpr Mix kLiterals { 95, 3, 2, false }; // literals straddling every window edge

INSTANTIATE_TEST_SUITE_P(
    Streams, R16cFastPath,
    testing::Values(ValidCase { "PhotoLike", 640, 24, 0, kPhoto },
                    ValidCase { "RepeatedNearPixels", 200, 14, 0, kRepeats },
                    ValidCase { "LongestRunsToRowEnds", 160, 20, 0, kLongest },
                    ValidCase { "LongestRunsOddWidth", 161, 20, 1, kLongest },
                    ValidCase { "LiteralsOnly", 96, 12, 0, kLiterals },
                    ValidCase { "BelowFastWidth", 47, 16, 1, kPhoto }, ValidCase { "AtFastWidth", 48, 16, 0, kLongest },
                    ValidCase { "WidePitch", 100, 16, 9, kPhoto }, ValidCase { "TopRowsOnly", 300, 3, 0, kLongest },
                    ValidCase { "OneRow", 500, 1, 0, kRepeats }, ValidCase { "NarrowAndTall", 3, 40, 1, kPhoto }),
    [](const auto& info) { return std::string(info.param.name); });

// Copies at distances 1, 2 and 3 to the left repeat the pixels just
// written: a literal pattern of that period then fills the row.
TEST(R16cFastPathRepeats, ShortDistancesRepeatThePattern)
{
    struct Case {
        int distance;
        uint8_t code; // dx = -distance, dy 0, length = distance
    };
    for (const Case& c : { Case { 1, 0x85 }, Case { 2, 0x80 }, Case { 3, 0x81 } }) {
        const int32_t width = 3 * 64;
        std::vector<uint8_t> codes;
        for (int32_t y = 0; y < 12; ++y) {
            for (int i = 0; i < c.distance; ++i)
                codes.insert(codes.end(), { uint8_t(y), uint8_t(0x10 + i) });
            codes.insert(codes.end(), size_t((width - c.distance) / c.distance), c.code);
        }
        Canvas canvas(width, 12, 0);
        ASSERT_EQ(Decode(codes, canvas), RENDER_OK) << c.distance;
        for (int32_t y = 0; y < 12; ++y)
            for (int32_t x = 0; x < width; ++x)
                ASSERT_EQ(canvas.Pixel(x, y), uint16_t(y << 8 | (0x10 + x % c.distance))) << c.distance;
    }
}

// Damaged streams: cut short or with one byte changed. The decoder must
// agree with the model on the verdict, keep the rows completed before the
// fault, and write nothing outside the rows.
TEST(R16cFastPathDamage, AgreesWithTheModelAndStaysInsideTheRows)
{
    std::mt19937 random(99);
    int faults = 0;
    for (int trial = 0; trial < 300; ++trial) {
        const int32_t width = 40 + int32_t(random() % 260);
        const int32_t height = 1 + int32_t(random() % 14);
        std::vector<uint8_t> codes = RandomStream(width, height, trial % 2 ? kPhoto : kLongest, random);
        if (trial % 3 == 0)
            codes.resize(random() % codes.size());
        else
            codes[random() % codes.size()] = uint8_t(random());
        const Model m = ModelDecode(codes, width, height);
        Canvas canvas(width, height, int32_t(random() % 3));
        const RenderResult r = Decode(codes, canvas);
        ASSERT_EQ(r, m.ok ? RENDER_OK : RENDER_E_FORMAT) << "trial " << trial;
        faults += !m.ok;
        for (int32_t y = 0; y < m.rows; ++y)
            ASSERT_TRUE(canvas.RowMatches(m, y)) << "trial " << trial << " row " << y;
        ASSERT_TRUE(canvas.OnlyRowsWritten()) << "trial " << trial;
    }
    EXPECT_GT(faults, 100); // the damage really breaks most streams
}

} // namespace
