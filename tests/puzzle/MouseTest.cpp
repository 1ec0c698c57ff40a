// The mouse on the table: the middle zone and the two drag modes, the pivot
// rules, keeping a piece on the table, panning, auto-scroll, hover cursors,
// turning over, fetching, a whole puzzle played by mouse, and what happens
// to mouse input and setters while the control is busy.
#include "PlayFixture.h"

#include <QObject>

#include <set>

namespace qm::test {
namespace {

using puzzle::CQvrPuzleCtrl;
using puzzle::kAutoScrollTimer;

// Pieces of 79 x 59 die pixels: drawn at angle 0 with their one-pixel rim
// their table rectangle is 80 x 60, so their size is 69 and their middle
// zone reaches 17 pixels from the centre.
const Rect kA { 0, 0, 79, 59 };
const Rect kB { 79, 0, 158, 59 };
const Rect kC { 0, 59, 79, 118 };

class Mouse : public PlayFixture {
protected:
    void SetUp() override
    {
        StartWith(240, 120, { kA, kB, kC }, 600, 400);
        // Spread out, away from their joined places.
        Place(PieceWith(kA), { 100, 100 }, 0);
        Place(PieceWith(kB), { 400, 60 }, 0);
        Place(PieceWith(kC), { 380, 260 }, 0);
        ASSERT_EQ(PieceWith(kA)->rcTable, (Rect { 100, 100, 180, 160 }));
    }
    Point CentreA() { return CentreOf(PieceWith(kA)->rcTable); } // (140, 130)
};

struct ZoneCase {
    int dx; // press this far right of the centre
    bool turns;
};

class MiddleZone : public Mouse, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(MiddleZone, PressInTheMiddleMovesElsewhereTurns)
{
    const ZoneCase t = GetParam();
    const Point press { CentreA().x + t.dx, CentreA().y };

    Move(press); // hovering first shows what a press will do
    EXPECT_EQ(control->CurrentCursor(), t.turns ? CursorRole::WillTurn : CursorRole::WillMove);

