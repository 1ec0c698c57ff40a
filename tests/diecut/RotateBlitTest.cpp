// Pixel-exact behaviour of the rotating rasteriser on tiny pictures, run on
// both the fast spans and the reference walk.
#include "diecut/RotateBlit.h"
#include "diecut/DieImage.h"
#include "fixtures/TestPicture.h"
#include <functional>
#include <gtest/gtest.h>
#include <set>
#include <tuple>

using namespace qm;
using qm::test::TestPicture;

namespace {

// The digit 3 in the drawn die of MakeIrregularDie and the piece number Draw::Run passes to
// RotateBlit are both this value, so changing it means redrawing the die as well.
constexpr uint16_t kPiece = 3;
// Must differ from whatever a test draws, because a written pixel is recognised by no longer
// having this value. It fits in 8 bits, 8-bit source values stay at or below 0x7f, and 16-bit ones
// start at 0x1000.
constexpr uint32_t kBackground = 0xEE;
// Put into the out rectangle before each call. Finding it there afterwards shows that RotateBlit
// did not touch the rectangle, which is a different result from the empty bounds of a mask without
// piece pixels.
const Rect kNoTrack { -1, -1, -1, -1 };

// A source pixel value that tells where it came from.
uint32_t SourceValue(int32_t x, int32_t y, int32_t bitCount)
{
    // Values are unique for x below 64 at 16 bits, and for x below 16 with y below 8 at 8 bits;
    // larger pictures would repeat them and hide a wrong source position. Pixel (2, 1) gives
    // 0x1042 at 16 bits and 0x12 at 8 bits.
    return bitCount == 16 ? uint32_t(0x1000 + y * 64 + x) : uint32_t((y * 16 + x) & 0x7f);
}

TestPicture MakeSource(int32_t w, int32_t h, int32_t bitCount)
{
    TestPicture p(w, h, bitCount);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            p.Set(x, y, SourceValue(x, y, bitCount));
    return p;
}

// An irregular piece of colour kPiece in rectangle (1, 1)-(6, 5) of a 7 x 6
// die, with a pixel of another piece inside its rectangle and one outside.
DieImage MakeIrregularDie()
{
    DieImage die(7, 6);
    const char* rows[] = {
        ".......", ".33333.", ".3.334.", ".33...5", "...33..", ".......",
    };
    // A dot becomes 0 and a digit its own number. The 4 at (5, 2) and the empty pixel at (2, 2)
    // lie inside the rectangle and must not be drawn; the 5 at (6, 3) lies outside it.
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 7; ++x)
            die.At(x, y) = rows[y][x] == '.' ? 0 : uint16_t(rows[y][x] - '0');
    return die;
}
// Right and bottom are exclusive, so this covers columns 1 to 5 and rows 1 to 4, 5 x 4 pixels.
const Rect kIrregularRect { 1, 1, 6, 5 };

// Runs each of its tests once per blit path. The path is set through a separate call and not
// passed to RotateBlit, so TearDown puts Fast back and a test that sets no path does not inherit
// Reference.
class RotateBlitPath : public ::testing::TestWithParam<BlitPath> {
protected:
    void SetUp() override { SetBlitPath(GetParam()); }
    void TearDown() override { SetBlitPath(BlitPath::Fast); }
};

// Draws with everything but the named arguments at their plain values.
struct Draw {
    // Far enough from the edges of a 40 x 40 table for the 5 x 4 test piece to turn any way about
    // this point and still be drawn whole.
    Point anchor { 20, 20 };
    double angle = 0;
    int32_t faceUp = 1;
    // Reaches past the right and bottom edges of every table used here, so by default the table
    // itself is the limit.
    Rect clip { 0, 0, 9999, 9999 };
    int32_t track = 1;
    // Zero means copy the source pixels; another value paints the piece in that one colour.
    uint16_t fill = 0;

    Rect Run(TestPicture& source, DieImage& die, const Rect& rcDie, TestPicture& dest) const
    {
        Rect out = kNoTrack;
        RotateBlit(*source.Dib(), *die.Dib(), rcDie, kPiece, *dest.Dib(), anchor, angle, clip, &out, faceUp, track,
                   fill);
        return out;
    }
};

