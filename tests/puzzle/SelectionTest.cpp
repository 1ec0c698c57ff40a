// Many pieces at once: the selection gestures beside the hand's own,
// carrying and turning the selection together, arranging and gathering,
// and the selection's outline.
#include "PlayFixture.h"

#include <algorithm>
#include <map>
#include <set>

namespace qm::test {
namespace {

using puzzle::CQvrPuzleCtrl;

// Pieces of 79 x 59 die pixels (80 x 60 on the table at angle 0). A and B
// are neighbours in the picture; C lies under A.
const Rect kA { 0, 0, 79, 59 };
const Rect kB { 79, 0, 158, 59 };
const Rect kC { 0, 59, 79, 118 };
const Rect kD { 79, 59, 158, 118 };

constexpr int16_t kCtrl = kShiftControl;

class Selection : public PlayFixture {
protected:
    void SetUp() override
    {
        StartWith(240, 120, { kA, kB, kC, kD }, 700, 500);
        site.visible = { 0, 0, 500, 400 }; // smaller than the table: the empty table pans
        Paint();
        // Spread out, away from their joined places.
        Place(PieceWith(kA), { 100, 100 }, 0);
        Place(PieceWith(kB), { 400, 60 }, 30);
        Place(PieceWith(kC), { 380, 260 }, 0, false);
        Place(PieceWith(kD), { 120, 300 }, 0);
    }
    Point CentreOfPiece(const Rect& die) { return CentreOf(PieceWith(die)->rcTable); }
    bool Selected(const Rect& die) { return control->IsSelected(*PieceWith(die)); }
    void CtrlClick(Point v)
    {
        control->OnLButtonDown(kMouseLeft | kMouseControl, v);
        control->OnLButtonUp(kMouseControl, v);
    }
    void ExpectSceneIsThePile() { EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context())); }
};

// --- The gestures, with and without Shift or Ctrl -------------------------------

enum class Gesture { ClickPiece, DragPiece, DragTable, DoubleClickPiece, RightClickPiece };

struct GestureCase {
    const char* name;
    uint32_t keys; // kMouseShift, kMouseControl or none
    Gesture gesture;
    bool selectsA; // A is selected afterwards
    bool movesA;   // A's anchor changed
    bool turnsA;   // A lies face down afterwards
    bool pans;     // the view scrolled
};

class Gestures : public Selection, public ::testing::WithParamInterface<GestureCase> {};

TEST_P(Gestures, ModifiersSelectAndPlainGesturesKeepTheirMeaning)
{
    const GestureCase t = GetParam();
    const Point a = CentreOfPiece(kA);
    const Point anchorBefore = PieceWith(kA)->ptAnchor;
    const auto down = [&](Point v) { control->OnLButtonDown(kMouseLeft | t.keys, v); };
    const auto move = [&](Point v) { control->OnMouseMove(kMouseLeft | t.keys, v); };
    const auto up = [&](Point v) { control->OnLButtonUp(t.keys, v); };
    switch (t.gesture) {
    case Gesture::ClickPiece:
        down(a);
        up(a);
        break;
    case Gesture::DragPiece:
        down(a);
        move({ a.x + 20, a.y + 10 });
        move({ a.x + 40, a.y + 20 });
        up({ a.x + 40, a.y + 20 });
        break;
    case Gesture::DragTable: // from the empty table up and left across A
        down({ 230, 200 });
        move({ 150, 150 });
        move({ 60, 80 });
        up({ 60, 80 });
        break;
    case Gesture::DoubleClickPiece:
        down(a);
        up(a);
        control->OnLButtonDblClk(kMouseLeft | t.keys, a);
        up(a);
        break;
    case Gesture::RightClickPiece:
        control->OnRButtonDown(kMouseRight | t.keys, a);
        control->OnRButtonUp(t.keys, a);
        break;
    }
    CPiece* pieceA = PieceWith(kA);
    EXPECT_EQ(control->IsSelected(*pieceA), t.selectsA);
    EXPECT_EQ(pieceA->ptAnchor != anchorBefore, t.movesA);
    EXPECT_EQ(pieceA->bFaceUp == 0, t.turnsA);
    EXPECT_EQ(control->ScrollPosition() != (Point { 0, 0 }), t.pans);
    EXPECT_EQ(Pieces(), 4);
    EXPECT_FALSE(control->IsButtonDown());
    EXPECT_EQ(site.captures, 0);
    ExpectSceneIsThePile();
}

