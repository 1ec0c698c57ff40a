// Drawing, hit testing and joining pieces, on tiny dies with pixels asserted.
#include "RecordingHost.h"
#include "diecut/DieCut.h"
#include "diecut/DieImage.h"
#include "fixtures/TestPicture.h"
#include <gtest/gtest.h>
#include <memory>

using namespace qm;
using qm::test::TestPicture;

namespace {

// Pictures and die share this size. A coordinate up to 23 by 15 gives values that stay distinct in
// FrontValue and BackValue, because the row step of 32 is wider than a row: the last front pixel
// is 0x1000 + 15 * 32 + 23 = 0x11F7, still below the first back value.
constexpr int32_t kDieW = 24;
constexpr int32_t kDieH = 16;
// Must differ from every picture value, edge colour and fill in these tests, since several of them
// take "not background" to mean "drawn".
constexpr uint32_t kBackground = 0x0EEE;
constexpr uint16_t kRim = 0x0421;
constexpr uint16_t kShadow = 0x0842;
// Larger than the 60 x 60 scenes, so drawing is limited by the scene itself and not by this clip.
const Rect kAll { 0, 0, 9999, 9999 };

uint32_t FrontValue(int32_t x, int32_t y) { return 0x1000 + y * 32 + x; }
uint32_t BackValue(int32_t x, int32_t y) { return 0x2000 + y * 32 + x; }

// A die, front and back pictures, a scene, and a CDieCut whose pile the test
// fills by hand.
class PieceTable : public ::testing::Test {
protected:
    // The cut is built before a test paints anything, so a shape painted later has no record in
    // the pile until the test adds one. The die is still read live: DrawPiece, HitTest and
    // JoinPieces see whatever Paint has put there by the time of the call.
    PieceTable()
        : die(kDieW, kDieH),
          front(kDieW, kDieH, 16),
          back(kDieW, kDieH, 16),
          cut(die.Dib(), 0, 0, &host, 1, 200, 200, 0, 0, MakeSeededDieRandom(7))
    {
        for (int32_t y = 0; y < kDieH; ++y)
            for (int32_t x = 0; x < kDieW; ++x) {
                front.Set(x, y, FrontValue(x, y));
                back.Set(x, y, BackValue(x, y));
            }
    }

    // Paints rows of a shape into the die from (left, top): digits are
    // colours, '.' leaves the die as it is.
    void Paint(int32_t left, int32_t top, std::initializer_list<const char*> rows)
    {
        // There is no range check here, so callers must keep the shape inside the 24 x 16 die.
        // Painting twice overlays: a later call replaces just the pixels it names, which some
        // tests use to change one corner of a shape.
        int32_t y = top;
        for (const char* row : rows) {
            for (int32_t x = 0; row[x]; ++x)
                if (row[x] != '.')
                    die.At(left + x, y) = uint16_t(row[x] == 'F' ? kFrameColour : row[x] - '0');
            ++y;
        }
    }

    // A record outside the pile.
    static std::unique_ptr<CPiece> Piece(uint16_t colour, Rect rcDie, Point anchor, int32_t angle = 0,
                                         int32_t faceUp = 1)
    {
        // The record's rectangle and colour must match what was painted, as nothing derives them
        // from the die. rcTable is not set here; a test that calls HitTest has to draw with
        // tracking first or assign rcTable itself.
        auto p = std::make_unique<CPiece>();
        p->wColor = colour;
        p->rcDie = rcDie;
        p->ptAnchor = anchor;
        p->nAngle = angle;
        p->bFaceUp = faceUp;
        return p;
    }

    // Each call starts from a fresh background, so two results can be compared pixel by pixel.
    // With track left at 1 the call also updates piece.rcTable, and HitTest depends on that side
    // effect.
    TestPicture DrawAlone(CPiece& piece, int32_t edgeMode = 0, int32_t track = 1)
    {
        TestPicture scene(60, 60, 16, kBackground);
        cut.DrawPiece(front.Dib(), back.Dib(), scene.Dib(), &piece, kAll, track, edgeMode, kRim, kShadow);
        return scene;
    }