// The picture that results when every piece pixel (x, y) of the die goes to
// place(u, v) with u, v its offsets from the die rectangle's top-left corner,
// carrying the source pixel pick(x, y).
TestPicture Expected(const DieImage& die, const Rect& rcDie, int32_t w, int32_t h, int32_t bitCount,
                     const std::function<Point(int32_t, int32_t)>& place,
                     const std::function<uint32_t(int32_t, int32_t)>& value)
{
    TestPicture expected(w, h, bitCount, kBackground);
    for (int32_t y = rcDie.top; y < rcDie.bottom; ++y)
        for (int32_t x = rcDie.left; x < rcDie.right; ++x)
            if (die.At(x, y) == kPiece) {
                // The two callbacks count differently: place gets offsets from the rectangle,
                // value gets die coordinates. With the rectangle at (1, 1), die pixel (3, 2) calls
                // place(2, 1) and value(3, 2).
                const Point p = place(x - rcDie.left, y - rcDie.top);
                expected.Set(p.x, p.y, value(x, y));
            }
    return expected;
}

void ExpectSamePixels(const TestPicture& actual, const TestPicture& expected)
{
    for (int32_t y = 0; y < actual.Height(); ++y)
        for (int32_t x = 0; x < actual.Width(); ++x)
            EXPECT_EQ(actual.Get(x, y), expected.Get(x, y)) << "at (" << x << ", " << y << ")";
    // The loop above sees only what Get can reach; the checksum also notices stray writes beside
    // the pixels of a row.
    EXPECT_EQ(actual.Checksum(), expected.Checksum()) << "padding was written";
}

// Compares one picture with a plain colour and returns half-open bounds, the same form RotateBlit
// reports, so the two can be compared directly.
Rect BoundsOfDifferences(const TestPicture& a, uint32_t background)
{
    // Starts inside out so that the first differing pixel replaces all four sides: pixel (5, 6)
    // gives { 5, 6, 6, 7 }. With no such pixel this start value is returned, the same empty bounds
    // RotateBlit reports for a mask without the piece.
    Rect r { 9999, 9999, -9998, -9998 };
    for (int32_t y = 0; y < a.Height(); ++y)
        for (int32_t x = 0; x < a.Width(); ++x)
            if (a.Get(x, y) != background)
                r = { std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1), std::max(r.bottom, y + 1) };
    return r;
}

// --- Right angles map the die exactly ---------------------------------------

struct RightAngleCase {
    // Becomes part of the test's name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    double angle;
    int32_t faceUp;
    int32_t bitCount;
    // Table offset of the die offset (u, v) from the anchor; u counts from
    // the anchor corner (left when face up, right when face down).
    Point (*offset)(int32_t u, int32_t v);
};

// Needs its own fixture because its parameter pairs the blit path with a case; it sets and
// restores the path as RotateBlitPath does.
class RightAngles : public ::testing::TestWithParam<std::tuple<BlitPath, RightAngleCase>> {
protected:
    void SetUp() override { SetBlitPath(std::get<0>(GetParam())); }
    void TearDown() override { SetBlitPath(BlitPath::Fast); }
};

TEST_P(RightAngles, EveryPiecePixelLandsOnItsTurnedPlaceAndNothingElseIsWritten)
{
    const RightAngleCase& c = std::get<1>(GetParam());
    DieImage die = MakeIrregularDie();
    TestPicture source = MakeSource(7, 6, c.bitCount);
    TestPicture dest(40, 40, c.bitCount, kBackground);
    Draw draw;
    draw.angle = c.angle;
    draw.faceUp = c.faceUp;
    const Rect out = draw.Run(source, die, kIrregularRect, dest);

    const int32_t w1 = kIrregularRect.Width() - 1;
    auto place = [&](int32_t u, int32_t v) {
        // w1 is 4, so face down the rectangle's right column gets offset 0 and lands on the
        // anchor. Die pixel (5, 1) at 0 degrees has u = 4, becomes 0 and goes to (20, 20), where
        // it shows source column 7 - 1 - 5 = 1.
        const Point o = c.offset(c.faceUp ? u : w1 - u, v);
        return Point { draw.anchor.x + o.x, draw.anchor.y + o.y };
    };
    // Face down shows the back picture mirrored: die column x shows source
    // column width - 1 - x.
    auto value = [&](int32_t x, int32_t y) { return source.Get(c.faceUp ? x : source.Width() - 1 - x, y); };
    const TestPicture expected = Expected(die, kIrregularRect, 40, 40, c.bitCount, place, value);
    ExpectSamePixels(dest, expected);
    // The reported rectangle is checked against the computed picture, not against dest, so a
    // drawing error cannot make wrong bounds look right.
    EXPECT_EQ(out, BoundsOfDifferences(expected, kBackground));
}

