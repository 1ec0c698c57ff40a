// Turning round faster: the wheel swings the piece in hand by a quarter turn
// a notch (15 degrees with Shift), the turn keys do the same to the piece in
// hand or under the pointer, nothing turns without a piece, the swing-drag
// goes on from the new angle, and a turned piece joins like a dropped one.
#include "PlayFixture.h"

namespace qm::test {
namespace {

const Rect kA { 0, 0, 79, 59 };
const Rect kB { 79, 0, 158, 59 };
const Rect kC { 0, 59, 79, 118 };

struct PieceState {
    Point anchor;
    int angle;
    int faceUp;
    bool operator==(const PieceState&) const = default;
};

class Turning : public PlayFixture {
protected:
    void SetUp() override
    {
        StartWith(240, 120, { kA, kB, kC }, 600, 400);
        Place(PieceWith(kA), { 100, 100 }, 0);
        Place(PieceWith(kB), { 400, 60 }, 0);
        Place(PieceWith(kC), { 380, 260 }, 0);
    }
    Point CentreA() { return CentreOf(PieceWith(kA)->rcTable); } // (140, 130)
    std::vector<PieceState> States()
    {
        std::vector<PieceState> states;
        for (const CPiece& p : Pile())
            states.push_back({ p.ptAnchor, p.nAngle, p.bFaceUp });
        return states;
    }
    bool Wheel(int notches, bool fine, Point at) { return control->OnTurnWheel(notches, fine, at); }
};

struct WheelCase {
    std::vector<int> notches; // wheel turns, one after the other
    bool fine;
    int angle; // nAngle of the piece in hand afterwards
};

class WheelTurns : public Turning, public ::testing::WithParamInterface<WheelCase> {};

// Held by its middle (move mode): the piece turns about the mouse, so the
// point under the mouse stays on the piece.
TEST_P(WheelTurns, TheHeldPieceTurnsByItsStepAboutTheMouse)
{
    const WheelCase t = GetParam();
    const Point grip { CentreA().x + 5, CentreA().y - 3 };
    Down(grip);
    ASSERT_TRUE(control->IsHolding());
    ASSERT_FALSE(control->IsTurnMode());
    for (int n : t.notches)
        EXPECT_TRUE(Wheel(n, t.fine, grip));
    CPiece* held = control->Held();
    EXPECT_EQ(held->nAngle, t.angle);
    EXPECT_TRUE(Pile().HitTest(held, grip)) << "the piece slid away from the mouse";
    Up(grip);
    EXPECT_EQ(PieceWith(kA)->nAngle, t.angle);
}

INSTANTIATE_TEST_SUITE_P(Steps, WheelTurns,
                         ::testing::Values(WheelCase { { 1 }, false, 90 }, WheelCase { { -1 }, false, 270 },
                                           WheelCase { { 2 }, false, 180 }, WheelCase { { 1, 1, 1, 1 }, false, 0 },
                                           WheelCase { { 1 }, true, 15 }, WheelCase { { -3 }, true, 315 },
                                           WheelCase { { 1, -1 }, true, 0 }, WheelCase { { 6 }, true, 90 }));

TEST_F(Turning, WithoutAPieceInHandTheWheelDoesNothing)
{
    const auto before = States();
    EXPECT_FALSE(Wheel(1, false, CentreA()));    // hovering over a piece
    EXPECT_FALSE(Wheel(-1, true, { 300, 350 })); // over the empty table
    Down({ 300, 350 });                          // panning the table
    EXPECT_FALSE(Wheel(1, false, { 300, 350 }));
    Up({ 300, 350 });
    EXPECT_EQ(States(), before);
}

// In turn mode the pivot and the drag's lines turn with the piece: dragging
// straight away from the pivot afterwards still moves without turning, and
// dragging across that line swings on from the new angle.
TEST_F(Turning, TheSwingDragGoesOnFromTheWheelsAngle)
{
    const Point press { CentreA().x + 20, CentreA().y };
    Down(press);
    ASSERT_TRUE(control->IsTurnMode());
    ASSERT_EQ(control->Pivot(), (Point { press.x - 60, press.y }));
    EXPECT_TRUE(Wheel(1, false, press));
    CPiece* held = control->Held();
    ASSERT_EQ(held->nAngle, 90);
    // The pivot turned about the mouse: now 60 pixels above it.
    EXPECT_EQ(control->Pivot(), (Point { press.x, press.y - 60 }));

    const Point anchor = held->ptAnchor;
    for (int i = 1; i <= 4; ++i)
        Move({ press.x, press.y + 10 * i }); // straight away from the pivot
    EXPECT_EQ(held->nAngle, 90);
    EXPECT_EQ(held->ptAnchor, (Point { anchor.x, anchor.y + 40 }));

    Move({ press.x + 40, press.y + 40 }); // across the line
    EXPECT_NE(held->nAngle, 90);
    Up({ press.x + 40, press.y + 40 });
}

struct KeyCase {
    int direction;
    bool fine;
    int angle;
};

class TurnKeys : public Turning, public ::testing::WithParamInterface<KeyCase> {};

// The piece under the pointer turns about its middle where it lies and is
// put down again; nothing stays in hand.
TEST_P(TurnKeys, TurnThePieceUnderThePointerWhereItLies)
{
    const KeyCase t = GetParam();
    const Point middle = CentreA();
    control->OnTurnKey(t.direction, t.fine, { middle.x + 10, middle.y + 5 });
    EXPECT_FALSE(control->IsHolding());
    EXPECT_EQ(Pieces(), 3);
    CPiece* a = PieceWith(kA);
    EXPECT_EQ(a->nAngle, t.angle);
    const Point after = CentreOf(a->rcTable);
    EXPECT_LE(std::abs(after.x - middle.x), 2);
    EXPECT_LE(std::abs(after.y - middle.y), 2);
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));
}