INSTANTIATE_TEST_SUITE_P(
    Selection, Gestures,
    ::testing::Values(
        // name, keys held, gesture, then whether A is selected, moved, turned over, and the view panned
        GestureCase { "Click", 0, Gesture::ClickPiece, false, false, false, false },
        GestureCase { "Drag", 0, Gesture::DragPiece, false, true, false, false },
        GestureCase { "DragTable", 0, Gesture::DragTable, false, false, false, true },
        GestureCase { "DoubleClick", 0, Gesture::DoubleClickPiece, false, false, true, false },
        GestureCase { "RightClick", 0, Gesture::RightClickPiece, false, false, true, false },
        GestureCase { "CtrlClick", kMouseControl, Gesture::ClickPiece, true, false, false, false },
        GestureCase { "CtrlDrag", kMouseControl, Gesture::DragPiece, true, false, false, false },
        GestureCase { "CtrlDragTable", kMouseControl, Gesture::DragTable, false, false, false, false },
        GestureCase { "CtrlDoubleClick", kMouseControl, Gesture::DoubleClickPiece, true, false, false, false },
        GestureCase { "CtrlRightClick", kMouseControl, Gesture::RightClickPiece, false, false, true, false },
        GestureCase { "ShiftClick", kMouseShift, Gesture::ClickPiece, true, false, false, false },
        GestureCase { "ShiftDrag", kMouseShift, Gesture::DragPiece, true, false, false, false },
        GestureCase { "ShiftDragTable", kMouseShift, Gesture::DragTable, true, false, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Selection, ShiftDragSelectsTheLoosePiecesWhoseMiddleIsInTheRectangle)
{
    // A's middle (140, 130) and D's (160, 330) are inside; B and C are not.
    control->OnLButtonDown(kMouseLeft | kMouseShift, { 50, 50 });
    control->OnMouseMove(kMouseLeft | kMouseShift, { 200, 200 });
    ASSERT_TRUE(control->SelectionBand().has_value());
    EXPECT_EQ(*control->SelectionBand(), (Rect { 50, 50, 201, 201 }));
    control->OnMouseMove(kMouseLeft | kMouseShift, { 250, 350 });
    control->OnLButtonUp(kMouseShift, { 250, 350 });
    EXPECT_FALSE(control->SelectionBand().has_value());
    EXPECT_TRUE(Selected(kA));
    EXPECT_TRUE(Selected(kD));
    EXPECT_FALSE(Selected(kB));
    EXPECT_FALSE(Selected(kC));
}

TEST_F(Selection, CtrlClickAddsAndRemovesKeysSelectAllAndClear)
{
    CtrlClick(CentreOfPiece(kB));
    CtrlClick(CentreOfPiece(kC));
    EXPECT_TRUE(Selected(kB));
    EXPECT_TRUE(Selected(kC));
    CtrlClick(CentreOfPiece(kB));
    EXPECT_FALSE(Selected(kB));

    EXPECT_TRUE(control->OnKeyDown('A', kCtrl));
    EXPECT_EQ(control->SelectedRecords().size(), 4u);
    EXPECT_TRUE(control->OnKeyDown(0x1B, 0));
    EXPECT_TRUE(control->SelectedRecords().empty());
    EXPECT_FALSE(control->OnKeyDown('A', 0)); // a plain A is not the control's
}

TEST_F(Selection, EscapeEndsASelectionRectangleWithoutSelecting)
{
    control->OnLButtonDown(kMouseLeft | kMouseShift, { 50, 50 });
    control->OnMouseMove(kMouseLeft | kMouseShift, { 400, 400 });
    EXPECT_TRUE(control->OnKeyDown(0x1B, 0));
    EXPECT_FALSE(control->SelectionBand().has_value());
    EXPECT_EQ(site.captures, 0);
    control->OnLButtonUp(0, { 400, 400 });
    EXPECT_TRUE(control->SelectedRecords().empty());
}

TEST_F(Selection, APieceAtItsHomeIsNotLooseButCanBeClickedIn)
{
    // The home offset is (230, 190): D's home anchor is (309, 249).
    Place(PieceWith(kD), { 309, 249 }, 0);
    EXPECT_TRUE(control->OnKeyDown('A', kCtrl));
    EXPECT_EQ(control->SelectedRecords().size(), 3u);
    EXPECT_FALSE(Selected(kD));
    control->setProperty("lArrangePieces", puzzle::kGatherFaceUpPieces);
    EXPECT_EQ(PieceWith(kD)->ptAnchor, (Point { 309, 249 }));
    EXPECT_FALSE(Selected(kD));
    CtrlClick(CentreOfPiece(kD));
    EXPECT_TRUE(Selected(kD));
}

TEST_F(Selection, ArrangingWaitsWhileAPieceIsInHand)
{
    EXPECT_TRUE(control->OnKeyDown('A', kCtrl));
    const auto anchorB = PieceWith(kB)->ptAnchor;
    const Point a = CentreOfPiece(kA);
    Down(a);
    control->setProperty("lArrangePieces", puzzle::kArrangeSelected);
    control->setProperty("lArrangePieces", puzzle::kGatherEdgePieces);
    Up(a); // B was carried, not moved
    EXPECT_EQ(PieceWith(kB)->ptAnchor, anchorB);
    ExpectSceneIsThePile();
}

// --- Carrying and turning the selection ----------------------------------------------

TEST_F(Selection, DraggingASelectedPieceCarriesTheOthersKeepingTheirPlaces)
{
    for (const Rect& die : { kA, kB, kC })
        control->SetSelected(*PieceWith(die), true);
    std::map<uint16_t, Point> before;
    for (const CPiece& p : Pile())
        before[p.wColor] = p.ptAnchor;
    const int anglesB = PieceWith(kB)->nAngle;

    const Point a = CentreOfPiece(kA);
    Down(a);
    EXPECT_EQ(control->CarriedCount(), 2u);
    EXPECT_EQ(Pieces(), 4); // carried records still count
    Move({ a.x + 30, a.y + 5 });
    Move({ a.x + 70, a.y + 25 });
    Up({ a.x + 70, a.y + 25 });
    EXPECT_EQ(control->CarriedCount(), 0u);

    for (const CPiece& p : Pile()) {
        const Point was = before[p.wColor];
        const bool carried = control->IsSelected(p);
        const Point expected = carried ? Point { was.x + 70, was.y + 25 } : was;
        EXPECT_EQ(p.ptAnchor, expected) << "colour " << p.wColor;
    }
    EXPECT_EQ(PieceWith(kB)->nAngle, anglesB);
    EXPECT_EQ(control->SelectedRecords().size(), 3u);
    EXPECT_EQ(Pieces(), 4);
    ExpectSceneIsThePile();
}

TEST_F(Selection, DraggingAnUnselectedPieceMovesItAlone)
{
    control->SetSelected(*PieceWith(kB), true);
    control->SetSelected(*PieceWith(kC), true);
    const Point b = PieceWith(kB)->ptAnchor;
    Drag(CentreOfPiece(kA), { CentreOfPiece(kA).x + 50, CentreOfPiece(kA).y });
    EXPECT_EQ(PieceWith(kA)->ptAnchor, (Point { 150, 100 }));
    EXPECT_EQ(PieceWith(kB)->ptAnchor, b);
}

TEST_F(Selection, EachCarriedPieceJoinsByTheUsualRules)
{
    // D carries A to its place beside B (B turned upright first).
    Place(PieceWith(kB), { 400, 60 }, 0);
    control->SetSelected(*PieceWith(kA), true);
    control->SetSelected(*PieceWith(kD), true);
    const Point d = CentreOfPiece(kD);
    // A joined to B lies at B's anchor - (79, 0) = (321, 60): A moves by (221, -40).
    Drag(d, { d.x + 221, d.y - 40 });
    EXPECT_EQ(Pieces(), 3);
    EXPECT_EQ(Prop("lNumberOfPlayerSnicks"), 1);
    EXPECT_EQ(PieceWith(kA), PieceWith(kB));
    ExpectSceneIsThePile();
}

TEST_F(Selection, TurningASelectedPieceOverTurnsTheWholeSelection)
{
    control->SetSelected(*PieceWith(kA), true);
    control->SetSelected(*PieceWith(kC), true); // face down
    std::map<uint16_t, Point> anchors;
    for (const CPiece& p : Pile())
        anchors[p.wColor] = p.ptAnchor;

    RightClick(CentreOfPiece(kA));
    EXPECT_EQ(PieceWith(kA)->bFaceUp, 0);
    EXPECT_EQ(PieceWith(kC)->bFaceUp, 1);
    EXPECT_EQ(PieceWith(kB)->bFaceUp, 1);
    EXPECT_EQ(PieceWith(kD)->bFaceUp, 1);
    for (const CPiece& p : Pile())
        EXPECT_EQ(p.ptAnchor, anchors[p.wColor]);
    EXPECT_EQ(site.sounds.size(), 1u);

    DoubleClick(CentreOfPiece(kC)); // the click carries nothing away; the double click turns both back
    EXPECT_EQ(PieceWith(kA)->bFaceUp, 1);
    EXPECT_EQ(PieceWith(kC)->bFaceUp, 0);
    ExpectSceneIsThePile();

    RightClick(CentreOfPiece(kB)); // unselected: alone
    EXPECT_EQ(PieceWith(kB)->bFaceUp, 0);
    EXPECT_EQ(PieceWith(kA)->bFaceUp, 1);
}

// --- Arranging and gathering --------------------------------------------------------

struct Placed {
    uint16_t colour;
    Point anchor;
    int angle;
    int faceUp;
    Rect box;
};

std::map<uint16_t, Placed> Snapshot(const CDieCut& pile)
{
    std::map<uint16_t, Placed> all;
    for (const CPiece& p : pile)
        all[p.wColor] = { p.wColor, p.ptAnchor, p.nAngle, p.bFaceUp, p.rcTable };
    return all;
}

// The moved records keep angle and side, lie inside the table and do not
// overlap one another; the others did not move.
void ExpectArranged(const CQvrPuzleCtrl& control, const std::map<uint16_t, Placed>& before,
                    const std::set<uint16_t>& moved)
{
    const Rect table { 0, 0, 700, 500 };
    std::vector<Rect> boxes;
    for (const CPiece& p : *control.DieCut()) {
        const Placed& was = before.at(p.wColor);
        EXPECT_EQ(p.nAngle, was.angle) << p.wColor;
        EXPECT_EQ(p.bFaceUp, was.faceUp) << p.wColor;
        if (!moved.contains(p.wColor)) {
            EXPECT_EQ(p.ptAnchor, was.anchor) << p.wColor;
            continue;
        }
        EXPECT_EQ(p.rcTable.Intersected(table), p.rcTable) << "outside the table: " << p.wColor;
        // The box moved with the anchor: the piece was only moved.
        EXPECT_EQ(p.rcTable.left - was.box.left, p.ptAnchor.x - was.anchor.x);
        EXPECT_EQ(p.rcTable.top - was.box.top, p.ptAnchor.y - was.anchor.y);
        for (const Rect& other : boxes)
            EXPECT_TRUE(p.rcTable.Intersected(other).IsEmpty()) << "overlap: " << p.wColor;
        boxes.push_back(p.rcTable);
    }
}

TEST_F(Selection, ArrangeSelectedPacksThemRoundThePointer)
{
    for (const Rect& die : { kA, kB, kC })
        control->SetSelected(*PieceWith(die), true);
    const auto before = Snapshot(Pile());
    Move({ 300, 200 });
    control->setProperty("lArrangePieces", puzzle::kArrangeSelected);

    std::set<uint16_t> moved;
    Rect grid;
    for (const CPiece* p : control->SelectedRecords()) {
        moved.insert(p->wColor);
        grid = grid.United(p->rcTable);
    }
    ASSERT_EQ(moved.size(), 3u);
    ExpectArranged(*control, before, moved);
    EXPECT_LE(std::abs(CentreOf(grid).x - 300), 60);
    EXPECT_LE(std::abs(CentreOf(grid).y - 200), 60);
    EXPECT_EQ(Pieces(), 4);
    ExpectSceneIsThePile();
}

TEST_F(Selection, ArrangingNearTheCornerKeepsEveryPieceOnTheTable)
{
    EXPECT_TRUE(control->OnKeyDown('A', kCtrl));
    const auto before = Snapshot(Pile());
    Move({ 495, 395 });
    control->SetScrollPosition({ 200, 100 }); // the pointer is at the table's corner
    EXPECT_TRUE(control->OnKeyDown('R', 0));
    std::set<uint16_t> all;
    for (const auto& [colour, placed] : before)
        all.insert(colour);
    ExpectArranged(*control, before, all);
    ExpectSceneIsThePile();
}

// A 3 x 3 grid: every piece but the middle one has a straight side.
class Gathering : public PlayFixture {
protected:
    void SetUp() override
    {
        PuzzlePictures p;
        p.die = GridDie(3, 3, 50, 40);
        p.front = Gradient(150, 120, 5);
        p.back = Gradient(150, 120, 9);
        p.table = Gradient(700, 500, 1);
        UseLibrary(p);
        control->setProperty("lShowBoxTop", 0);
        Start();
        ASSERT_TRUE(control->IsLoaded());
        Paint();
        // Spread over the middle of the table, every other one face down.
        int i = 0;
        std::vector<CPiece*> records;
        for (CPiece& piece : Pile())
            records.push_back(&piece);
        for (CPiece* piece : records) {
            Place(piece, { 150 + (i % 3) * 150, 150 + (i / 3) * 90 }, i * 40 % 360, i % 2 == 0);
            ++i;
        }
    }
    void ExpectSceneIsThePile() { EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context())); }
};