const RightAngleCase kRightAngles[] = {
    { "Up0_16", 0, 1, 16,
      [](int32_t u, int32_t v) {
          return Point { u, v };
      } },
    { "Up0_8", 0, 1, 8,
      [](int32_t u, int32_t v) {
          return Point { u, v };
      } },
    { "Up90_16", 90, 1, 16,
      [](int32_t u, int32_t v) {
          // Table y grows downwards, so angles turn clockwise on screen. The top right offset (4,
          // 0) goes to (0, 4), table pixel (20, 24), and the bottom left (0, 3) goes to (-3, 0),
          // table pixel (17, 20).
          return Point { -v, u };
      } },
    { "Up180_8", 180, 1, 8,
      [](int32_t u, int32_t v) {
          return Point { -u, -v };
      } },
    { "Up270_16", 270, 1, 16,
      [](int32_t u, int32_t v) {
          // The opposite quarter turn: offset (4, 0) goes to (0, -4), table pixel (20, 16), so the
          // top edge runs upwards.
          return Point { v, -u };
      } },
    { "Up360_16", 360, 1, 16,
      [](int32_t u, int32_t v) {
          // A full turn must give exactly the picture of angle 0, with no pixel shifted by
          // rounding.
          return Point { u, v };
      } },
    // Face down the die is mirrored first: u counts from the right edge.
    { "Down0_16", 0, 0, 16,
      [](int32_t u, int32_t v) {
          // The same formulas as face up serve here, because the test mirrors u before it calls
          // offset.
          return Point { u, v };
      } },
    { "Down0_8", 0, 0, 8,
      [](int32_t u, int32_t v) {
          return Point { u, v };
      } },
    { "Down90_8", 90, 0, 8,
      [](int32_t u, int32_t v) {
          return Point { -v, u };
      } },
    { "Down180_16", 180, 0, 16,
      [](int32_t u, int32_t v) {
          return Point { -u, -v };
      } },
    { "Down270_16", 270, 0, 16,
      [](int32_t u, int32_t v) {
          return Point { v, -u };
      } },
};

INSTANTIATE_TEST_SUITE_P(Paths, RightAngles,
                         ::testing::Combine(::testing::Values(BlitPath::Fast, BlitPath::Reference),
                                            ::testing::ValuesIn(kRightAngles)),
                         [](const auto& info) {
                             // Gives names such as Fast_Up90_16. The path prefix keeps them
                             // unique, as gtest requires, since each case appears once per path.
                             return std::string(std::get<0>(info.param) == BlitPath::Fast ? "Fast_" : "Reference_")
                                 + std::get<1>(info.param).name;
                         });

// --- Corners, shapes and sizes -----------------------------------------------

TEST_P(RotateBlitPath, AtNinetyDegreesTheTopEdgeHangsDownAndTheLeftEdgeRunsLeft)
{
    DieImage die(5, 3, kPiece);
    TestPicture source = MakeSource(5, 3, 16);
    TestPicture dest(30, 30, 16, kBackground);
    Draw draw;
    draw.angle = 90;
    draw.fill = 0x7777;
    const Rect out = draw.Run(source, die, { 0, 0, 5, 3 }, dest);
    // P1 = (x0, y0 + W1), P2 = (x0 - H1, y0): a 3 x 5 block left of the anchor.
    EXPECT_EQ(out, (Rect { 18, 20, 21, 25 }));
    // W1 is 5 - 1 = 4 and H1 is 3 - 1 = 2, distances between pixels and not sizes. That gives P1 =
    // (20, 24) and P2 = (18, 20), and the exclusive right and bottom sides of out are one more
    // than the last pixels, 21 and 25.
    EXPECT_EQ(dest.Get(20, 24), 0x7777u); // P1
    EXPECT_EQ(dest.Get(18, 20), 0x7777u); // P2
    EXPECT_EQ(BoundsOfDifferences(dest, kBackground), out);
}

