// The pile: insertion by size, insertion on top, unlinking and emptying.
#include "RecordingHost.h"
#include "diecut/DieCut.h"
#include "diecut/DieImage.h"
#include <gtest/gtest.h>

namespace qm {
namespace {

// The pile sorts by the area of rcDie, so width and height fix a piece's place. The colour serves
// as its label when the order is read back.
std::unique_ptr<CPiece> PieceOfSize(int32_t width, int32_t height, uint16_t colour)
{
    auto p = std::make_unique<CPiece>();
    p->rcDie = { 0, 0, width, height };
    p->wColor = colour;
    return p;
}

std::vector<uint16_t> ColoursTopDown(const CDieCut& cut)
{
    std::vector<uint16_t> colours;
    for (const CPiece& p : cut)
        colours.push_back(p.wColor);
    return colours;
}

// Walks the pile both ways and checks that every link has its partner.
void ExpectConsistentLinks(const CDieCut& cut)
{
    std::vector<const CPiece*> down;
    for (const CPiece* p = cut.Top(); p != cut.Sentinel(); p = p->pNext) {
        // A broken link ends this helper at once, but the calling test goes on, since ASSERT_EQ
        // merely returns from the function it stands in.
        ASSERT_EQ(p->pNext->pPrev, p);
        down.push_back(p);
    }
    // The upward walk inserts at the front, so an intact pile gives the same sequence as the
    // downward one.
    std::vector<const CPiece*> up;
    for (const CPiece* p = cut.Bottom(); p != cut.Sentinel(); p = p->pPrev)
        up.insert(up.begin(), p);
    EXPECT_EQ(down, up);
    EXPECT_EQ(cut.Count(), int32_t(down.size()));
}

class PileTest : public ::testing::Test {
protected:
    // Must stay declared before cut: members are constructed in this order, and cut is built from
    // die.Dib().
    DieImage die { 8, 8 }; // all 0: no pieces
    CDieCut cut { die.Dib(), 0, 0, nullptr, 1, 100, 100, 0, 0, MakeSeededDieRandom(1) };
};

TEST_F(PileTest, EmptyPileLinksTheSentinelToItself)
{
    EXPECT_TRUE(cut.IsEmpty());
    EXPECT_EQ(cut.Top(), cut.Sentinel());
    EXPECT_EQ(cut.Bottom(), cut.Sentinel());
    EXPECT_EQ(cut.Count(), 0);
    EXPECT_EQ(cut.begin(), cut.end());
}

TEST_F(PileTest, InsertBySizePutsSmallerAreasHigherAndEarlierTiesAbove)
{
    cut.InsertBySize(PieceOfSize(10, 10, 1)); // 100
    cut.InsertBySize(PieceOfSize(2, 2, 2));   // 4
    cut.InsertBySize(PieceOfSize(20, 20, 3)); // 400
    cut.InsertBySize(PieceOfSize(5, 20, 4));  // 100, after colour 1
    cut.InsertBySize(PieceOfSize(1, 4, 5));   // 4, after colour 2
    cut.InsertBySize(PieceOfSize(0, 7, 6));   // 0: the very top
    // Colours 1 to 3 give 2, 1, 3. Colour 4 ties with 1 at area 100 and goes below it, and 5 goes
    // below 2 in the same way.
    EXPECT_EQ(ColoursTopDown(cut), (std::vector<uint16_t> { 6, 2, 5, 1, 4, 3 }));
    ExpectConsistentLinks(cut);
}

TEST_F(PileTest, AddFirstPutsAnyPieceOnTop)
{
    cut.InsertBySize(PieceOfSize(1, 1, 1));
    // With an area of 2500 against 1, InsertBySize would have put this piece at the bottom.
    CPiece* big = cut.AddFirst(PieceOfSize(50, 50, 2));
    EXPECT_EQ(cut.Top(), big);
    EXPECT_EQ(ColoursTopDown(cut), (std::vector<uint16_t> { 2, 1 }));
    ExpectConsistentLinks(cut);
}

TEST_F(PileTest, UnlinkHandsTheRecordOverAndKeepsTheRestLinked)
{
    CPiece* a = cut.InsertBySize(PieceOfSize(1, 1, 1));
    CPiece* b = cut.InsertBySize(PieceOfSize(2, 2, 2));
    CPiece* c = cut.InsertBySize(PieceOfSize(3, 3, 3));
    CPiece* d = cut.InsertBySize(PieceOfSize(4, 4, 4));

    // The returned pointer now owns the record, so b stays valid for the comparison below.
    std::unique_ptr<CPiece> middle = cut.Unlink(b);
    EXPECT_EQ(middle.get(), b);
    EXPECT_EQ(ColoursTopDown(cut), (std::vector<uint16_t> { 1, 3, 4 }));
    ExpectConsistentLinks(cut);

    // Top and bottom each have the sentinel as a neighbour, so these two calls check that its
    // links are mended too. Only c is left, as both top and bottom.
    std::unique_ptr<CPiece> top = cut.Unlink(a);
    std::unique_ptr<CPiece> bottom = cut.Unlink(d);
    EXPECT_EQ(ColoursTopDown(cut), (std::vector<uint16_t> { 3 }));
    EXPECT_EQ(cut.Top(), c);
    EXPECT_EQ(cut.Bottom(), c);
    ExpectConsistentLinks(cut);

    // A record in hand goes back by size.
    cut.InsertBySize(std::move(bottom));
    // Area 4 goes above the 9 of colour 3, although this piece is inserted last. Colour 1 is still
    // held by top and so is missing from the result.
    cut.InsertBySize(std::move(middle));
    EXPECT_EQ(ColoursTopDown(cut), (std::vector<uint16_t> { 2, 3, 4 }));
    ExpectConsistentLinks(cut);
}

TEST_F(PileTest, RemoveAllEmptiesThePile)
{
    for (int i = 1; i <= 5; ++i)
        cut.InsertBySize(PieceOfSize(i, i, uint16_t(i)));
    cut.RemoveAll();
    EXPECT_TRUE(cut.IsEmpty());
    EXPECT_EQ(cut.Top(), cut.Sentinel());
    EXPECT_EQ(cut.Count(), 0);
}

TEST_F(PileTest, IteratorWalksBothWays)
{
    for (int i = 1; i <= 3; ++i)
        cut.InsertBySize(PieceOfSize(i, i, uint16_t(i)));
    std::vector<uint16_t> upward;
    // end() stands for no piece, so the iterator is decremented before it is read. The loop stops
    // once the topmost piece has been read.
    for (auto it = cut.end(); it != cut.begin();)
        upward.push_back((--it)->wColor);
    EXPECT_EQ(upward, (std::vector<uint16_t> { 3, 2, 1 }));
}

} // namespace
} // namespace qm
