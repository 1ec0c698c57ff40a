// The control's pour of big puzzles (lPourApartAbove): a cut of more pieces
// than the property says is poured apart on a table grown for it, the cut's
// own scatter stays for every other cut, and a save keeps the poured table.
#include "PuzzleFixture.h"

#include "diecut/DieImage.h"
#include "fixtures/TempFile.h"

#include <set>

namespace qm::test {
namespace {

using puzzle::CQvrPuzleCtrl;

struct PieceState {
    Rect rcDie;
    Point anchor;
    int angle;
    int faceUp;
    bool operator==(const PieceState&) const = default;
};

std::vector<PieceState> StatesOf(const CDieCut& pile)
{
    std::vector<PieceState> states;
    for (const CPiece& p : pile)
        states.push_back({ p.rcDie, p.ptAnchor, p.nAngle, p.bFaceUp });
    return states;
}

// 15 x 10 jigsaw pieces of 40 x 40 pixels on a plain table half as large
// again, every side at random.
constexpr int kPieces = 150;

class Pour : public PuzzleFixture {
protected:
    void SetUp() override
    {
        PuzzlePictures p;
        p.die = JigsawDie(600, 400, 15, 10, 3);
        p.front = Gradient(600, 400, 5);
        p.back = Gradient(600, 400, 9);
        p.table = Gradient(1000, 700, 1);
        UseLibrary(p);
        control->setProperty("lScatterRightSideUp", 0);
        control->setProperty("lShowBoxTop", 0);
        control->setProperty("lTableColor", 0x2108);
        control->setProperty("lTableX", 900);
        control->setProperty("lTableY", 600);
    }
    void StartPouringAbove(int pieces)
    {
        control->SetRandom(MakeSeededDieRandom(1));
        control->setProperty("lPourApartAbove", pieces);
        Start();
        ASSERT_TRUE(control->IsLoaded());
        ASSERT_EQ(control->property("lOriginalNumberOfPieces").toInt(), kPieces);
    }
    // The cut's own scatter of the control's die on the table it was given,
    // with the same random numbers.
    std::vector<PieceState> DesignScatter()
    {
        const DibRecord& loaded = control->Die();
        const auto* header = static_cast<const BitmapInfoHeader*>(loaded.pInfo);
        DieImage die(header->biWidth, header->biHeight);
        std::copy_n(static_cast<const uint16_t*>(loaded.pBits), die.Elements().size(), die.Elements().begin());
        CDieCut cut(die.Dib(), 0, 0, nullptr, 0, 900, 600, (900 - 600) / 2, (600 - 400) / 2, MakeSeededDieRandom(1));
        return StatesOf(cut);
    }
    int Prop(const char* name) { return control->property(name).toInt(); }
    std::pair<int, int> SceneSize()
    {
        const auto* header = static_cast<const BitmapInfoHeader*>(control->Scene().pInfo);
        return header ? std::make_pair(int(header->biWidth), int(header->biHeight)) : std::make_pair(0, 0);
    }
};

struct ThresholdCase {
    int pourAbove;
    bool pours;
};

class PourThreshold : public Pour, public ::testing::WithParamInterface<ThresholdCase> {};

// Up to the threshold (and with 0) the cut's own scatter stays exactly; above
// it only the anchors change, and the table may grow.
TEST_P(PourThreshold, OnlyCutsAboveTheThresholdArePouredApart)
{
    const ThresholdCase t = GetParam();
    StartPouringAbove(t.pourAbove);
    const std::vector<PieceState> now = StatesOf(Pile());
    const std::vector<PieceState> design = DesignScatter();
    ASSERT_EQ(now.size(), design.size());
    if (!t.pours) {
        EXPECT_EQ(now, design);
        EXPECT_EQ(Prop("lTableX"), 900);
        EXPECT_EQ(Prop("lTableY"), 600);
        return;
    }
    int moved = 0;
    for (size_t i = 0; i < now.size(); ++i) {
        EXPECT_EQ(now[i].angle, design[i].angle);
        EXPECT_EQ(now[i].faceUp, design[i].faceUp);
        moved += now[i].anchor == design[i].anchor ? 0 : 1;
    }
    EXPECT_GT(moved, kPieces / 2);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, PourThreshold,
                         ::testing::Values(ThresholdCase { 0, false }, ThresholdCase { -5, false },
                                           ThresholdCase { kPieces, false }, ThresholdCase { kPieces - 1, true },
                                           ThresholdCase { 100, true }));

// The pieces as drawn into the scene lie apart, on the table the control
// grew for them (the scene and the table property follow), and none covers
// the place of the picture.
TEST_F(Pour, PouredPiecesLieApartOnTheGrownTable)
{
    StartPouringAbove(100);
    const int width = Prop("lTableX"), height = Prop("lTableY");
    EXPECT_GT(int64_t(width) * height, int64_t(900) * 600);
    ASSERT_FALSE(site.sizeRequests.empty());
    EXPECT_EQ(site.sizeRequests.back(), std::make_pair(width, height));
    EXPECT_EQ(SceneSize(), std::make_pair(width, height));
    const Point home = control->HomeOffset();
    EXPECT_EQ(home, (Point { (width - 600) / 2, (height - 400) / 2 }));
    const Rect homeArea { home.x, home.y, home.x + 600, home.y + 400 };
    std::vector<Rect> drawn;
    for (const CPiece& p : Pile()) {
        EXPECT_TRUE(p.rcTable.left >= 0 && p.rcTable.top >= 0 && p.rcTable.right <= width
                    && p.rcTable.bottom <= height);
        EXPECT_TRUE(p.rcTable.Intersected(homeArea).IsEmpty());
        for (const Rect& other : drawn)
            EXPECT_TRUE(p.rcTable.Intersected(other).IsEmpty());
        drawn.push_back(p.rcTable);
    }
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));
}