    Down(press);
    ASSERT_TRUE(control->IsHolding());
    EXPECT_EQ(control->IsTurnMode(), t.turns);
    EXPECT_EQ(control->CurrentCursor(), t.turns ? CursorRole::Turning : CursorRole::Moving);
    EXPECT_EQ(site.captures, 1);
    EXPECT_EQ(Pieces(), 3); // the piece in hand counts
    Up(press);
    EXPECT_EQ(site.captures, 0);
    EXPECT_FALSE(control->IsHolding());
}

INSTANTIATE_TEST_SUITE_P(Edge, MiddleZone,
                         ::testing::Values(ZoneCase { 0, false }, ZoneCase { 16, false }, ZoneCase { -16, false },
                                           ZoneCase { 17, true }, ZoneCase { -17, true }, ZoneCase { 30, true }));

TEST_F(Mouse, TurnGripPutsThePivotSixtyPixelsAwayTowardTheCentre)
{
    const Point press { CentreA().x + 20, CentreA().y };
    Down(press);
    ASSERT_TRUE(control->IsTurnMode());
    EXPECT_EQ(control->Pivot(), (Point { press.x - 60, press.y }));
}

TEST_F(Mouse, DraggingAwayFromThePivotMovesWithoutTurningAcrossTurns)
{
    const Point anchor = PieceWith(kA)->ptAnchor;
    const Point press { CentreA().x + 20, CentreA().y };
    Down(press);
    for (int i = 1; i <= 5; ++i)
        Move({ press.x + 10 * i, press.y });
    CPiece* held = control->Held();
    EXPECT_EQ(held->nAngle, 0);
    EXPECT_EQ(held->ptAnchor, (Point { anchor.x + 50, anchor.y }));
    EXPECT_EQ(control->Pivot(), (Point { press.x + 50 - 60, press.y }));

    Move({ press.x + 50, press.y - 40 }); // across the line: the piece swings
    EXPECT_NE(held->nAngle, 0);
    Up({ press.x + 50, press.y - 40 });
    EXPECT_EQ(control->LastTurned(), PieceWith(kA));
}

TEST_F(Mouse, RegrippingTheLastTurnedPieceUsesWhereItWasLetGo)
{
    // Let A go in turn mode at L after a straight drag (no turn).
    const Point press { CentreA().x + 25, CentreA().y };
    const Point release { press.x + 40, press.y };
    Drag(press, release, 4);
    ASSERT_EQ(PieceWith(kA)->nAngle, 0);
    const Point c = CentreA();

    // Far from L (65 pixels): the pivot is L itself.
    const Point far { c.x - 35, c.y + 25 };
    Down(far);
    ASSERT_TRUE(control->IsTurnMode());
    EXPECT_EQ(control->Pivot(), release);
    Up(far); // no move: let go in turn mode where it was gripped

    // Within 30 pixels of where it was let go: the pivot lies 60 pixels from
    // the grip (150, 135) towards the piece's centre (180, 130), rounded.
    ASSERT_EQ(CentreA(), (Point { 180, 130 }));
    const Point near { far.x + 5, far.y - 20 };
    ASSERT_EQ(near, (Point { 150, 135 }));
    Down(near);
    ASSERT_TRUE(control->IsTurnMode());
    EXPECT_EQ(control->Pivot(), (Point { 209, 125 }));
    Up(near);

    // A move-mode release forgets the last turned piece.
    Drag(CentreA(), { CentreA().x + 5, CentreA().y });
    EXPECT_EQ(control->LastTurned(), nullptr);
}

TEST_F(Mouse, PieceLetGoOffTheTableIsPulledBack)
{
    // Held at its centre and dragged so that its box's centre lies left of
    // the table: its box is 88 pixels wide from anchor - 1, centre anchor + 43.
    const Point c = CentreA();
    Drag(c, { -40, c.y });
    const CPiece* a = PieceWith(kA);
    EXPECT_EQ(a->ptAnchor.x + 43, 0);
    EXPECT_EQ(a->ptAnchor.y, 100);
}

TEST_F(Mouse, DraggingTheEmptyTablePansTheView)
{
    site.visible = { 0, 0, 200, 150 };
    Paint();
    Down({ 60, 40 });
    ASSERT_FALSE(control->IsHolding());
    Move({ 30, 40 });
    EXPECT_EQ(control->ScrollPosition(), (Point { 30, 0 }));
    EXPECT_EQ(control->CurrentCursor(), CursorRole::Scrolling);
    Move({ 30, 40 }); // the point pressed stays under the mouse: nothing more
    EXPECT_EQ(control->ScrollPosition(), (Point { 30, 0 }));
    Move({ -1000, -50 });
    EXPECT_EQ(control->ScrollPosition(), (Point { 400, 90 })); // never past scene - view
    Move({ 1000, 40 });
    EXPECT_EQ(control->ScrollPosition(), (Point { 0, 0 }));
    Up({ 1000, 40 });
    EXPECT_EQ(site.captures, 0);
}

TEST_F(Mouse, PieceHeldAtTheEdgeKeepsScrollingEvery50ms)
{
    site.visible = { 0, 0, 200, 150 };
    control->SetScrollPosition({ 100, 0 });
    Paint();
    const Point c = View(CentreA()); // (40, 130)
    Down(c);
    ASSERT_TRUE(control->IsHolding());
    ASSERT_FALSE(control->IsTurnMode());
    Move({ 10, c.y });
    EXPECT_EQ(control->ScrollPosition().x, 90);
    ASSERT_EQ(site.timers.count(kAutoScrollTimer), 1u);
    EXPECT_EQ(site.timers[kAutoScrollTimer], 50u);
    std::vector<int32_t> scrolls;
    for (int tick = 0; tick < 20 && site.timers.count(kAutoScrollTimer); ++tick) {
        control->OnTimer(kAutoScrollTimer);
        scrolls.push_back(control->ScrollPosition().x);
    }
    EXPECT_EQ(scrolls, (std::vector<int32_t> { 80, 70, 60, 50, 40, 30, 20, 10, 0, 0 }));
    EXPECT_EQ(site.timers.count(kAutoScrollTimer), 0u);
    // The piece went along with the mouse's table point, now 10.
    EXPECT_EQ(control->Held()->ptAnchor.x, 100 + 10 - 140);
    Up({ 10, c.y });
}

TEST_F(Mouse, HoverCursors)
{
    Move({ 560, 20 });
    EXPECT_EQ(control->CurrentCursor(), CursorRole::Idle); // all of the table in view
    site.visible = { 0, 0, 300, 200 };
    Paint();
    Move({ 290, 20 });
    EXPECT_EQ(control->CurrentCursor(), CursorRole::CanScroll);
    Move(CentreA());
    EXPECT_EQ(control->CurrentCursor(), CursorRole::WillMove);
    EXPECT_EQ(site.cursors.back(), CursorRole::WillMove);
    EXPECT_TRUE(control->OnSetCursor(true));
    EXPECT_EQ(site.cursors.back(), CursorRole::WillMove);
    EXPECT_TRUE(control->OnSetCursor(false));
    EXPECT_EQ(site.cursors.back(), CursorRole::Idle);
}

struct TurnOverCase {
    const char* title;
    int soundOn;
    bool doubleClick;
};

class TurnOver : public Mouse, public ::testing::WithParamInterface<TurnOverCase> {};

TEST_P(TurnOver, TurnsThePieceOverInPlace)
{
    const TurnOverCase t = GetParam();
    control->setProperty("lSoundOn", t.soundOn);
    site.sounds.clear();
    const Point anchor = PieceWith(kA)->ptAnchor;
    if (t.doubleClick)
        DoubleClick(CentreA());
    else
        RightClick(CentreA());
    const CPiece* a = PieceWith(kA);
    EXPECT_EQ(a->bFaceUp, 0);
    EXPECT_EQ(a->ptAnchor, anchor);
    EXPECT_EQ(a->nAngle, 0);
    const std::vector<SoundPlayed> expected =
        t.soundOn ? std::vector<SoundPlayed> { { 205, kSoundResource | kSoundAsync } } : std::vector<SoundPlayed> {};
    EXPECT_EQ(site.sounds, expected);
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));
}