TEST_P(RotateBlitPath, FortyFiveDegreesOnAOneColourRectangleLeaveNoHoles)
{
    DieImage die(12, 8, kPiece);
    TestPicture source = MakeSource(12, 8, 16);
    TestPicture dest(40, 40, 16, kBackground);
    Draw draw;
    draw.angle = 45;
    draw.fill = 0x1234;
    const Rect out = draw.Run(source, die, { 0, 0, 12, 8 }, dest);
    // A convex shape without holes crosses every row and every column it
    // touches in one unbroken run.
    int painted = 0;
    for (int32_t y = out.top; y < out.bottom; ++y) {
        int runs = 0;
        // Starts one column left of the bounds because the body looks at x + 1 and uses x as its
        // left neighbour. A run is counted where a painted pixel follows an unpainted one, so a
        // hole in the row would give 2.
        for (int32_t x = out.left - 1; x < out.right; ++x) {
            const bool here = dest.Get(x + 1, y) == 0x1234u;
            // Counted only in this row loop, so each pixel enters the area once; the column loop
            // below checks runs alone.
            painted += here;
            runs += here && dest.Get(x, y) != 0x1234u;
        }
        EXPECT_EQ(runs, 1) << "row " << y;
    }
    for (int32_t x = out.left; x < out.right; ++x) {
        int runs = 0;
        for (int32_t y = out.top - 1; y < out.bottom; ++y)
            runs += dest.Get(x, y + 1) == 0x1234u && dest.Get(x, y) != 0x1234u;
        EXPECT_EQ(runs, 1) << "column " << x;
    }
    // Turning keeps the area of 12 x 8 to within the rounding of the corners.
    EXPECT_GE(painted, 80);
    EXPECT_LE(painted, 110);
}

TEST_P(RotateBlitPath, ADieRectangleOfOnePixelDrawsExactlyOnePixel)
{
    // The only pixel has offset (0, 0) and therefore stays on the anchor whatever the angle, at
    // right angles and between them.
    for (double angle : { 0.0, 33.0, 90.0, 200.0, 359.0 }) {
        DieImage die(4, 4);
        die.At(2, 1) = kPiece;
        TestPicture source = MakeSource(4, 4, 8);
        TestPicture dest(10, 10, 8, kBackground);
        Draw draw;
        draw.anchor = { 5, 6 };
        draw.angle = angle;
        const Rect out = draw.Run(source, die, { 2, 1, 3, 2 }, dest);
        EXPECT_EQ(out, (Rect { 5, 6, 6, 7 })) << angle;
        EXPECT_EQ(BoundsOfDifferences(dest, kBackground), out) << angle;
        EXPECT_EQ(dest.Get(5, 6), SourceValue(2, 1, 8)) << angle;
    }
}

TEST_P(RotateBlitPath, APieceHalfOffTheTableWritesOnlyInsideTheClipButTracksItsFullBounds)
{
    DieImage die = MakeIrregularDie();
    TestPicture source = MakeSource(7, 6, 16);
    for (double angle : { 0.0, 30.0, 135.0 }) {
        // The same piece drawn whole on a big table and cut by a clip and
        // by the table's edge on a small one.
        TestPicture whole(60, 60, 16, kBackground);
        Draw draw;
        draw.angle = angle;
        draw.anchor = { 30, 30 };
        // The uncut drawing serves as the expected picture, so the oblique angles need no
        // hand-made pixel table.
        const Rect full = draw.Run(source, die, kIrregularRect, whole);

        TestPicture cut(60, 60, 16, kBackground);
        // The anchor at (30, 30) is itself outside this clip. At angle 0 the piece covers columns
        // 30 to 34 and rows 30 to 33, of which columns 31 to 34 and rows 30 and 31 remain. The top
        // of -5 and the right of 9999 lie off the table and must not cause writes there.
        draw.clip = { 31, -5, 9999, 32 };
        const Rect tracked = draw.Run(source, die, kIrregularRect, cut);
        EXPECT_EQ(tracked, full) << angle;
        for (int32_t y = 0; y < 60; ++y)
            for (int32_t x = 0; x < 60; ++x) {
                const bool inside = x >= 31 && y < 32;
                EXPECT_EQ(cut.Get(x, y), inside ? whole.Get(x, y) : kBackground) << angle << " at " << x << "," << y;
            }
    }
}