// An album picture as the table keeps its size; the pour uses what room
// there is.
TEST_F(Pour, AnAlbumTableIsNotGrown)
{
    control->setProperty("lTablePictureIndex", 1); // the library's 1000 x 700 table
    StartPouringAbove(100);
    EXPECT_EQ(SceneSize(), std::make_pair(1000, 700));
    EXPECT_EQ(Prop("lTableX"), 900); // the property is the size of a plain table only
}

// A save of a poured puzzle restores the same pieces on the same table.
TEST_F(Pour, ARestoreGivesBackThePouredTable)
{
    StartPouringAbove(100);
    const std::vector<PieceState> poured = StatesOf(Pile());
    TempFile file;
    control->setProperty("sSaveFileName", QString::fromStdString(file.Path()));
    ASSERT_EQ(Prop("lSaveRc"), 0);

    FakeSite freshSite;
    CQvrPuzleCtrl fresh;
    fresh.SetSite(&freshSite);
    host->GiveTo(fresh);
    fresh.setProperty("sRestoreFileName", QString::fromStdString(file.Path()));
    ASSERT_EQ(fresh.property("lRestoreRc").toInt(), 0);
    EXPECT_EQ(fresh.property("lTableX").toInt(), Prop("lTableX"));
    EXPECT_EQ(fresh.property("lTableY").toInt(), Prop("lTableY"));
    std::vector<PieceState> restored = StatesOf(*fresh.DieCut());
    std::vector<PieceState> expected = poured;
    const auto byDieRect = [](const PieceState& a, const PieceState& b) {
        return std::tie(a.rcDie.left, a.rcDie.top) < std::tie(b.rcDie.left, b.rcDie.top);
    };
    std::sort(restored.begin(), restored.end(), byDieRect);
    std::sort(expected.begin(), expected.end(), byDieRect);
    EXPECT_EQ(restored, expected);
}

} // namespace
} // namespace qm::test
