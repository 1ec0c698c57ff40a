// Joining pieces: the side, angle, neighbour and position tests with their
// exact tolerances, which record is kept, the sounds and the counters.
#include "PuzzleFixture.h"

namespace qm::test {
namespace {

using puzzle::CQvrPuzleCtrl;

class Joining : public PuzzleFixture {
protected:
    // A library whose die holds exactly these rectangles (colours 1, 2, ...).
    void UseDie(int32_t width, int32_t height, const std::vector<Rect>& pieces)
    {
        PuzzlePictures p;
        p.die = RectDie(width, height, pieces);
        p.front = Gradient(width, height, 5);
        p.back = Gradient(width, height, 9);
        p.table = Gradient(std::max(width + 200, 500), 400, 1);
        UseLibrary(p);
        control->setProperty("lShowBoxTop", 0);
        Start();
        ASSERT_EQ(control->property("lNumberOfPieces").toInt(), int(pieces.size()));
    }
    CPiece* Piece(uint16_t colour)
    {
        for (CPiece& p : Pile())
            if (p.wColor == colour)
                return &p;
        return nullptr;
    }
    // Puts a piece of the pile at a place, drawn there.
    void Place(uint16_t colour, Point anchor, int angle, bool faceUp = true)
    {
        CPiece* p = Piece(colour);
        control->LiftPiece(p);
        p->ptAnchor = anchor;
        p->nAngle = angle;
        p->bFaceUp = faceUp ? 1 : 0;
        control->MoveHeldImage();
        control->PutDownHeld();
    }
    // Lifts a piece, moves it to a place and lets it go there.
    void Drop(uint16_t colour, Point anchor, int angle, bool faceUp = true) { Place(colour, anchor, angle, faceUp); }
    int Pieces() { return control->property("lNumberOfPieces").toInt(); }
    int PlayerSnicks() { return control->property("lNumberOfPlayerSnicks").toInt(); }
};

struct ToleranceCase {
    const char* title;
    int32_t width; // of each of the two pieces side by side
    Point off;     // of the dropped piece from its joined place
    bool joins;
};

class JoinTolerance : public Joining, public ::testing::WithParamInterface<ToleranceCase> {};

TEST_P(JoinTolerance, PositionWithinTheTolerance)
{
    const ToleranceCase t = GetParam();
    const Rect a { 0, 0, t.width, 30 }, b { t.width, 0, 2 * t.width, 30 };
    UseDie(2 * t.width, 30, { a, b });
    Place(1, { 60, 300 }, 0);
    // Face up at 0 degrees the right neighbour lies one piece width to the right.
    const Point joined { 60 + t.width, 300 };
    Drop(2, { joined.x + t.off.x, joined.y + t.off.y }, 0);
    EXPECT_EQ(Pieces(), t.joins ? 1 : 2);
    EXPECT_EQ(PlayerSnicks(), t.joins ? 1 : 0);
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));
}

// r = 40: tolerance 5; r = 150: 7 (floor(1.5 + 0.5) + 5); r = 149: 6.
INSTANTIATE_TEST_SUITE_P(Limits, JoinTolerance,
                         ::testing::Values(ToleranceCase { "Near5Right", 40, { 5, 0 }, true },
                                           ToleranceCase { "Near6Right", 40, { 6, 0 }, false },
                                           ToleranceCase { "Near5Up", 40, { 0, -5 }, true },
                                           ToleranceCase { "Near6Down", 40, { 0, 6 }, false },
                                           ToleranceCase { "Near5Diagonal", 40, { -5, 5 }, true },
                                           ToleranceCase { "Far7", 150, { 7, -7 }, true },
                                           ToleranceCase { "Far8", 150, { 8, 0 }, false },
                                           ToleranceCase { "Far149At6", 149, { -6, 0 }, true },
                                           ToleranceCase { "Far149At7", 149, { -7, 0 }, false }),
                         [](const auto& info) { return std::string(info.param.title); });

struct AngleCase {
    int held, lying;
    Point at; // where piece 2 lies joined to piece 1 lying at (200, 200), 40 pixels on at the lying angle
    bool joins;
};