struct GatherCase {
    const char* name;
    puzzle::ArrangeAction action;
    bool (*wanted)(const CPiece&);
    bool alongBottom;
};

class GatherKinds : public Gathering, public ::testing::WithParamInterface<GatherCase> {};

TEST_P(GatherKinds, GatheringSelectsThePiecesAndLaysThemAlongTheEdge)
{
    const GatherCase t = GetParam();
    control->SetSelected(*Pile().Top(), true); // replaced by the gathering
    const auto before = Snapshot(Pile());
    std::set<uint16_t> wanted;
    for (const CPiece& p : Pile())
        if (t.wanted(p))
            wanted.insert(p.wColor);
    ASSERT_FALSE(wanted.empty());

    control->setProperty("lArrangePieces", t.action);

    std::set<uint16_t> selected;
    for (const CPiece* p : control->SelectedRecords())
        selected.insert(p->wColor);
    EXPECT_EQ(selected, wanted);
    ExpectArranged(*control, before, wanted);
    for (const CPiece& p : Pile())
        if (wanted.contains(p.wColor)) {
            if (t.alongBottom)
                EXPECT_GE(p.rcTable.bottom, 500 - 120) << p.wColor;
            else
                EXPECT_LE(p.rcTable.top, 120) << p.wColor;
        }
    EXPECT_EQ(Pieces(), 9);
    EXPECT_EQ(Prop("lNumberOfPlayerSnicks") + Prop("lNumberOfComputerSnicks"), 0);
    ExpectSceneIsThePile();
}