INSTANTIATE_TEST_SUITE_P(Keys, TurnKeys,
                         ::testing::Values(KeyCase { 1, false, 90 }, KeyCase { -1, false, 270 },
                                           KeyCase { 1, true, 15 }, KeyCase { -1, true, 345 }));

TEST_F(Turning, TurnKeysTurnThePieceInHand)
{
    const Point grip = CentreA();
    Down(grip);
    control->OnTurnKey(1, false, grip);
    control->OnTurnKey(1, true, grip);
    ASSERT_TRUE(control->IsHolding());
    EXPECT_EQ(control->Held()->nAngle, 105);
    Up(grip);
}

TEST_F(Turning, TurnKeysOverTheEmptyTableOrWhilePanningDoNothing)
{
    const auto before = States();
    control->OnTurnKey(1, false, { 300, 350 });
    Down({ 300, 350 });
    control->OnTurnKey(1, false, CentreA());
    Up({ 300, 350 });
    EXPECT_EQ(States(), before);
}

// Keys pressed while a start-up runs (its progress handlers dispatch
// input) do nothing: the new puzzle lies exactly as cut.
TEST_F(Turning, TurnsAreDroppedWhileTheControlIsBusy)
{
    control->SetRandom(MakeSeededDieRandom(7));
    Start();
    const auto cut = States();

    int pressed = 0;
    QObject::connect(control.get(), &puzzle::CQvrPuzleCtrl::CutAnotherPiece, [&](double progress) {
        if (progress != 999 || !control->DieCut())
            return;
        // The pile is drawn by now, the start-up not yet over.
        control->OnTurnKey(1, false, CentreOf(Pile().Top()->rcTable));
        ++pressed;
    });
    control->SetRandom(MakeSeededDieRandom(7));
    Start();
    EXPECT_GT(pressed, 0);
    EXPECT_EQ(States(), cut);
}

// A piece swung by the wheel into its place beside its neighbour joins it
// when it is let go, as any dropped piece would.
TEST_F(Turning, APieceTurnedIntoItsPlaceJoinsWhenDropped)
{
    const Point home = control->HomeOffset();
    Place(PieceWith(kA), { home.x + kA.left, home.y + kA.top }, 0);
    // B a quarter turn away from its place, turned about the point it will
    // be held by.
    const Point grip { home.x + kB.left + 40, home.y + kB.top + 30 };
    const Point place { home.x + kB.left, home.y + kB.top };
    // Turning by -90 degrees about grip brings this anchor to place.
    const Point anchor { grip.x + (grip.y - place.y), grip.y - (grip.x - place.x) };
    Place(PieceWith(kB), anchor, 90);
    ASSERT_EQ(Pieces(), 3);
    Down(grip);
    ASSERT_TRUE(control->IsHolding());
    ASSERT_FALSE(control->IsTurnMode());
    Wheel(-1, false, grip);
    EXPECT_EQ(control->Held()->ptAnchor, place);
    EXPECT_EQ(control->Held()->nAngle, 0);
    Up(grip);
    EXPECT_EQ(Pieces(), 2);
    EXPECT_EQ(PieceWith(kA), PieceWith(kB));
    EXPECT_EQ(Prop("lNumberOfPlayerSnicks"), 1);
}

} // namespace
} // namespace qm::test
