// The pour of big puzzles: generated dies of many sizes and piece counts,
// poured apart on a grown table and then drawn. No two drawn pieces touch,
// each lies wholly on the table and outside the home area, and the angles
// and sides are still the cut's own random ones.
#include "diecut/PourApart.h"
#include "diecut/DieCut.h"
#include "diecut/DieGen.h"
#include "diecut/DieImage.h"
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

namespace qm {
namespace {

struct PourCase {
    const char* title;
    diegen::DieSpec spec;
};

struct Cut {
    explicit Cut(const diegen::GeneratedDie& made, PourTable table, uint32_t seed) : die(made.image)
    {
        const Rect home = HomeOnTable(table, { die.Width(), die.Height() });
        pile = std::make_unique<CDieCut>(die.Dib(), 0, 0, nullptr, 0, table.width, table.height, home.left, home.top,
                                         MakeSeededDieRandom(seed));
    }
    DieImage die;
    std::unique_ptr<CDieCut> pile;
};

// Draws every piece with its rim and returns the rectangles drawn, from the
// top of the pile down.
std::vector<Rect> DrawnRectangles(CDieCut& pile, DieImage& picture, PourTable table)
{
    DieImage scene(table.width, table.height);
    std::vector<Rect> drawn;
    for (CPiece& piece : pile) {
        pile.DrawPiece(picture.Dib(), picture.Dib(), scene.Dib(), &piece, { 0, 0, table.width, table.height }, 1, 1, 1,
                       2);
        drawn.push_back(piece.rcTable);
    }
    return drawn;
}

// Pairs of drawn rectangles that share a pixel, found by a sweep over x.
int OverlappingPairs(std::vector<Rect> rects)
{
    std::sort(rects.begin(), rects.end(), [](const Rect& a, const Rect& b) { return a.left < b.left; });
    int pairs = 0;
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size() && rects[j].left < rects[i].right; ++j)
            if (!rects[i].Intersected(rects[j]).IsEmpty())
                ++pairs;
    return pairs;
}

class PourApartCases : public ::testing::TestWithParam<PourCase> {};

TEST_P(PourApartCases, EveryPieceLiesApartOnTheTableOutsideTheHomeArea)
{
    const diegen::DieSpec spec = GetParam().spec;
    const diegen::GeneratedDie made = diegen::GenerateDie(spec);
    const PourTable given { spec.width * 3 / 2, spec.height * 3 / 2 };
    const PourTable homeSize { spec.width, spec.height };
    Cut poured(made, given, 5);
    Cut scattered(made, given, 5); // the cut's own scatter, for its angles and sides

    const PourTable table = TableForPourApart(*poured.pile, given, homeSize);
    EXPECT_GE(table.width, given.width);
    EXPECT_GE(table.height, given.height);
    EXPECT_LE(std::max(table.width, table.height), kPourMaxTableSide);
    const Rect home = HomeOnTable(table, homeSize);
    ASSERT_TRUE(PourApart(*poured.pile, table, home));

    const std::vector<Rect> drawn = DrawnRectangles(*poured.pile, poured.die, table);
    ASSERT_EQ(int(drawn.size()), made.pieceCount);
    EXPECT_EQ(OverlappingPairs(drawn), 0);
    for (const Rect& r : drawn) {
        EXPECT_FALSE(r.IsEmpty());
        EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right <= table.width && r.bottom <= table.height)
            << r.left << "," << r.top << " " << r.right << "," << r.bottom << " off the table";
        EXPECT_TRUE(r.Intersected(home).IsEmpty()) << r.left << "," << r.top << " in the home area";
    }

    // Only the anchors changed: angles and sides are the cut's, and those
    // are varied.
    std::set<int32_t> angles;
    std::set<int32_t> sides;
    auto other = scattered.pile->begin();
    for (const CPiece& piece : *poured.pile) {
        EXPECT_EQ(piece.nAngle, other->nAngle);
        EXPECT_EQ(piece.bFaceUp, other->bFaceUp);
        angles.insert(piece.nAngle);
        sides.insert(piece.bFaceUp);
        ++other;
    }
    EXPECT_GT(angles.size(), std::min<size_t>(drawn.size() / 2, 100));
    EXPECT_EQ(sides.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Dies, PourApartCases,
    ::testing::Values(PourCase { "Moderate150", { 800, 600, diegen::Level::Moderate, 3, 0, 150 } },
                      PourCase { "Difficult500", { 1200, 900, diegen::Level::Difficult, 4, 0, 500 } },
                      PourCase { "Shattered", { 1200, 900, diegen::Level::ShatteredGlass, 6, 0, 0 } },
                      PourCase { "Easy999", { 1600, 1200, diegen::Level::Easy, 7, 0, 999 } },
                      PourCase { "Impossible1999", { 1600, 1200, diegen::Level::Impossible, 8, 0, 1999 } },
                      PourCase { "StandardAsManyAsItHolds", { 800, 600, diegen::Level::Impossible, 9, 0, 1999 } }),
    [](const ::testing::TestParamInfo<PourCase>& info) { return std::string(info.param.title); });

// A table too small for the pour and not grown: the pieces that find room
// lie apart, the others stay where the cut put them, and the pour says so.
TEST(PourApart, PiecesWithoutRoomStayWhereTheCutPutThem)
{
    const diegen::GeneratedDie made = diegen::GenerateDie({ 800, 600, diegen::Level::Difficult, 3, 0, 300 });
    const PourTable table { 1000, 800 };
    Cut poured(made, table, 2);
    Cut scattered(made, table, 2);
    const Rect home = HomeOnTable(table, { 800, 600 });
    EXPECT_FALSE(PourApart(*poured.pile, table, home));

    std::vector<Rect> moved;
    int stayed = 0;
    auto other = scattered.pile->begin();
    for (const CPiece& piece : *poured.pile) {
        if (piece.ptAnchor == other->ptAnchor) {
            ++stayed;
        } else {
            const Rect box = TurnedBox(piece).Offset(piece.ptAnchor.x, piece.ptAnchor.y);
            EXPECT_TRUE(box.Intersected(home).IsEmpty());
            moved.push_back(box);
        }
        ++other;
    }
    EXPECT_GT(stayed, 0);
    EXPECT_FALSE(moved.empty());
    EXPECT_EQ(OverlappingPairs(moved), 0);
}

// A pile that fits already keeps its table; the frame is put at home.
TEST(PourApart, ATableWithRoomIsKeptAndTheFrameLiesAtHome)
{
    DieImage die(300, 200);
    die.FillRect({ 0, 0, 300, 200 }, kFrameColour);
    for (int i = 0; i < 6; ++i)
        die.FillRect({ 20 + i * 40, 50, 55 + i * 40, 90 }, uint16_t(i + 1));
    const PourTable table { 900, 700 };
    const Rect home = HomeOnTable(table, { 300, 200 });
    CDieCut pile(die.Dib(), 0, 0, nullptr, 0, table.width, table.height, home.left, home.top, MakeSeededDieRandom(4));
    const PourTable kept = TableForPourApart(pile, table, { 300, 200 });
    EXPECT_EQ(kept.width, table.width);
    EXPECT_EQ(kept.height, table.height);
    ASSERT_TRUE(PourApart(pile, table, home));
    int frames = 0;
    for (const CPiece& piece : pile)
        if (piece.wColor == kFrameColour) {
            ++frames;
            EXPECT_EQ(piece.ptAnchor, (Point { home.left, home.top }));
            EXPECT_EQ(piece.nAngle, 0);
        }
    EXPECT_EQ(frames, 1);
}

} // namespace
} // namespace qm