TEST_P(RotateBlitPath, AnEmptyOrFarAwayClipWritesNothingButStillTracks)
{
    DieImage die = MakeIrregularDie();
    TestPicture source = MakeSource(7, 6, 16);
    TestPicture reference(40, 40, 16, kBackground);
    const Rect full = Draw().Run(source, die, kIrregularRect, reference);
    // In turn: no width, sides in reverse order, wholly off the upper left, and starting exactly
    // at the table's exclusive right edge. The reversed one must count as empty; with its sides
    // swapped it would span 10 to 30 and let the piece at (20, 20) through.
    for (const Rect& clip :
         { Rect { 5, 5, 5, 30 }, Rect { 30, 30, 10, 10 }, Rect { -50, -50, -10, -10 }, Rect { 40, 0, 90, 40 } }) {
        TestPicture dest(40, 40, 16, kBackground);
        const uint64_t before = dest.Checksum();
        Draw draw;
        draw.clip = clip;
        EXPECT_EQ(draw.Run(source, die, kIrregularRect, dest), full);
        EXPECT_EQ(dest.Checksum(), before);
    }
}

TEST_P(RotateBlitPath, FillColourPaintsTheSilhouetteAndZeroCopiesTheSource)
{
    DieImage die = MakeIrregularDie();
    struct Case {
        int32_t bitCount;
        uint16_t fill;
        bool copies;
        uint32_t written;
    };
    // An 8-bit table receives the low byte of the fill, so 0x1234 writes 0x34. The fill 0x0100
    // writes 0x00 yet is still a fill: whether to copy depends on the full 16-bit value, before it
    // is narrowed.
    for (const Case c : { Case { 16, 0x4321, false, 0x4321 }, Case { 8, 0x1234, false, 0x34 },
                          Case { 8, 0x0100, false, 0x00 }, Case { 16, 0, true, 0 }, Case { 8, 0, true, 0 } }) {
        TestPicture source = MakeSource(7, 6, c.bitCount);
        TestPicture dest(40, 40, c.bitCount, kBackground);
        Draw draw;
        draw.fill = c.fill;
        draw.Run(source, die, kIrregularRect, dest);
        auto place = [&](int32_t u, int32_t v) { return Point { 20 + u, 20 + v }; };
        auto value = [&](int32_t x, int32_t y) { return c.copies ? source.Get(x, y) : c.written; };
        ExpectSamePixels(dest, Expected(die, kIrregularRect, 40, 40, c.bitCount, place, value));
    }
}

TEST_P(RotateBlitPath, AMaskWithoutPiecePixelsReportsTheEmptyBounds)
{
    DieImage die(8, 8, 5);
    TestPicture source = MakeSource(8, 8, 16);
    TestPicture dest(20, 20, 16, kBackground);
    const uint64_t before = dest.Checksum();
    // Tracking does write its result here, although no pixel is drawn. These inside-out bounds
    // leave another rectangle unchanged when joined to it by minimum and maximum, for coordinates
    // within their range.
    EXPECT_EQ(Draw().Run(source, die, { 0, 0, 8, 8 }, dest), (Rect { 9999, 9999, -9998, -9998 }));
    EXPECT_EQ(dest.Checksum(), before);
}

TEST_P(RotateBlitPath, WithoutTrackingTheOutRectangleIsLeftAlone)
{
    DieImage die = MakeIrregularDie();
    TestPicture source = MakeSource(7, 6, 16);
    TestPicture dest(40, 40, 16, kBackground);
    Draw draw;
    draw.track = 0;
    EXPECT_EQ(draw.Run(source, die, kIrregularRect, dest), kNoTrack);
    // The piece's first pixel, 0x1041, is on the anchor, so the call did draw and only the
    // tracking was left out.
    EXPECT_EQ(dest.Get(20, 20), SourceValue(1, 1, 16));
}

// --- Pictures that cannot be drawn ------------------------------------------

struct RefusedCase {
    const char* name;
    // The source is fixed at 7 x 6, so these sizes decide whether the die fits it.
    int32_t dieWidth, dieHeight;
    int32_t sourceBits, destBits;
    Rect rcDie;
};