INSTANTIATE_TEST_SUITE_P(Selection, GatherKinds,
                         ::testing::Values(GatherCase { "EdgePieces", puzzle::kGatherEdgePieces,
                                                        [](const CPiece& p) { return p.wColor != 5; }, false },
                                           GatherCase { "FaceDown", puzzle::kGatherFaceDownPieces,
                                                        [](const CPiece& p) { return p.bFaceUp == 0; }, true },
                                           GatherCase { "FaceUp", puzzle::kGatherFaceUpPieces,
                                                        [](const CPiece& p) { return p.bFaceUp != 0; }, false }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Gathering, AGroupWithAStraightSideCountsAsAnEdgePiece)
{
    // The middle piece joined to its upper neighbour makes a group with a
    // straight side.
    CPiece* middle = nullptr;
    CPiece* upper = nullptr;
    for (CPiece& p : Pile()) {
        if (p.wColor == 5)
            middle = &p;
        if (p.wColor == 2)
            upper = &p;
    }
    ASSERT_TRUE(middle && upper);
    Place(upper, { 300, 200 }, 0, true);
    control->LiftPiece(middle);
    middle->ptAnchor = { 300, 240 };
    middle->nAngle = 0;
    middle->bFaceUp = 1;
    control->MoveHeldImage();
    control->PutDownHeld();
    ASSERT_EQ(Pieces(), 8);
    const auto edges = control->ColoursWithStraightSides();
    for (const CPiece& p : Pile())
        EXPECT_TRUE(edges.test(p.wColor)) << p.wColor;
}

// --- The outline -----------------------------------------------------------------------

TEST_F(Selection, ASelectedPieceIsOutlinedInTheWindowNotInTheScene)
{
    const Rect box = PieceWith(kA)->rcTable;
    MemoryDeviceContext plain(500, 400);
    control->OnDraw(plain, site.visible, site.visible);
    const std::vector<uint8_t> scene = PixelBytes(control->Scene());

    control->SetSelected(*PieceWith(kA), true);
    MemoryDeviceContext marked(500, 400);
    control->OnDraw(marked, site.visible, site.visible);

    EXPECT_EQ(PixelBytes(control->Scene()), scene);
    int differentOnEdge = 0;
    for (int32_t x = box.left; x < box.right; ++x)
        for (int32_t y : { box.top, box.top + 1, box.bottom - 2, box.bottom - 1 })
            differentOnEdge += marked.PixelAt(x, y) != plain.PixelAt(x, y) ? 1 : 0;
    EXPECT_GT(differentOnEdge, box.Width() * 3); // both rings, nearly everywhere
    for (int32_t y = box.top + 2; y < box.bottom - 2; ++y)
        for (int32_t x = box.left + 2; x < box.right - 2; ++x)
            ASSERT_EQ(marked.PixelAt(x, y), plain.PixelAt(x, y)) << x << "," << y;
    EXPECT_EQ(marked.PixelAt(box.left, box.top) & 0xFFFFFF, 0x000000u);
    EXPECT_EQ(marked.PixelAt(box.left + 1, box.top + 1) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(Selection, ANewPuzzleStartsWithNothingSelected)
{
    EXPECT_TRUE(control->OnKeyDown('A', kCtrl));
    Start();
    EXPECT_TRUE(control->SelectedRecords().empty());
}

} // namespace
} // namespace qm::test