class JoinAngles : public Joining, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(JoinAngles, AnglesWithin8Degrees)
{
    const AngleCase t = GetParam();
    const Rect a { 0, 0, 40, 30 }, b { 40, 0, 80, 30 };
    UseDie(80, 30, { a, b });
    Place(1, { 200, 200 }, t.lying);
    // The held piece lies where the lying one expects it at its own angle,
    // so only the angle test can refuse.
    Drop(2, t.at, t.held);
    EXPECT_EQ(Pieces(), t.joins ? 1 : 2) << t.held << " on " << t.lying;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, JoinAngles,
    ::testing::Values(AngleCase { 8, 0, { 240, 200 }, true }, AngleCase { 0, 8, { 240, 206 }, true },
                      AngleCase { 9, 0, { 240, 200 }, false }, AngleCase { 0, 9, { 240, 206 }, false },
                      AngleCase { 356, 4, { 240, 203 }, true }, AngleCase { 4, 356, { 240, 197 }, true },
                      AngleCase { 355, 4, { 240, 203 }, false }, AngleCase { 359, 3, { 240, 202 }, true },
                      AngleCase { 180, 180, { 160, 200 }, true }));

TEST_F(Joining, TurnedPairsJoinAtTheTurnedPlace)
{
    const Rect a { 0, 0, 40, 30 }, b { 40, 0, 80, 30 };
    UseDie(80, 30, { a, b });
    Place(1, { 250, 200 }, 120);
    // At 120 degrees the neighbour, 40 pixels to the right in the die, lies
    // down and to the left of the anchor: (250 - 20, 200 + 34.6).
    const Point joined { 230, 235 };
    Drop(2, { joined.x + 3, joined.y - 4 }, 118);
    EXPECT_EQ(Pieces(), 1);
}

TEST_F(Joining, FaceDownPiecesJoinMirrored)
{
    const Rect a { 0, 0, 40, 30 }, b { 40, 0, 80, 30 };
    UseDie(80, 30, { a, b });
    Place(1, { 100, 100 }, 0, false);
    // Face down, piece 2 (right of piece 1 in the die) lies to its left.
    const Point joined { 60, 100 };
    Drop(2, { 140, 100 }, 0, false); // where it would lie face up: no join
    EXPECT_EQ(Pieces(), 2);
    Drop(2, joined, 0, false);
    EXPECT_EQ(Pieces(), 1);
    EXPECT_EQ(Pile().Top()->bFaceUp, 0);
}

TEST_F(Joining, OppositeSidesNeverJoin)
{
    const Rect a { 0, 0, 40, 30 }, b { 40, 0, 80, 30 };
    UseDie(80, 30, { a, b });
    Place(1, { 100, 100 }, 0, true);
    Drop(2, { 140, 100 }, 0, false);
    EXPECT_EQ(Pieces(), 2);
    Drop(2, { 60, 100 }, 0, false);
    EXPECT_EQ(Pieces(), 2);
}

TEST_F(Joining, PiecesThatAreNotNeighboursInTheDieNeverJoin)
{
    const Rect a { 0, 0, 40, 30 }, b { 41, 0, 80, 30 }, c { 0, 31, 40, 60 };
    UseDie(80, 60, { a, b, c });
    Place(1, { 100, 100 }, 0);
    Drop(2, { 141, 100 }, 0); // exactly where the die puts it, but one pixel apart there
    Drop(3, { 100, 131 }, 0);
    EXPECT_EQ(Pieces(), 3);
}