class Refused : public ::testing::TestWithParam<std::tuple<BlitPath, RefusedCase>> {
protected:
    void SetUp() override { SetBlitPath(std::get<0>(GetParam())); }
    void TearDown() override { SetBlitPath(BlitPath::Fast); }
};

TEST_P(Refused, NothingIsDrawnAndTheOutRectangleIsLeftAlone)
{
    const RefusedCase& c = std::get<1>(GetParam());
    // Every die pixel belongs to the piece, so a call that went ahead would leave visible pixels
    // and new bounds.
    DieImage die(c.dieWidth, c.dieHeight, kPiece);
    TestPicture source = MakeSource(7, 6, c.sourceBits);
    TestPicture dest(40, 40, c.destBits, kBackground);
    const uint64_t before = dest.Checksum();
    EXPECT_EQ(Draw().Run(source, die, c.rcDie, dest), kNoTrack);
    EXPECT_EQ(dest.Checksum(), before);
}

// Each row breaks one condition and keeps the others, so a failure points to a single check. For
// example, the die of 8 x 6 is one column wider than the source, while its rectangle and both
// depths are acceptable.
const RefusedCase kRefused[] = {
    { "DieWiderThanSource", 8, 6, 16, 16, { 0, 0, 5, 5 } },
    { "DieLowerThanSource", 7, 5, 16, 16, { 0, 0, 5, 5 } },
    { "DepthsDiffer", 7, 6, 16, 8, { 0, 0, 5, 5 } },
    { "DepthsDifferTheOtherWay", 7, 6, 8, 16, { 0, 0, 5, 5 } },
    // Die rectangles from a save file are checked against the die.
    { "RectanglePastTheDie", 7, 6, 16, 16, { 3, 2, 9, 5 } },
    { "RectangleLeftOfTheDie", 7, 6, 16, 16, { -1, 0, 3, 3 } },
    { "EmptyRectangle", 7, 6, 16, 16, { 2, 2, 2, 4 } },
};

INSTANTIATE_TEST_SUITE_P(Paths, Refused,
                         ::testing::Combine(::testing::Values(BlitPath::Fast, BlitPath::Reference),
                                            ::testing::ValuesIn(kRefused)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == BlitPath::Fast ? "Fast_" : "Reference_")
                                 + std::get<1>(info.param).name;
                         });

TEST_P(RotateBlitPath, PicturesOfOtherDepthsOrTopDownRowsAreRefused)
{
    DieImage die(7, 6, kPiece);
    TestPicture source24(7, 6, 16);
    TestPicture dest(40, 40, 16, kBackground);
    const uint64_t before = dest.Checksum();
    // The same rows claimed as 24-bit; a destination claimed as top-down.
    auto* info = static_cast<BitmapInfoHeader*>(source24.Dib()->pInfo);
    // Only the header field changes; the pixel rows stay as they were made for 16 bits. It is put
    // back before the next check so that the top-down height is tested alone.
    info->biBitCount = 24;
    EXPECT_EQ(Draw().Run(source24, die, { 0, 0, 5, 5 }, dest), kNoTrack);
    info->biBitCount = 16;
    auto* destInfo = static_cast<BitmapInfoHeader*>(dest.Dib()->pInfo);
    // In a Windows bitmap header a negative height means that the rows are stored from the top
    // down.
    destInfo->biHeight = -40;
    EXPECT_EQ(Draw().Run(source24, die, { 0, 0, 5, 5 }, dest), kNoTrack);
    // Has to come before the last call, which does draw into dest.
    EXPECT_EQ(dest.Checksum(), before);
    destInfo->biHeight = 40;
    // With both fields restored the same pictures are accepted, which shows that the header values
    // alone caused the refusals.
    EXPECT_NE(Draw().Run(source24, die, { 0, 0, 5, 5 }, dest), kNoTrack);
}

// Runs the RotateBlitPath tests on both paths against the same expectations, so the fast spans and
// the reference walk are held to one behaviour.
INSTANTIATE_TEST_SUITE_P(Paths, RotateBlitPath, ::testing::Values(BlitPath::Fast, BlitPath::Reference),
                         [](const auto& info) { return info.param == BlitPath::Fast ? "Fast" : "Reference"; });

} // namespace