    // The order of these members matters: cut is given die's bitmap and the address of host, so
    // both must be constructed before it and destroyed after it.
    DieImage die;
    TestPicture front;
    TestPicture back;
    test::RecordingHost host;
    CDieCut cut;
};

// --- DrawPiece -------------------------------------------------------------

struct EdgeCase {
    // Used as the suffix of the generated test name, so it must be unique within its suite and
    // hold only letters, digits and underscores.
    const char* name;
    int32_t edgeMode;
    int32_t offset;      // where the edge lies, down and right
    uint32_t edgeColour; // what it is painted in
};

// PieceTable already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class DrawPieceEdges : public PieceTable, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(DrawPieceEdges, TheEdgeShowsBelowAndRightOfThePieceAndWidensTheTrackedRectangle)
{
    const EdgeCase& c = GetParam();
    Paint(2, 3, { "111.", "1111", ".11." });
    auto piece = Piece(1, { 2, 3, 6, 6 }, { 10, 20 });
    const TestPicture scene = DrawAlone(*piece, c.edgeMode);

    TestPicture expected(60, 60, 16, kBackground);
    // Two full passes are needed because a displaced edge pixel can fall on another pixel of the
    // same piece. Painting edge and piece together in one pass would let a later edge pixel cover
    // a piece pixel already set.
    for (int pass = 0; pass < 2; ++pass) // the edge first, the piece over it
        for (int32_t y = 3; y < 6; ++y)
            for (int32_t x = 2; x < 6; ++x)
                if (die.At(x, y) == 1) {
                    if (pass == 0 && c.offset)
                        expected.Set(10 + x - 2 + c.offset, 20 + y - 3 + c.offset, c.edgeColour);
                    if (pass == 1)
                        expected.Set(10 + x - 2, 20 + y - 3, FrontValue(x, y));
                }
    EXPECT_EQ(scene.Checksum(), expected.Checksum());
    // The pixel where the order shows: with offset 2 the shadow of die pixel (2, 3) lands at 10 +
    // 2, 20 + 2, which is also where die pixel (4, 5) belongs. The piece must win.
    EXPECT_EQ(scene.Get(12, 22), FrontValue(4, 5));
    // The die rectangle is 4 wide and 3 high, so from anchor (10, 20) the body ends at (14, 23).
    // Only right and bottom grow with the edge: a shadow gives (16, 25), a rim (15, 24).
    const Rect body { 10, 20, 14, 23 };
    EXPECT_EQ(piece->rcTable, (Rect { body.left, body.top, body.right + c.offset, body.bottom + c.offset }));
}

// Mode values other than 1 and 2 are expected to behave like 0, with no edge and no widening;
// offset 0 makes the expected picture skip the edge pass.
INSTANTIATE_TEST_SUITE_P(Modes, DrawPieceEdges,
                         ::testing::Values(EdgeCase { "None", 0, 0, 0 }, EdgeCase { "Rim", 1, 1, kRim },
                                           EdgeCase { "Shadow", 2, 2, kShadow }, EdgeCase { "Unknown3", 3, 0, 0 },
                                           EdgeCase { "UnknownNegative", -1, 0, 0 }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PieceTable, TheEdgeIsOffsetInTableCoordinatesWhateverTheAngle)
{
    Paint(2, 3, { "111.", "1111", ".11." });
    // The plain drawing serves as the mask for the expected shadow, so the test needs no rotation
    // arithmetic of its own: the shadow is that mask moved two pixels right and down, at every
    // angle.
    for (int32_t angle : { 0, 37, 90, 200 }) {
        auto piece = Piece(1, { 2, 3, 6, 6 }, { 30, 30 }, angle);
        const TestPicture plain = DrawAlone(*piece, 0);
        const TestPicture shadowed = DrawAlone(*piece, 2);
        for (int32_t y = 0; y < 58; ++y)
            for (int32_t x = 0; x < 58; ++x) {
                const bool onPiece = plain.Get(x, y) != kBackground;
                // The max calls keep Get inside the picture, because it is evaluated before the x
                // and y tests. Those tests then discard the clamped reads in the first two rows
                // and columns, which have no source pixel.
                const bool underShifted =
                    plain.Get(std::max(x - 2, 0), std::max(y - 2, 0)) != kBackground && x >= 2 && y >= 2;
                const uint32_t want = onPiece ? plain.Get(x, y) : underShifted ? kShadow : kBackground;
                ASSERT_EQ(shadowed.Get(x, y), want) << "angle " << angle << " at " << x << "," << y;
            }
    }
}

TEST_F(PieceTable, AFaceDownPieceShowsTheMirroredBackOrItsFillColour)
{
    Paint(2, 3, { "11..", "1111" });
    // Face down, table column k shows die column 5 - k, and the back picture is read mirrored at
    // kDieW - 1 - x. So (20, 21) is die pixel (5, 4) with back column 18, and (23, 20) is die
    // pixel (2, 3) with back column 21. Die pixel (5, 3) is empty, which leaves the anchor itself
    // as background.
    auto piece = Piece(1, { 2, 3, 6, 5 }, { 20, 20 }, 0, 0);
    TestPicture scene = DrawAlone(*piece);
    // The die's right column lands on the anchor.
    EXPECT_EQ(scene.Get(20, 21), BackValue(kDieW - 1 - 5, 4));
    EXPECT_EQ(scene.Get(23, 20), BackValue(kDieW - 1 - 2, 3));
    EXPECT_EQ(scene.Get(20, 20), kBackground);

    // A nonzero fill replaces the picture's pixels but not the shape: the empty corner at the
    // anchor must stay background.
    cut.wBackFill = 0x0333;
    cut.wFrontFill = 0x0444; // not the visible side
    scene = DrawAlone(*piece);
    EXPECT_EQ(scene.Get(20, 21), 0x0333u);
    EXPECT_EQ(scene.Get(23, 20), 0x0333u);
    EXPECT_EQ(scene.Get(20, 20), kBackground);
}

TEST_F(PieceTable, AnEdgeColourOfZeroDrawsAShiftedCopyOfThePicture)
{
    Paint(2, 3, { "11", "11" });
    auto piece = Piece(1, { 2, 3, 4, 5 }, { 20, 20 });
    TestPicture scene(60, 60, 16, kBackground);
    // The rim colour is 0 here, which means no fill, so the edge pass copies picture pixels one
    // step right and down. Die pixel (3, 4) belongs at (21, 21) and its copy at (22, 22), outside
    // the 2 x 2 body.
    cut.DrawPiece(front.Dib(), back.Dib(), scene.Dib(), piece.get(), kAll, 1, 1, 0, kShadow);
    EXPECT_EQ(scene.Get(22, 22), FrontValue(3, 4)); // the copy's lower-right pixel peeks out
    EXPECT_EQ(scene.Get(21, 22), FrontValue(2, 4));
}

TEST_F(PieceTable, WithoutTrackingTheTableRectangleIsKept)
{
    Paint(2, 3, { "11", "11" });
    auto piece = Piece(1, { 2, 3, 4, 5 }, { 20, 20 });
    piece->rcTable = { 1, 2, 3, 4 };
    // The edge mode is on while tracking is off, so neither the body's bounds nor the widening for
    // the rim may reach rcTable.
    DrawAlone(*piece, 1, 0);
    EXPECT_EQ(piece->rcTable, (Rect { 1, 2, 3, 4 }));
}

TEST_F(PieceTable, PicturesThatCannotBeDrawnLeaveTheTableRectangleAsItWas)
{
    Paint(2, 3, { "11", "11" });
    auto piece = Piece(1, { 2, 3, 4, 5 }, { 20, 20 });
    piece->rcTable = { 1, 2, 3, 4 };
    // An 8-bit scene does not match the 16-bit pictures, so the draw is refused.
    TestPicture scene8(60, 60, 8, 0);
    // Repeated so that any widening applied despite the refusal would add up. One stray shadow
    // step would already turn the rectangle into 1, 2, 5, 6.
    for (int i = 0; i < 3; ++i)
        cut.DrawPiece(front.Dib(), back.Dib(), scene8.Dib(), piece.get(), kAll, 1, 2, kRim, kShadow);
    EXPECT_EQ(piece->rcTable, (Rect { 1, 2, 3, 4 }));
}

// --- HitTest ---------------------------------------------------------------

TEST_F(PieceTable, TheAnchorOfAFaceUpPieceHitsAtAnyAngle)
{
    const int32_t angles[] = { 0, 1, 45, 90, 137, 180, 269, 300, 359, 360 };
    // The anchor corner is a piece pixel: drawing with tracking covers it.
    Paint(5, 4, { "11111", "11111", "11111" });
    for (int32_t angle : angles) {
        auto piece = Piece(1, { 5, 4, 10, 7 }, { 30, 30 }, angle);
        DrawAlone(*piece);
        EXPECT_EQ(cut.HitTest(piece.get(), { 30, 30 }), 1) << angle;
    }
    // Only a neighbour of the anchor corner is: it hits inside rcTable.
    Paint(5, 4, { "2" });
    for (int32_t angle : angles) {
        auto piece = Piece(1, { 5, 4, 10, 7 }, { 30, 30 }, angle);
        // Wide enough to contain the point at every angle, so the result rests on the look at the
        // die alone and not on the rectangle test.
        piece->rcTable = { 0, 0, 60, 60 };
        EXPECT_EQ(cut.HitTest(piece.get(), { 30, 30 }), 1) << angle;
    }
}

struct HitCase {
    const char* name;
    int32_t angle;
    int32_t faceUp;
    Point offset; // from the anchor, on the table
    int32_t hit;
};

class HitTests : public PieceTable, public ::testing::WithParamInterface<HitCase> {};

// A 7 x 5 rectangle whose only piece pixels are the 2 x 2 block at die
// offsets u = 1..2, v = 1..2; the rest of the rectangle is empty die.
TEST_P(HitTests, APointHitsWhenItMapsOntoOrNextToAPiecePixel)
{
    const HitCase& c = GetParam();
    Paint(10, 5, { ".......", ".11....", ".11....", ".......", "......." });
    auto piece = Piece(1, { 10, 5, 17, 10 }, { 30, 30 }, c.angle, c.faceUp);
    // Covers all the tested points, so a miss comes from mapping the point back into the die and
    // never from the table rectangle.
    piece->rcTable = { 0, 0, 60, 60 };
    EXPECT_EQ(cut.HitTest(piece.get(), { 30 + c.offset.x, 30 + c.offset.y }), c.hit);
}

// The block ends at u = 2, v = 2, so (3, 3) touches it diagonally and hits, while (4, 2) is two
// columns away and misses. At 90 degrees (-2, 1) maps back to u = 1, v = 2, and (4, 1) to u = 1, v
// = -4, off the rectangle. Face down, column 5 is u = 6 - 5 = 1, on the block, and column 1 is u =
// 5, far from it.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTests,
    ::testing::Values(
        // Angle 0: table offset (u, v) is die offset (u, v).
        HitCase { "OnThePiece", 0, 1, { 2, 2 }, 1 }, HitCase { "OneRightOfIt", 0, 1, { 3, 2 }, 1 },
        HitCase { "DiagonallyNextToIt", 0, 1, { 3, 3 }, 1 }, HitCase { "TwoRightOfIt", 0, 1, { 4, 2 }, 0 },
        HitCase { "TwoBelowIt", 0, 1, { 1, 4 }, 0 }, HitCase { "LeftOfTheRectangle", 0, 1, { -1, 1 }, 0 },
        HitCase { "BelowTheRectangle", 0, 1, { 1, 5 }, 0 },
        // Angle 90: die offset (u, v) lies at table offset (-v, u).
        HitCase { "TurnedOnThePiece", 90, 1, { -2, 1 }, 1 }, HitCase { "TurnedTwoAway", 90, 1, { -2, 4 }, 0 },
        HitCase { "TurnedWhereUnturnedWouldHit", 90, 1, { 4, 1 }, 0 },
        // Face down: die offset u counts from the right edge (u = 6 - column).
        HitCase { "MirroredOnThePiece", 0, 0, { 5, 1 }, 1 }, HitCase { "MirroredNextToIt", 0, 0, { 3, 3 }, 1 },
        HitCase { "MirroredWhereFaceUpWouldHit", 0, 0, { 1, 1 }, 0 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PieceTable, APointOutsideTheTableRectangleNeverHits)
{
    Paint(10, 5, { "1111", "1111" });
    auto piece = Piece(1, { 10, 5, 14, 7 }, { 30, 30 });
    // Starts one column right of the drawn piece, so (30, 30) is refused although a piece pixel
    // lies there. The points (34, 30) and (32, 32) border on piece pixels and would hit through
    // the neighbour rule if the rectangle did not exclude them first.
    piece->rcTable = { 31, 30, 34, 32 };
    EXPECT_EQ(cut.HitTest(piece.get(), { 30, 30 }), 0);
    EXPECT_EQ(cut.HitTest(piece.get(), { 31, 30 }), 1);
    EXPECT_EQ(cut.HitTest(piece.get(), { 34, 30 }), 0); // right is exclusive
    EXPECT_EQ(cut.HitTest(piece.get(), { 32, 32 }), 0); // bottom too
}

TEST_F(PieceTable, TheFrameIsNeverHit)
{
    Paint(0, 0, { "FFFF", "FFFF" });
    auto frame = Piece(kFrameColour, { 0, 0, 4, 2 }, { 30, 30 });
    // Tracking sets rcTable to cover (31, 31), and that point is a frame pixel, so only the
    // frame's colour can be the reason for the miss.
    DrawAlone(*frame);
    EXPECT_EQ(cut.HitTest(frame.get(), { 31, 31 }), 0);
}

TEST_F(PieceTable, TheLookAroundStaysInsideTheDie)
{
    // A piece in the die's corner: its neighbours past the edge are skipped.
    Paint(0, 0, { "11", "11" });
    auto piece = Piece(1, { 0, 0, 2, 2 }, { 30, 30 });
    piece->rcTable = { 0, 0, 60, 60 };
    EXPECT_EQ(cut.HitTest(piece.get(), { 30, 30 }), 1);
    Paint(kDieW - 1, kDieH - 1, { "2" });
    // The opposite corner: the neighbours to the right and below would be column 24 and row 16,
    // one past the last of each.
    auto corner = Piece(2, { kDieW - 1, kDieH - 1, kDieW, kDieH }, { 30, 30 });
    corner->rcTable = { 0, 0, 60, 60 };
    EXPECT_EQ(cut.HitTest(corner.get(), { 30, 30 }), 1);
}

// --- JoinPieces ------------------------------------------------------------

TEST_F(PieceTable, TheJoinedPieceTakesTheSmallestColourNoPileRecordUses)
{
    // With 1, 2 and 4 taken, the gap at 3 is the smallest free colour. The colours 5 and 6 of the
    // joined pieces do not count as used, since their records are outside the pile.
    for (uint16_t c : { 1, 2, 4 })
        cut.AddFirst(Piece(c, { 0, 0, 1, 1 }, { 0, 0 }));
    Paint(2, 2, { "55.", "566", ".66" });
    Paint(10, 2, { "5" }); // another patch of colour 5, outside the keeper's rectangle
    auto keeper = Piece(5, { 2, 2, 4, 4 }, { 30, 30 });
    auto other = Piece(6, { 3, 3, 5, 5 }, { 31, 31 });
    cut.JoinPieces(keeper.get(), other.get(), 0, 0);
    EXPECT_EQ(keeper->wColor, 3);
    // The union of both die rectangles. Its left and top are still the keeper's own, which is why
    // the anchor below does not move.
    EXPECT_EQ(keeper->rcDie, (Rect { 2, 2, 5, 5 }));
    EXPECT_EQ(keeper->ptAnchor, (Point { 30, 30 }));
    const char* expected[] = { "33.", "333", ".33" };
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 3; ++x)
            EXPECT_EQ(die.At(2 + x, 2 + y), expected[y][x] == '.' ? 0 : 3) << x << "," << y;
    // Recolouring is bounded by the pieces' rectangles, so equal colours elsewhere in the die
    // survive.
    EXPECT_EQ(die.At(10, 2), 5);
    EXPECT_EQ(other->wColor, 6); // the other record is not changed
}

TEST_F(PieceTable, TheNewColourStartsFromOne)
{
    cut.AddFirst(Piece(2, { 0, 0, 1, 1 }, { 0, 0 }));
    Paint(2, 2, { "56" });
    auto keeper = Piece(5, { 2, 2, 3, 3 }, { 30, 30 });
    auto other = Piece(6, { 3, 2, 4, 3 }, { 31, 30 });
    cut.JoinPieces(keeper.get(), other.get(), 0, 0);
    EXPECT_EQ(keeper->wColor, 1);
    EXPECT_EQ(die.At(2, 2), 1);
    EXPECT_EQ(die.At(3, 2), 1);
}

TEST_F(PieceTable, TheColourOfAKeeperStillInThePileIsNotChosen)
{
    // The pile takes over the record, and the returned pointer is used to join it while it is
    // still in there. Its own colour 1 therefore counts as used, as does 3, and 2 is chosen. That
    // is also the other piece's colour, so the result must hold even when the new colour is
    // already present in the joined area.
    CPiece* keeper = cut.AddFirst(Piece(1, { 2, 2, 3, 3 }, { 30, 30 }));
    cut.AddFirst(Piece(3, { 0, 0, 1, 1 }, { 0, 0 }));
    Paint(2, 2, { "12" });
    auto other = Piece(2, { 3, 2, 4, 3 }, { 31, 30 });
    cut.JoinPieces(keeper, other.get(), 0, 0);
    EXPECT_EQ(keeper->wColor, 2);
    EXPECT_EQ(die.At(2, 2), 2);
    EXPECT_EQ(die.At(3, 2), 2);
}

struct FrameJoinCase {
    const char* name;
    bool keeperIsFrame;
    int32_t angle;
    int32_t faceUp;
};

class FrameJoins : public PieceTable, public ::testing::WithParamInterface<FrameJoinCase> {};

TEST_P(FrameJoins, JoiningTheFrameMakesTheFrameAtItsHome)
{
    const FrameJoinCase& c = GetParam();
    Paint(0, 0, { "FFFFFF", "F1111F" });
    auto frame = Piece(kFrameColour, { 0, 0, 6, 2 }, { 100, 50 });
    auto piece = Piece(1, { 1, 1, 5, 2 }, { 30, 30 }, c.angle, c.faceUp);
    CPiece& keeper = c.keeperIsFrame ? *frame : *piece;
    const CPiece& other = c.keeperIsFrame ? *piece : *frame;
    // The last two arguments are the frame's home on the table. They decide the anchor as soon as
    // either piece is the frame, and the keeper's own anchor, angle and side are dropped. The
    // joins without a frame pass 0, 0 and expect anchors that do not depend on it.
    cut.JoinPieces(&keeper, &other, 100, 50);
    EXPECT_EQ(keeper.wColor, kFrameColour);
    EXPECT_EQ(keeper.nAngle, 0);
    EXPECT_EQ(keeper.bFaceUp, 1);
    EXPECT_EQ(keeper.rcDie, (Rect { 0, 0, 6, 2 }));
    EXPECT_EQ(keeper.ptAnchor, (Point { 100, 50 }));
    // The piece filled the hole in the frame's second row, so those four die pixels must now carry
    // the frame's colour.
    for (int32_t x = 1; x < 5; ++x)
        EXPECT_EQ(die.At(x, 1), kFrameColour);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrameJoins,
                         ::testing::Values(FrameJoinCase { "FrameKeeps", true, 0, 1 },
                                           FrameJoinCase { "PieceKeepsTurned", false, 77, 1 },
                                           FrameJoinCase { "PieceKeepsFaceDown", false, 180, 0 }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PieceTable, JoiningANeighbourThatReachesFurtherLeftMovesTheAnchorLeft)
{
    Paint(4, 2, { "2211", "..11" });
    auto keeper = Piece(1, { 6, 2, 8, 4 }, { 30, 30 });
    auto other = Piece(2, { 4, 2, 6, 3 }, { 10, 10 });
    // The left edge of the die rectangle goes from 6 to 4 and the top stays at 2, so the anchor
    // becomes 30 + (4 - 6) = 28 and keeps its y.
    cut.JoinPieces(keeper.get(), other.get(), 0, 0);
    EXPECT_EQ(keeper->ptAnchor, (Point { 28, 30 }));
}

TEST_F(PieceTable, JoiningFaceDownPiecesShiftsTheAnchorByTheRightEdges)
{
    Paint(4, 2, { "1122", "11.." });
    auto keeper = Piece(1, { 4, 2, 6, 4 }, { 30, 30 }, 0, 0);
    auto other = Piece(2, { 6, 2, 8, 3 }, { 10, 10 }, 0, 0);
    // The left edge stays at 4 and the right one goes from 6 to 8. A shift computed from the left
    // edges would be zero and leave the anchor at 30.
    cut.JoinPieces(keeper.get(), other.get(), 0, 0);
    // The anchor is the top-right corner, which moved two columns right in
    // the die: mirrored on the table, two pixels left.
    EXPECT_EQ(keeper->ptAnchor, (Point { 28, 30 }));
    EXPECT_EQ(keeper->rcDie, (Rect { 4, 2, 8, 4 }));
}

struct StayCase {
    const char* name;
    int32_t angle;
    int32_t faceUp;
};

class KeeperStays : public PieceTable, public ::testing::WithParamInterface<StayCase> {};

// The keeper's pixels stay where they were on the table, and the other
// piece's pixels appear where it belongs next to them.
TEST_P(KeeperStays, AfterAJoinTheKeeperIsDrawnOnTheSamePixels)
{
    const StayCase& c = GetParam();
    // The other piece reaches further left, up and right than the keeper.
    Paint(3, 2, { "2222222", "2.111.2", "..111..", "..1.1.." });
    auto keeper = Piece(1, { 5, 3, 8, 6 }, { 30, 30 }, c.angle, c.faceUp);
    // Taken before the join, because JoinPieces changes the die as well as the keeper, and the
    // unjoined shape cannot be drawn afterwards.
    const TestPicture before = DrawAlone(*keeper);
    auto other = Piece(2, { 3, 2, 10, 4 }, { 0, 0 }, c.angle, c.faceUp);
    // The joined rectangle is 3, 2, 10, 6 where the keeper's was 5, 3, 8, 6, so the top-left and
    // top-right corners both move. The anchor has to be shifted by that movement turned to the
    // piece's angle, or the keeper's pixels would jump on the table.
    cut.JoinPieces(keeper.get(), other.get(), 0, 0);
    const TestPicture after = DrawAlone(*keeper);
    int shared = 0;
    int added = 0;
    for (int32_t y = 0; y < 60; ++y)
        for (int32_t x = 0; x < 60; ++x) {
            if (before.Get(x, y) != kBackground) {
                // Compares picture values, not just coverage. Each die pixel has its own value, so
                // a piece shifted by one pixel fails even where it still overlaps its old place.
                ASSERT_EQ(after.Get(x, y), before.Get(x, y)) << x << "," << y;
                ++shared;
            } else if (after.Get(x, y) != kBackground) {
                ++added;
            }
        }
    // The keeper's rows hold 3 + 3 + 2 pixels and the other piece's 7 + 2. The exact counts catch
    // pixels lost outside the scene or drawn twice, which the comparison above would let pass.
    EXPECT_EQ(shared, 8);
    EXPECT_EQ(added, 9);
}

// At right angles each die pixel covers exactly one table pixel, which the fixed counts of 8 and 9
// rely on.
INSTANTIATE_TEST_SUITE_P(RightAngles, KeeperStays,
                         ::testing::Values(StayCase { "Up0", 0, 1 }, StayCase { "Up90", 90, 1 },
                                           StayCase { "Up180", 180, 1 }, StayCase { "Up270", 270, 1 },
                                           StayCase { "Down0", 0, 0 }, StayCase { "Down90", 90, 0 },
                                           StayCase { "Down270", 270, 0 }),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