INSTANTIATE_TEST_SUITE_P(Ways, TurnOver,
                         ::testing::Values(TurnOverCase { "RightClick", 1, false },
                                           TurnOverCase { "RightClickSilent", 0, false },
                                           TurnOverCase { "DoubleClick", 1, true }),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(Mouse, DoubleClicksOnTheEmptyTableFetchEveryPieceOnceThenStartAgain)
{
    const Point target { 250, 250 };
    std::vector<uint16_t> fetched;
    for (int click = 1; click <= 3; ++click) {
        const CPiece* due = nullptr;
        for (const CPiece& p : Pile())
            if (!p.bFetched) {
                due = &p;
                break;
            }
        ASSERT_NE(due, nullptr);
        const uint16_t colour = due->wColor;
        DoubleClick(target);
        const CPiece* moved = nullptr;
        for (const CPiece& p : Pile())
            if (p.wColor == colour)
                moved = &p;
        ASSERT_NE(moved, nullptr);
        const Point c = CentreOf(moved->rcTable);
        EXPECT_LE(std::abs(c.x - target.x), 2) << "click " << click;
        EXPECT_LE(std::abs(c.y - target.y), 2) << "click " << click;
        EXPECT_EQ(moved->bFetched, 1);
        fetched.push_back(colour);
        // Move it out of the way for the next one.
        Drag(CentreOf(moved->rcTable), { 100 + 150 * click, 40 });
        EXPECT_EQ(control->CurrentCursor(), CursorRole::WillMove);
    }
    EXPECT_EQ(std::set<uint16_t>(fetched.begin(), fetched.end()).size(), 3u);
    // Every piece was fetched: the marks are cleared and the top one comes.
    const uint16_t top = Pile().Top()->wColor;
    DoubleClick(target);
    int marked = 0;
    for (const CPiece& p : Pile()) {
        marked += p.bFetched;
        if (p.bFetched) {
            EXPECT_EQ(p.wColor, top);
        }
    }
    EXPECT_EQ(marked, 1);
    EXPECT_EQ(Prop("lNumberOfComputerSnicks"), 0);
    EXPECT_EQ(site.captures, 0);
}

TEST_F(Mouse, InputDuringAStartUpDoesNothing)
{
    int tried = 0;
    site.onDispatch = [&] {
        ++tried;
        control->OnLButtonDown(kMouseLeft, { 140, 130 });
        control->OnRButtonUp(0, { 140, 130 });
        control->OnLButtonDblClk(kMouseLeft, { 500, 300 });
    };
    site.messages.clear();
    Start();
    EXPECT_GT(tried, 0);
    EXPECT_EQ(site.captures, 0);
    EXPECT_FALSE(control->IsHolding());
    EXPECT_TRUE(site.messages.empty()); // dropped silently
}

// The frame never answers a hit, so a fetch that comes to it marks it and
// moves nothing; the next one goes on with the next record.
class FrameFetch : public PlayFixture {};

TEST_F(FrameFetch, FetchingTheFrameMarksItAndMovesNothing)
{
    PuzzlePictures p;
    // The frame strip is the smallest record, so it is on top and due first.
    p.die = RectDie(120, 60, { { 0, 0, 120, 6 }, { 10, 10, 50, 50 }, { 60, 10, 100, 50 } }, { 0x7fff, 1, 2 });
    p.front = Gradient(120, 60, 5);
    p.back = Gradient(120, 60, 9);
    p.table = Gradient(400, 300, 1);
    UseLibrary(p);
    control->setProperty("lShowBoxTop", 0);
    Start();
    Paint();
    ASSERT_EQ(Pieces(), 3);
    ASSERT_EQ(Pile().Top()->wColor, 0x7fff);
    const auto places = [&] {
        std::multiset<std::pair<int, int>> all;
        for (const CPiece& piece : Pile())
            all.emplace(piece.ptAnchor.x, piece.ptAnchor.y);
        return all;
    };
    const auto before = places();
    const Point target { 200, 260 };
    DoubleClick(target);
    EXPECT_EQ(Pile().Top()->wColor, 0x7fff);
    EXPECT_EQ(Pile().Top()->bFetched, 1);
    EXPECT_EQ(places(), before);

    DoubleClick(target);
    int fetched = 0;
    for (const CPiece& piece : Pile()) {
        fetched += piece.bFetched;
        if (piece.bFetched && piece.wColor != 0x7fff) {
            EXPECT_LE(std::abs(CentreOf(piece.rcTable).x - target.x), 2);
            EXPECT_LE(std::abs(CentreOf(piece.rcTable).y - target.y), 2);
        }
    }
    EXPECT_EQ(fetched, 2);
}

// ---------------------------------------------------------------------------
// A whole puzzle played with the mouse.

const Rect kCells[] = { { 0, 0, 40, 30 }, { 40, 0, 80, 30 }, { 0, 30, 40, 60 }, { 40, 30, 80, 60 } };

class WholePuzzle : public PlayFixture {
protected:
    void SetUp() override
    {
        StartWith(80, 60, { std::begin(kCells), std::end(kCells) }, 400, 300);
        Place(PieceWith(kCells[0]), { 60, 60 }, 0);
        Place(PieceWith(kCells[1]), { 250, 40 }, 30);
        Place(PieceWith(kCells[2]), { 120, 200 }, 0, false);
        Place(PieceWith(kCells[3]), { 300, 200 }, 300);
        QObject::connect(control.get(), &CQvrPuzleCtrl::LookingAtCompletedSide,
                         [this](bool top) { completed.push_back(top); });
    }

    // Swings the piece back to about 0 degrees in turn mode: the mouse moves
    // across the line to the pivot, a little at a time.
    void Straighten(const Rect& cell)
    {
        const Point grip = FarGrip(Pile(), *PieceWith(cell));
        Down(grip);
        ASSERT_TRUE(control->IsHolding());
        ASSERT_TRUE(control->IsTurnMode());
        double mx = grip.x, my = grip.y;
        for (int step = 0; step < 600 && std::abs(SignedAngle(control->Held()->nAngle)) > 2; ++step) {
            StepTowardsUpright(mx, my, control->Pivot(), control->Held()->nAngle);
            Move({ int32_t(std::lround(mx)), int32_t(std::lround(my)) });
        }
        const Point last { int32_t(std::lround(mx)), int32_t(std::lround(my)) };
        Up(last);
        ASSERT_LE(std::abs(SignedAngle(PieceWith(cell)->nAngle)), 2);
    }

    // Drags the piece in move mode to its place beside the group of the
    // first cell, which lies within 2 degrees of 0.
    void PutBesideTheGroup(const Rect& cell)
    {
        const CPiece* group = PieceWith(kCells[0]);
        const Point target { group->ptAnchor.x + cell.left - group->rcDie.left,
                             group->ptAnchor.y + cell.top - group->rcDie.top };
        const CPiece* piece = PieceWith(cell);
        const Point grab = CentreOf(piece->rcTable);
        const Point to { grab.x + target.x - piece->ptAnchor.x, grab.y + target.y - piece->ptAnchor.y };
        Down(grab);
        ASSERT_FALSE(control->IsTurnMode());
        for (int i = 1; i <= 6; ++i)
            Move({ grab.x + (to.x - grab.x) * i / 6, grab.y + (to.y - grab.y) * i / 6 });
        const int before = Pieces();
        EXPECT_EQ(control->Held(), piece);
        Up(to);
        EXPECT_LT(Pieces(), before) << "no join beside the group at " << target.x << "," << target.y << " angle "
                                    << piece->nAngle << " anchor " << piece->ptAnchor.x << "," << piece->ptAnchor.y
                                    << " face " << piece->bFaceUp;
    }

    std::vector<bool> completed;
};

TEST_F(WholePuzzle, PlayedToTheEndWithTheMouse)
{
    RightClick(CentreOf(PieceWith(kCells[2])->rcTable)); // turn over the face-down piece
    ASSERT_EQ(PieceWith(kCells[2])->bFaceUp, 1);
    DoubleClick({ 200, 150 }); // fetch a piece into the middle
    EXPECT_EQ(Pieces(), 4);

    if (PieceWith(kCells[0])->nAngle != 0)
        Straighten(kCells[0]); // the fetch swung it
    for (const Rect& cell : { kCells[1], kCells[2], kCells[3] }) {
        if (PieceWith(cell) == PieceWith(kCells[0]))
            continue; // already joined
        Straighten(cell);
        PutBesideTheGroup(cell);
    }
    EXPECT_EQ(Pieces(), 1);
    EXPECT_EQ(completed, (std::vector<bool> { true }));
    EXPECT_EQ(Prop("lOriginalNumberOfPieces"), 4);
    EXPECT_EQ(Prop("lNumberOfPlayerSnicks") + Prop("lNumberOfComputerSnicks"), 3);
    EXPECT_EQ(Prop("lNumberOfPlayerSnicks"), 3);
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));

    // Turning the finished puzzle over reports the other side.
    RightClick(CentreOf(Pile().Top()->rcTable));
    EXPECT_EQ(completed, (std::vector<bool> { true, false }));
}

