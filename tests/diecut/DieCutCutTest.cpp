// Cutting a die: which pixels make a piece, the frame, the pile order, the
// small-piece warning, the work stack's overflow, marks and progress.
#include "RecordingHost.h"
#include "diecut/DieCut.h"
#include "diecut/DieImage.h"
#include <algorithm>
#include <deque>
#include <gtest/gtest.h>
#include <random>
#include <stdexcept>
#include <tuple>

namespace qm {
namespace {

using test::PileOf;
using test::RecordingHost;

// The tests pass three modes: 1 starts the pieces face up, -1 starts them face down except the
// frame, and 0 draws a side for each piece.
constexpr FaceUpMode kAllUp = 1;

// Cuts on a big table with the die at home (100, 100).
struct Cutting {
    // The table is 400 larger than the die each way, so a die at home leaves 100 free on the left
    // and top and 300 on the right and bottom for scattered pieces. The fixed seed makes each run
    // repeat the same anchors and angles.
    explicit Cutting(DieImage& die, FaceUpMode mode = kAllUp, uint32_t seed = 7)
        : cut(die.Dib(), 0, 0, &host, mode, die.Width() + 400, die.Height() + 400, 100, 100, MakeSeededDieRandom(seed))
    {
    }
    // Must stay declared before cut: members are built in this order, and the constructor of cut
    // already reports progress and messages to the host. The host also outlives the cut on
    // destruction.
    RecordingHost host;
    CDieCut cut;
};

// Follows the pile's own iteration order, so the first colour returned is the piece on top.
std::vector<uint16_t> ColoursTopDown(const CDieCut& cut)
{
    std::vector<uint16_t> colours;
    for (const CPiece& p : cut)
        colours.push_back(p.wColor);
    return colours;
}

// The cutter uses bit 0x8000 of a pixel as its mark, so a colour has only the lower 15 bits. Only
// the visible width is searched; padding elements at the end of a row are not looked at.
bool AnyMarkLeft(const DieImage& die)
{
    for (int32_t y = 0; y < die.Height(); ++y)
        for (int32_t x = 0; x < die.Width(); ++x)
            if (die.At(x, y) & 0x8000)
                return true;
    return false;
}

TEST(DieCutRegions, DieWithoutPiecesGivesAnEmptyPile)
{
    DieImage die(30, 20);
    Cutting c(die);
    EXPECT_TRUE(c.cut.IsEmpty());
    // Progress is reported per piece, so a die without pieces reports none, not even a final 100.
    EXPECT_TRUE(c.host.progressEvents.empty());
    EXPECT_TRUE(c.host.messages.empty());
}

TEST(DieCutRegions, DieThatIsNotA16BitDibGivesAnEmptyPileWithoutTouchingIt)
{
    // Filled with colour 5, so that an empty pile can only come from the refused header and not
    // from a die that has nothing to cut.
    DieImage die(30, 20, 5);
    DibRecord noHeader { die.Elements().data(), nullptr, 0, 0 };
    RecordingHost host;
    CDieCut a(&noHeader, 0, 0, &host, kAllUp, 500, 500, 0, 0, MakeSeededDieRandom(1));
    EXPECT_TRUE(a.IsEmpty());
    CDieCut b(nullptr, 0, 0, &host, kAllUp, 500, 500, 0, 0, MakeSeededDieRandom(1));
    EXPECT_TRUE(b.IsEmpty());
    DieImage eightBit(30, 20, 5);
    // Only the header changes; the buffer still holds 16-bit pixels. The cut must therefore decide
    // by the bit count it reads there.
    render::InfoOf(*eightBit.Dib())->biBitCount = 8;
    CDieCut c(eightBit.Dib(), 0, 0, &host, kAllUp, 500, 500, 0, 0, MakeSeededDieRandom(1));
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_TRUE(host.messages.empty());
}

TEST(DieCutRegions, WhiteDieWithBlackLinesIsOneFramePieceAtHome)
{
    DieImage die(30, 20, kFrameColour);
    // The two lines part the white into four areas that do not touch, yet one piece is expected:
    // white is gathered by colour, not by connection.
    die.FillRect({ 10, 0, 11, 20 }, 0);
    die.FillRect({ 0, 8, 30, 9 }, 0);
    RecordingHost host;
    // Mode -1 and an uneven home position show that the frame ignores both the side mode and the
    // scattering: it lies face up with its anchor exactly at the home point.
    CDieCut cut(die.Dib(), 0, 0, &host, -1, 500, 400, 37, 41, MakeSeededDieRandom(3));
    ASSERT_EQ(cut.Count(), 1);
    const CPiece& frame = *cut.Top();
    EXPECT_EQ(frame.wColor, kFrameColour);
    EXPECT_EQ(frame.rcDie, (Rect { 0, 0, 30, 20 }));
    EXPECT_EQ(frame.ptAnchor, (Point { 37, 41 }));
    EXPECT_EQ(frame.nAngle, 0);
    EXPECT_EQ(frame.bFaceUp, 1); // even when every other piece starts face down
    EXPECT_EQ(frame.bFetched, 0);
    // The column takes 20 pixels and the row 30, but they share (10, 8), so 49 are black and 600 -
    // 49 = 551 are cut.
    EXPECT_EQ(cut.nCutPixels, 30 * 20 - 30 - 19);
}

TEST(DieCutRegions, WhiteAreasInOppositeCornersAreOneFramePiece)
{
    DieImage die(50, 40);
    die.FillRect({ 0, 0, 5, 5 }, kFrameColour);
    die.FillRect({ 45, 35, 50, 40 }, kFrameColour);
    die.FillRect({ 10, 10, 30, 30 }, 9);
    Cutting c(die);
    ASSERT_EQ(c.cut.Count(), 2);
    const CPiece* frame = nullptr;
    // The frame is looked up by colour, so this test does not depend on where it lies in the pile.
    for (const CPiece& p : c.cut)
        if (p.wColor == kFrameColour)
            frame = &p;
    ASSERT_NE(frame, nullptr);
    // The box spans both corners and so covers the whole die, although the frame has only 50
    // pixels.
    EXPECT_EQ(frame->rcDie, (Rect { 0, 0, 50, 40 }));
    EXPECT_EQ(frame->ptAnchor, (Point { 100, 100 }));
}

TEST(DieCutRegions, PatchesTouchingAtACornerAreOnePiece)
{
    DieImage die(30, 30);
    die.FillRect({ 2, 2, 10, 10 }, 3);
    // Pixels join across corners as well as edges. With edge neighbours alone this would give two
    // pieces, of 64 and 100 pixels.
    die.FillRect({ 10, 10, 20, 20 }, 3); // meets the first only at (9, 9)-(10, 10)
    Cutting c(die);
    ASSERT_EQ(c.cut.Count(), 1);
    EXPECT_EQ(c.cut.Top()->rcDie, (Rect { 2, 2, 20, 20 }));
    EXPECT_EQ(c.cut.nCutPixels, 64 + 100);
}

TEST(DieCutRegions, PatchesOfOneColourApartAreTwoPiecesOfThatColour)
{
    DieImage die(40, 12);
    die.FillRect({ 0, 0, 11, 10 }, 3);
    die.FillRect({ 12, 0, 23, 10 }, 3); // a column of 0 between
    die.FillRect({ 24, 0, 35, 10 }, 3);
    // Rectangles exclude their right and bottom edges, so the second patch ends at column 22 and
    // this strip fills column 23, the only gap before the third patch. It also runs two rows below
    // the patches.
    die.FillRect({ 23, 0, 24, 12 }, 4); // a column of another colour between
    Cutting c(die);
    std::vector<Rect> threes;
    for (const CPiece& p : c.cut)
        if (p.wColor == 3)
            threes.push_back(p.rcDie);
    // The three patches have equal boxes, so they are sorted from left to right to keep pile order
    // out of the comparison.
    std::sort(threes.begin(), threes.end(), [](const Rect& a, const Rect& b) { return a.left < b.left; });
    EXPECT_EQ(threes, (std::vector<Rect> { { 0, 0, 11, 10 }, { 12, 0, 23, 10 }, { 24, 0, 35, 10 } }));
}

TEST(DieCutRegions, ZeroPixelsBelongToNoPiece)
{
    DieImage die(30, 30);
    die.FillRect({ 5, 6, 25, 26 }, 9);
    die.At(10, 10) = 0; // holes
    // The box keeps its corner at (5, 6) because other pixels of row 6 and column 5 still belong
    // to the piece.
    die.At(5, 6) = 0;   // a corner
    Cutting c(die);
    ASSERT_EQ(c.cut.Count(), 1);
    EXPECT_EQ(c.cut.Top()->rcDie, (Rect { 5, 6, 25, 26 }));
    EXPECT_EQ(c.cut.nCutPixels, 400 - 2);
    EXPECT_EQ(die.At(10, 10), 0);
}

TEST(DieCutRegions, RegionsMatchAReferenceLabellingOnRandomDies)
{
    // Random blobs of a few colours (white among them) with big solid areas,
    // so that both the fast fill and the depth-first one for patches of more
    // than 80,000 pixels are exercised.
    for (uint32_t seed : { 1u, 2u, 3u }) {
        // Seeds 1 and 2 give 97 x 61 = 5917 pixels, too few for a patch to reach the depth-first
        // fill. Seed 3 gives 126,000, with room for the large patch added below.
        const int32_t w = seed == 3 ? 420 : 97, h = seed == 3 ? 300 : 61;
        DieImage die(w, h);
        std::mt19937 rng(seed);
        const uint16_t palette[] = { 0, 1, 2, 3, kFrameColour };
        // Blobs may start close to the right or bottom edge and reach past it, for example x = 96
        // with size 6 in a die 97 wide, so this relies on FillRect stopping at the edge. Sizes
        // start at 1, which keeps the remainder by size valid.
        for (int i = 0; i < (seed == 3 ? 60 : 400); ++i) {
            const int32_t x = int32_t(rng() % w), y = int32_t(rng() % h);
            const int32_t size = seed == 3 ? 40 : int32_t(1 + rng() % 6);
            die.FillRect({ x, y, x + size, y + int32_t(1 + rng() % size) }, palette[rng() % 5]);
        }
        if (seed == 3)
            die.FillRect({ 0, 0, 300, 300 }, 1); // one patch of 90,000 pixels at least

        // Reference: breadth-first 8-connected labelling, the frame as one.
        std::vector<std::tuple<uint16_t, int32_t, int32_t, int32_t, int32_t>> expected;
        std::vector<char> seen(size_t(w) * h, 0);
        int64_t pixels = 0;
        // Starts inside out, so that the first white pixel sets all four edges: at (4, 0) the left
        // edge becomes 4 and the right edge 5. A right edge still at -1 afterwards means the die
        // has no white.
        Rect frame { w, h, -1, -1 };
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const uint16_t v = die.At(x, y);
                if (v == 0 || seen[size_t(y) * w + x])
                    continue;
                // White is not followed from neighbour to neighbour: each white pixel of the die
                // widens the one frame box, as the cutter is expected to do.
                if (v == kFrameColour) {
                    frame = { std::min(frame.left, x), std::min(frame.top, y), std::max(frame.right, x + 1),
                              std::max(frame.bottom, y + 1) };
                    ++pixels;
                    seen[size_t(y) * w + x] = 1;
                    continue;
                }
                Rect rc { x, y, x + 1, y + 1 };
                std::deque<std::pair<int32_t, int32_t>> queue { { x, y } };
                seen[size_t(y) * w + x] = 1;
                while (!queue.empty()) {
                    auto [px, py] = queue.front();
                    queue.pop_front();
                    ++pixels;
                    rc = rc.United({ px, py, px + 1, py + 1 });
                    for (int32_t ny = py - 1; ny <= py + 1; ++ny)
                        for (int32_t nx = px - 1; nx <= px + 1; ++nx)
                            if (nx >= 0 && ny >= 0 && nx < w && ny < h && !seen[size_t(ny) * w + nx]
                                && die.At(nx, ny) == v) {
                                // Marked when queued, not when taken out. Otherwise a pixel with
                                // several neighbours in the queue would be added more than once
                                // and counted twice in pixels.
                                seen[size_t(ny) * w + nx] = 1;
                                queue.push_back({ nx, ny });
                            }
                }
                expected.emplace_back(v, rc.left, rc.top, rc.right, rc.bottom);
            }
        if (frame.right >= 0)
            expected.emplace_back(kFrameColour, frame.left, frame.top, frame.right, frame.bottom);

        // The cut runs only after the reference is finished, so nothing it does to the die can
        // leak into the expected result.
        Cutting c(die);
        std::vector<std::tuple<uint16_t, int32_t, int32_t, int32_t, int32_t>> actual;
        for (const CPiece& p : c.cut)
            actual.emplace_back(p.wColor, p.rcDie.left, p.rcDie.top, p.rcDie.right, p.rcDie.bottom);
        // Pile order is not the subject here, so both lists are sorted. Two pieces with equal
        // colour and box stay two entries, so a lost or doubled piece still shows.
        std::sort(expected.begin(), expected.end());
        std::sort(actual.begin(), actual.end());
        EXPECT_EQ(actual, expected) << "seed " << seed;
        EXPECT_EQ(c.cut.nCutPixels, pixels) << "seed " << seed;
        EXPECT_FALSE(AnyMarkLeft(die));
    }
}

TEST(DieCutPile, NewPileIsOrderedByBoundingAreaWithEarlierSeedsHigher)
{
    DieImage die(100, 40);
    die.FillRect({ 0, 0, 20, 20 }, 1);  // 400, seeded after colour 2 (right to left)
    die.FillRect({ 20, 0, 40, 20 }, 2); // 400
    die.FillRect({ 40, 0, 60, 40 }, 3); // 800, seeded before colour 4 (an earlier row)
    die.FillRect({ 0, 20, 40, 40 }, 4); // 800
    // The L has 120 + 120 - 9 = 231 pixels, fewer than the 400 of colours 1 and 2, but its box is
    // 1600. It ends at the bottom although it is seeded first, which tells box area apart from
    // pixel count.
    die.FillRect({ 60, 0, 63, 40 }, 5); // an L of few pixels in a box of 40 x 40
    die.FillRect({ 60, 37, 100, 40 }, 5);
    Cutting c(die);
    // Smallest box on top: 400, 400, 800, 800, 1600. Within a tie the piece seeded first lies
    // higher, so 2 comes before 1 and 3 before 4.
    EXPECT_EQ(ColoursTopDown(c.cut), (std::vector<uint16_t> { 2, 1, 3, 4, 5 }));
}

// --- The small-piece warning ----------------------------------------------

struct SmallCase {
    int32_t width;
    int32_t height;
    uint16_t colour;
    bool warns;
};

class DieCutSmallPiece : public ::testing::TestWithParam<SmallCase> {};

TEST_P(DieCutSmallPiece, WarnsAboutNarrowOrTinyPiecesAndKeepsThem)
{
    const SmallCase& sc = GetParam();
    DieImage die(60, 60);
    // Left and top differ, so a message with the two swapped would not match.
    die.FillRect({ 5, 7, 5 + sc.width, 7 + sc.height }, sc.colour);
    Cutting c(die);
    // Checked before the warning, because a small piece must stay in the pile whether or not it is
    // reported.
    ASSERT_EQ(c.cut.Count(), 1);
    if (!sc.warns) {
        EXPECT_TRUE(c.host.messages.empty());
        return;
    }
    ASSERT_EQ(c.host.messages.size(), 1u);
    char text[120];
    // For the 30 x 3 case the text ends "at (5,7) of size (30,3) and color 0x1f": the position is
    // the top left of the box and the colour is in lower-case hex.
    std::snprintf(text, sizeof text, "there is a small piece in the Die at (5,7) of size (%d,%d) and color 0x%x",
                  sc.width, sc.height, unsigned(sc.colour));
    EXPECT_EQ(c.host.messages[0].text, text);
    EXPECT_EQ(c.host.messages[0].caption, "Warning! hard piece to manipulate");
    EXPECT_EQ(c.host.messages[0].buttons, MessageButtons::Ok);
}

// The sizes sit on both sides of two limits. A side of 3 warns however long the other is; with
// sides of 4 or more, width plus height decides: 10 + 10 and 4 + 16 warn at 20, while 11 + 10 and
// 4 + 17 do not at 21. White is warned about too.
INSTANTIATE_TEST_SUITE_P(Sizes, DieCutSmallPiece,
                         ::testing::Values(SmallCase { 30, 3, 0x1f, true }, SmallCase { 3, 30, 0x1f, true },
                                           SmallCase { 10, 10, 0x1f, true }, SmallCase { 11, 10, 0x1f, false },
                                           SmallCase { 10, 11, 0x1f, false }, SmallCase { 4, 17, 0x1f, false },
                                           SmallCase { 4, 16, 0x1f, true }, SmallCase { 17, 4, 0x1f, false },
                                           SmallCase { 1, 1, 0x7c00, true }, SmallCase { 3, 30, kFrameColour, true }),
                         [](const ::testing::TestParamInfo<SmallCase>& info) {
                             // GoogleTest needs unique names of letters, digits and underscores.
                             // The colour is part of the name because 3 x 30 occurs twice, once as
                             // colour 31 and once as the frame.
                             const SmallCase& c = info.param;
                             return std::to_string(c.width) + "x" + std::to_string(c.height) + "_colour"
                                 + std::to_string(c.colour);
                         });

// --- The work stack -------------------------------------------------------

TEST(DieCutStack, RegionTooDeepForTheWorkStackIsCutIntoSeveralPiecesWithAMessage)
{
    // The depth-first fill of a 500 x 500 square needs more than 80,000 stack
    // entries; 400 x 400 does not.
    DieImage die(500, 500, 5);
    Cutting c(die);
    // Counted by text, since a leftover piece may be small enough to add its own warning to the
    // list.
    const auto overflow = std::count_if(c.host.messages.begin(), c.host.messages.end(), [](const MessageRequest& m) {
        return m.text == "CDieCut stack overflow" && m.caption == "ERROR";
    });
    EXPECT_GE(overflow, 1);
    // Each overflow closes the piece being filled and leaves the rest to be found as a new one, so
    // there is one piece more than there are messages.
    EXPECT_EQ(c.cut.Count(), overflow + 1);
    Rect all;
    for (const CPiece& p : c.cut) {
        EXPECT_EQ(p.wColor, 5);
        all = all.United(p.rcDie);
    }
    EXPECT_EQ(all, (Rect { 0, 0, 500, 500 }));
    EXPECT_EQ(c.cut.nCutPixels, 500 * 500); // every pixel in exactly one piece
    EXPECT_FALSE(AnyMarkLeft(die));

    // At 160,000 pixels this is still above the 80,000 that select the depth-first fill, so it
    // shows that fill finishing within the stack.
    DieImage smaller(400, 400, 5);
    Cutting d(smaller);
    EXPECT_EQ(d.cut.Count(), 1);
    EXPECT_TRUE(d.host.messages.empty());
}

// --- Marks and progress ---------------------------------------------------

TEST(DieCutMarks, TopBitsAreClearedBeforeAndAfterAndPaddingIsLeftAlone)
{
    DieImage die(41, 30); // pitch 42: one padding element per row
    die.FillRect({ 0, 0, 20, 30 }, 6);
    die.FillRect({ 20, 0, 41, 30 }, 7);
    die.At(3, 3) = 0x8006;  // marked 6: still part of the 6 piece
    die.At(30, 3) = 0x8000; // marked 0: still no piece
    // Every bit is set, the mark included. If clearing ran over the whole pitch instead of the
    // width, these would turn into 0x7fff.
    for (int32_t row = 0; row < 30; ++row)
        die.Elements()[size_t(row) * 42 + 41] = 0xffff;
    Cutting c(die);
    EXPECT_EQ(ColoursTopDown(c.cut), (std::vector<uint16_t> { 6, 7 }));
    // Only the marked 0 is missing from the count; the marked 6 is cut with its piece.
    EXPECT_EQ(c.cut.nCutPixels, 41 * 30 - 1);
    EXPECT_FALSE(AnyMarkLeft(die));
    EXPECT_EQ(die.At(3, 3), 6);
    EXPECT_EQ(die.At(30, 3), 0);
    for (int32_t row = 0; row < 30; ++row)
        EXPECT_EQ(die.Elements()[size_t(row) * 42 + 41], 0xffff);
}

TEST(DieCutProgress, EachPieceDispatchesMessagesAndReportsThePercentCut)
{
    DieImage die(40, 25);               // 1000 pixels
    die.FillRect({ 20, 0, 40, 10 }, 1); // 200, seeded first
    die.FillRect({ 0, 0, 20, 10 }, 2);  // 200
    die.FillRect({ 0, 15, 40, 25 }, kFrameColour);
    die.FillRect({ 0, 10, 40, 15 }, 0);
    Cutting c(die);
    EXPECT_EQ(c.host.dispatches, 3);
    // The percentage is the running total of cut pixels over the whole die, zeros included: 200,
    // 400 and 800 of 1000. The 200 zero pixels are never cut, so it ends at 80.
    EXPECT_EQ(c.host.progressEvents, (std::vector<double> { 20.0, 40.0, 80.0 }));
}

TEST(DieCutProgress, ExceptionFromTheHostLeavesNoMarksInTheDie)
{
    struct ThrowingHost : RecordingHost {
        void CutAnotherPiece(double progress) override
        {
            RecordingHost::CutAnotherPiece(progress);
            // The base class has already recorded the event, so the throw comes with the second
            // piece: one piece is complete and the third has not been reported.
            if (progressEvents.size() == 2)
                throw std::runtime_error("file error");
        }
    } host;
    DieImage die(60, 20);
    for (int32_t i = 0; i < 3; ++i)
        die.FillRect({ i * 20, 0, i * 20 + 20, 20 }, uint16_t(i + 1));
    const std::vector<uint16_t> before = die.Elements();
    // The cutting happens in the constructor, so after the throw there is no CDieCut left to tidy
    // up the die; the marks must be gone by the time the exception gets out.
    EXPECT_THROW(CDieCut(die.Dib(), 0, 0, &host, 1, 500, 500, 100, 100, MakeSeededDieRandom(1)), std::runtime_error);
    EXPECT_EQ(die.Elements(), before); // the pieces cut so far are freed (the sanitizer build checks)
}

// --- Sides ----------------------------------------------------------------

TEST(DieCutSides, AllUpAllDownOrOneDrawPerPieceWithTheFrameAlwaysUp)
{
    DieImage die(60, 20);
    die.FillRect({ 40, 0, 60, 20 }, kFrameColour); // seeded first
    die.FillRect({ 20, 0, 40, 20 }, 1);
    die.FillRect({ 0, 0, 20, 20 }, 2);
    // The same die is cut for each mode, which works because a cut leaves its pixels as they were.
    // Sorting by colour removes the pile order from the result.
    auto sidesByColour = [&](FaceUpMode mode, DieRandom random) {
        RecordingHost host;
        CDieCut cut(die.Dib(), 0, 0, &host, mode, 600, 500, 200, 200, std::move(random));
        std::vector<std::pair<uint16_t, int32_t>> sides;
        for (const CPiece& p : cut)
            sides.emplace_back(p.wColor, p.bFaceUp);
        std::sort(sides.begin(), sides.end());
        return sides;
    };
    using Sides = std::vector<std::pair<uint16_t, int32_t>>;
    EXPECT_EQ(sidesByColour(1, MakeSeededDieRandom(5)), (Sides { { 1, 1 }, { 2, 1 }, { kFrameColour, 1 } }));
    EXPECT_EQ(sidesByColour(-1, MakeSeededDieRandom(5)), (Sides { { 1, 0 }, { 2, 0 }, { kFrameColour, 1 } }));

    // Random sides: an odd draw is face up. Per piece the draws are the side,
    // the anchor's x and y (accepted at once: (10, 10) lies outside the home
    // area) and the angle; the frame draws nothing.
    test::ScriptedRandom script { { 3, 0, 0, 0, 4, 0, 0, 0 } };
    EXPECT_EQ(sidesByColour(0, script.Generator()), (Sides { { 1, 1 }, { 2, 0 }, { kFrameColour, 1 } }));
    // Two pieces at four draws each. The frame is seeded first, so a draw for it would take the 3
    // and shift the rest: colour 1 would then start with 0 and lie face down.
    EXPECT_EQ(*script.drawn, 8u);
}

TEST(DieCutSides, SeededGeneratorGivesBothSidesAndRepeatsItself)
{
    DieImage die(200, 200);
    // A grid of 10 x 10 squares with colours 1 to 100, so none is 0 and each is its own piece. For
    // example i = 23 fills (60, 40) to (80, 60) with colour 24.
    for (int32_t i = 0; i < 100; ++i)
        die.FillRect({ (i % 10) * 20, (i / 10) * 20, (i % 10) * 20 + 20, (i / 10) * 20 + 20 }, uint16_t(i + 1));
    // Left in pile order on purpose: two equal snapshots then mean the same order as well as the
    // same anchors, angles and sides.
    auto snapshot = [&](uint32_t seed) {
        Cutting c(die, 0, seed);
        std::vector<std::tuple<uint16_t, int32_t, int32_t, int32_t, int32_t>> s;
        for (const CPiece& p : c.cut)
            s.emplace_back(p.wColor, p.ptAnchor.x, p.ptAnchor.y, p.nAngle, p.bFaceUp);
        return s;
    };
    const auto first = snapshot(11);
    EXPECT_EQ(first, snapshot(11));
    EXPECT_NE(first, snapshot(12));
    const auto up = std::count_if(first.begin(), first.end(), [](const auto& t) { return std::get<4>(t) == 1; });
    // With 100 even draws about 50 are expected face up, so these bounds only catch a generator
    // stuck on or strongly leaning to one side. The seed is fixed, so the result does not vary
    // between runs.
    EXPECT_GT(up, 20);
    EXPECT_LT(up, 80);
}

} // namespace
} // namespace qm