TEST_F(Joining, PieceDroppedIntoAGapJoinsBothNeighbours)
{
    const Rect a { 0, 0, 40, 30 }, b { 40, 0, 80, 30 }, c { 80, 0, 120, 30 };
    UseDie(120, 30, { a, b, c });
    std::vector<bool> completed;
    QObject::connect(control.get(), &CQvrPuzleCtrl::LookingAtCompletedSide,
                     [&](bool top) { completed.push_back(top); });
    Place(1, { 100, 100 }, 0);
    Place(3, { 180, 100 }, 0);
    ASSERT_EQ(Pieces(), 3);
    site.sounds.clear();
    Drop(2, { 141, 99 }, 0);
    EXPECT_EQ(Pieces(), 1);
    EXPECT_EQ(PlayerSnicks(), 2);
    EXPECT_EQ(control->property("lOriginalNumberOfPieces").toInt() - Pieces(), PlayerSnicks());
    EXPECT_EQ(site.sounds.size(), 2u);
    EXPECT_EQ(completed, std::vector<bool> { true });
    EXPECT_EQ(Pile().Top()->rcDie, (Rect { 0, 0, 120, 30 }));
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));

    // A new start-up clears the counters.
    Start();
    EXPECT_EQ(PlayerSnicks(), 0);
    EXPECT_EQ(Pieces(), 3);
}

TEST_F(Joining, TheLargerRecordStaysWhereItLies)
{
    const Rect big { 0, 0, 120, 30 }, small { 120, 0, 160, 30 };
    UseDie(160, 30, { big, small });
    // The small piece dropped 3 pixels off: it snaps onto the group.
    Place(1, { 100, 100 }, 0);
    Drop(2, { 223, 102 }, 0);
    ASSERT_EQ(Pieces(), 1);
    EXPECT_EQ(Pile().Top()->ptAnchor, (Point { 100, 100 }));
}

TEST_F(Joining, TheLargerGroupDroppedNextToASmallPieceStays)
{
    const Rect big { 0, 0, 120, 30 }, small { 120, 0, 160, 30 };
    UseDie(160, 30, { big, small });
    Place(2, { 300, 100 }, 0);
    // The group in hand is let go 3 pixels off its place beside the small
    // piece: the group stays where it was dropped and the small one jumps.
    Drop(1, { 183, 98 }, 0);
    ASSERT_EQ(Pieces(), 1);
    EXPECT_EQ(Pile().Top()->ptAnchor, (Point { 183, 98 }));
}

TEST_F(Joining, EqualAreasKeepTheRecordThatLayInThePile)
{
    const Rect a { 0, 0, 40, 30 }, b { 40, 0, 80, 30 };
    UseDie(80, 30, { a, b });
    Place(1, { 100, 100 }, 0);
    Drop(2, { 143, 97 }, 0);
    ASSERT_EQ(Pieces(), 1);
    EXPECT_EQ(Pile().Top()->ptAnchor, (Point { 100, 100 }));
    EXPECT_EQ(control->Held(), Pile().Top());
}

TEST_F(Joining, JoinSoundFollowsTheRandomDraw)
{
    int draws = 0;
    int next = 1;
    control->SetRandom([&] {
        ++draws;
        return next;
    });
    const Rect a { 0, 0, 40, 30 }, b { 40, 0, 80, 30 }, c { 80, 0, 120, 30 };
    UseDie(120, 30, { a, b, c });
    Place(1, { 100, 100 }, 0);
    site.sounds.clear();
    draws = 0;
    next = 1;
    Drop(2, { 140, 100 }, 0);
    ASSERT_EQ(site.sounds.size(), 1u);
    EXPECT_EQ(site.sounds[0], (SoundPlayed { 268, kSoundResource | kSoundAsync | kSoundNoStop }));
    EXPECT_EQ(draws, 1);

    // With sound off nothing plays, but the draw is made all the same.
    control->setProperty("lSoundOn", 0);
    draws = 0;
    next = 0;
    Drop(3, { 180, 100 }, 0);
    EXPECT_EQ(Pieces(), 1);
    EXPECT_EQ(site.sounds.size(), 1u);
    EXPECT_EQ(draws, 1);

    control->setProperty("lSoundOn", 1);
    Start();
    Place(1, { 100, 100 }, 0);
    site.sounds.clear();
    Drop(2, { 140, 100 }, 0);
    ASSERT_EQ(site.sounds.size(), 1u);
    EXPECT_EQ(site.sounds[0].id, 267);
}

} // namespace
} // namespace qm::test