// Handlers of the host run inside a mouse handler: the setters that start
// an operation are refused with their box, mouse input and assisted play
// are dropped silently, and an idle call-back waits for the end.
TEST_F(WholePuzzle, HandlersInsideAMouseHandlerMeetTheBusyControl)
{
    // Join everything but the last piece without events.
    for (const Rect& cell : { kCells[1], kCells[3] }) {
        CPiece* piece = PieceWith(cell);
        const CPiece* group = PieceWith(kCells[0]);
        control->LiftPiece(piece);
        piece->nAngle = 0;
        piece->ptAnchor = { group->ptAnchor.x + cell.left - group->rcDie.left,
                            group->ptAnchor.y + cell.top - group->rcDie.top };
        control->MoveHeldImage();
        control->PutDownHeld();
    }
    ASSERT_EQ(Pieces(), 2);
    RightClick(CentreOf(PieceWith(kCells[2])->rcTable));
    completed.clear();

    std::vector<std::string> events;
    QObject::connect(control.get(), &CQvrPuzleCtrl::PuzzleIdle,
                     [&](const QString& text) { events.push_back("idle " + text.toStdString()); });
    QObject::connect(control.get(), &CQvrPuzleCtrl::LookingAtCompletedSide, [&](bool) {
        events.push_back("completed");
        control->setProperty("lStartUp", 1);
        control->setProperty("sSaveFileName", "/tmp/never-written.sav");
        control->OnLButtonDown(kMouseLeft, { 10, 10 });
        control->setProperty("lAssembleOnePiece", 1);
        control->setProperty("sCallBackWhenIdle", "after");
        events.push_back("handler done");
    });
    site.messages.clear();
    const int assists = Prop("lNumberOfComputerAssists");
    PutBesideTheGroup(kCells[2]);

    EXPECT_EQ(events, (std::vector<std::string> { "completed", "handler done", "idle after" }));
    ASSERT_EQ(site.messages.size(), 2u);
    EXPECT_EQ(site.messages[0].text, "Busy in LButtonUp");
    EXPECT_EQ(site.messages[0].caption, "Puzzle Error setting lStartUp");
    EXPECT_EQ(site.messages[1].text, "Busy in LButtonUp");
    EXPECT_EQ(site.messages[1].caption, "Puzzle Error setting SaveFileName");
    EXPECT_EQ(Prop("lSaveRc"), -1);
    EXPECT_EQ(Prop("lNumberOfComputerAssists"), assists);
    EXPECT_EQ(Pieces(), 1);
    EXPECT_EQ(site.captures, 0);
    EXPECT_EQ(control->property("sCallBackWhenIdle").toString(), QString());
}

} // namespace
} // namespace qm::test
