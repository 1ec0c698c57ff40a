// Assisted play (lAssembleOnePiece) and the idle call-back
// (sCallBackWhenIdle, PuzzleIdle).
#include "PlayFixture.h"

#include "fixtures/TempFile.h"

#include <QObject>

#include <algorithm>
#include <functional>

namespace qm::test {
namespace {

using puzzle::CQvrPuzleCtrl;

class Assist : public PlayFixture {
protected:
    // Home is the piece's place in the cut picture, moved by the offset of the whole picture on
    // the table. A piece cut at left 40, top 0 is home with its anchor at home.x + 40, home.y, and
    // only if it is not turned.
    bool AtHome(const CPiece& p)
    {
        const Point home = control->HomeOffset();
        return p.nAngle == 0 && p.ptAnchor == Point { home.x + p.rcDie.left, home.y + p.rcDie.top };
    }
    // The write itself runs one assist to its end; the tests look at the result as soon as it
    // returns.
    void Assemble() { control->setProperty("lAssembleOnePiece", 1); }
};

TEST_F(Assist, CompletesAPuzzleFromAScatterOnePieceAtATime)
{
    control->setProperty("lScatterRightSideUp", 0); // sides at random
    // A fixed seed gives the same scatter on every run, which the check for a face-down piece
    // below relies on.
    control->SetRandom(MakeSeededDieRandom(7));
    UseLibrary({});
    Start();
    Paint();
    ASSERT_EQ(Pieces(), 9);
    int faceDown = 0;
    for (const CPiece& p : Pile())
        faceDown += p.bFaceUp == 0;
    // With no piece face down, the count of turn-over sounds at the end would compare zero with
    // zero.
    ASSERT_GT(faceDown, 0);
    std::vector<bool> completed;
    QObject::connect(control.get(), &CQvrPuzleCtrl::LookingAtCompletedSide,
                     [&](bool top) { completed.push_back(top); });
    std::vector<std::string> busyWhileDrawing;
    // Called in the middle of a carry, when the control asks for a repaint, which is the moment to
    // see the busy text; after the call it is null again.
    site.onRefresh = [&](const Rect*) {
        if (control->BusyText())
            busyWhileDrawing.emplace_back(control->BusyText());
    };
    // Only sounds made by the assists may enter the count of sound 205.
    site.sounds.clear();

    int calls = 0;
    // The limit of 30 ends the loop if the pieces never come together; the count of one piece
    // below then fails.
    while (Pieces() > 1 && calls < 30) {
        const int assists = Prop("lNumberOfComputerAssists");
        const int before = Pieces();
        Assemble();
        ++calls;
        EXPECT_LE(Prop("lNumberOfComputerAssists"), assists + 1) << "one piece per call";
        // One piece put down may join several others, so the count may drop by more than one; nine
        // pieces can lose eight at most.
        EXPECT_GE(Pieces(), before - 8);
        EXPECT_EQ(control->BusyText(), nullptr);
        EXPECT_EQ(control->CurrentCursor(), CursorRole::Idle);
    }
    EXPECT_EQ(Pieces(), 1);
    EXPECT_EQ(completed, (std::vector<bool> { true }));
    EXPECT_TRUE(AtHome(*Pile().Top()));
    // Each join leaves one piece fewer, so going from nine to one takes eight, all credited to the
    // computer.
    EXPECT_EQ(Prop("lNumberOfComputerSnicks"), 8);
    EXPECT_EQ(Prop("lNumberOfPlayerSnicks"), 0);
    // Eight joins need at least eight carries, and a ninth is allowed because the first piece
    // brought home may find no neighbour there to join.
    EXPECT_GE(Prop("lNumberOfComputerAssists"), 8);
    EXPECT_LE(Prop("lNumberOfComputerAssists"), 9);
    int turnOvers = 0;
    for (const SoundPlayed& s : site.sounds)
        turnOvers += s.id == 205;
    EXPECT_EQ(turnOvers, faceDown);
    // Without this, the loop below would pass on an empty list.
    ASSERT_FALSE(busyWhileDrawing.empty());
    for (const std::string& text : busyWhileDrawing)
        EXPECT_EQ(text, "Busy AssemblingOnePiece");
    EXPECT_EQ(site.captures, 0);
    // The picture left by all the partial repaints must match, byte for byte, one composed from
    // the final state.
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));

    // Everything is at home: another call changes nothing.
    const int assists = Prop("lNumberOfComputerAssists");
    const Point anchor = Pile().Top()->ptAnchor;
    Assemble();
    EXPECT_EQ(Prop("lNumberOfComputerAssists"), assists);
    EXPECT_EQ(Pile().Top()->ptAnchor, anchor);
}

const Rect kA { 0, 0, 40, 30 };
// Shares the edge at x = 40 with kA, so the two join once both are at home.
const Rect kB { 40, 0, 80, 30 };

class AssistOnePiece : public Assist {
protected:
    void SetUp() override { StartWith(80, 30, { kA, kB }, 600, 400); }
};

TEST_F(AssistOnePiece, FaceDownPieceIsTurnedOverThenCarriedHome)
{
    // Both far from home; A, face down, stays on top (a piece put down goes
    // below the pieces of its size).
    Place(PieceWith(kA), { 480, 40 }, 0, false);
    Place(PieceWith(kB), { 60, 300 }, 0);
    // The rest of the test needs A to be the piece that the first call takes.
    ASSERT_EQ(Pile().Top(), PieceWith(kA));
    site.sounds.clear();
    Assemble();
    const CPiece* a = PieceWith(kA);
    EXPECT_EQ(a->bFaceUp, 1);
    EXPECT_TRUE(AtHome(*a));
    EXPECT_EQ(Prop("lNumberOfComputerAssists"), 1);
    ASSERT_FALSE(site.sounds.empty());
    // The turn-over is the first thing heard, before any sound of putting the piece down.
    EXPECT_EQ(site.sounds[0].id, 205);
    // B still lies away from its home, so A has nothing to join yet.
    EXPECT_EQ(Pieces(), 2);
}

TEST_F(AssistOnePiece, TurnedPieceSwingsBackToZeroAsItComesHome)
{
    Place(PieceWith(kA), { 480, 60 }, 20);
    Place(PieceWith(kB), { 60, 300 }, 0);
    std::vector<int> angles;
    site.onRefresh = [&](const Rect*) {
        // A refresh may come with no piece in hand, and then there is no angle to read.
        if (control->IsHolding())
            angles.push_back(control->Held()->nAngle);
    };
    Assemble();
    // Enough samples to show that the piece travels in steps and does not jump home.
    ASSERT_GT(angles.size(), 5u);
    // Each step takes an eighth off the angle (the towing of the grip adds
    // a little while the piece still swings); it ends straight, at home.
    EXPECT_LE(angles.front(), 20);
    // From 20, an eighth is 2.5, so the angle should fall; the 1 lets the towing through but not a
    // swing the other way.
    for (size_t i = 1; i < angles.size(); ++i)
        EXPECT_LE(angles[i], angles[i - 1] + 1) << "step " << i;
    // The last sample is taken with the piece still in hand, so it is straight before it is put
    // down.
    EXPECT_EQ(angles.back(), 0);
    EXPECT_TRUE(AtHome(*PieceWith(kA)));
    // B was carried home next to it on the next call and joins it there.
    Assemble();
    EXPECT_EQ(Pieces(), 1);
    EXPECT_EQ(Prop("lNumberOfComputerSnicks"), 1);
    EXPECT_EQ(Prop("lNumberOfComputerAssists"), 2);
}

TEST_F(AssistOnePiece, NothingWhileThePlayerHoldsTheButtonDown)
{
    Place(PieceWith(kA), { 480, 60 }, 0);
    const Point c = CentreOf(PieceWith(kA)->rcTable);
    Down(c);
    // If the press had missed the piece, the refusal below would not be tested with a piece in
    // hand.
    ASSERT_TRUE(control->IsHolding());
    Assemble();
    EXPECT_EQ(Prop("lNumberOfComputerAssists"), 0);
    EXPECT_TRUE(control->IsHolding());
    Up(c);
    // Nor while the button pans the empty table.
    Down({ 590, 390 });
    Assemble();
    EXPECT_EQ(Prop("lNumberOfComputerAssists"), 0);
    Up({ 590, 390 });
    // The same call works once the button is up. A count of exactly 1 also shows that the two
    // refused requests were not kept for later.
    Assemble();
    EXPECT_EQ(Prop("lNumberOfComputerAssists"), 1);
}

TEST(AssistWithoutPuzzle, DoesNothing)
{
    CQvrPuzleCtrl c;
    c.setProperty("lAssembleOnePiece", 1);
    EXPECT_EQ(c.property("lNumberOfComputerAssists").toInt(), 0);
    // The value written is not stored, even when there is no puzzle to work on.
    EXPECT_EQ(c.property("lAssembleOnePiece").toInt(), 0);
}

// ---------------------------------------------------------------------------
// The idle call-back.

class IdleCallBack : public PuzzleFixture {
protected:
    // Both signals write to one list, so that a test can check their order. Of the values that
    // CutAnotherPiece reports, only 999 is kept.
    IdleCallBack()
    {
        QObject::connect(control.get(), &CQvrPuzleCtrl::PuzzleIdle,
                         [this](const QString& text) { events.push_back("idle " + text.toStdString()); });
        QObject::connect(control.get(), &CQvrPuzleCtrl::CutAnotherPiece, [this](double v) {
            if (v == 999)
                events.push_back("999");
        });
    }
    std::vector<std::string> events;
};

TEST_F(IdleCallBack, WhileIdleItFiresAtOnceAndIsForgotten)
{
    control->setProperty("sCallBackWhenIdle", "next hint");
    // The event is already there when setProperty returns, so no event loop has to run.
    EXPECT_EQ(events, (std::vector<std::string> { "idle next hint" }));
    EXPECT_EQ(control->property("sCallBackWhenIdle").toString(), QString());
}

TEST_F(IdleCallBack, EmptyTextNeverFires)
{
    control->setProperty("sCallBackWhenIdle", "");
    UseLibrary({});
    Start();
    // The list holds the 999 of the start-up and no idle entry, neither from setting the empty
    // text nor from the end of the start-up.
    EXPECT_EQ(events, (std::vector<std::string> { "999" }));
}

TEST_F(IdleCallBack, SetDuringAStartUpFiresOnceRightAfterIt)
{
    UseLibrary({});
    int sets = 0;
    // The report of 110 comes while the start-up is still running, so the text set here has to
    // wait. Set after the 999 it would fire at once and prove nothing about waiting.
    QObject::connect(control.get(), &CQvrPuzleCtrl::CutAnotherPiece, [&](double v) {
        if (v == 110) {
            ++sets;
            control->setProperty("sCallBackWhenIdle", "started");
            EXPECT_EQ(control->property("sCallBackWhenIdle").toString(), "started"); // pending
        }
    });
    Start();
    ASSERT_EQ(sets, 1);
    EXPECT_EQ(events, (std::vector<std::string> { "999", "idle started" }));
    // A later operation does not fire it again.
    control->setProperty("lShutDown", 1);
    // The text was used up by the first firing, so the end of the shut-down finds none.
    EXPECT_EQ(events.size(), 2u);
}

// Every busy operation ends with the call-back: a text left while it runs
// waits, and fires once when the operation is over.
struct BusyOperation {
    // Serves as the test's name and as the call-back text, so each operation waits with a text of
    // its own.
    const char* label;
    bool liftFirst; // a piece in hand, so that the operation repaints
    std::function<void(CQvrPuzleCtrl&, const std::string& file)> run;
};

class IdleAfterOperation : public IdleCallBack, public ::testing::WithParamInterface<BusyOperation> {};

TEST_P(IdleAfterOperation, FiresOnceWhenItEnds)
{
    const BusyOperation& op = GetParam();
    UseLibrary({});
    Start();
    TempFile file;
    // Saved for every row, so that Restore has a file to read.
    control->setProperty("sSaveFileName", QString::fromStdString(file.Path()));
    ASSERT_EQ(control->property("lSaveRc").toInt(), 0);
    if (op.liftFirst)
        control->LiftPiece(Pile().Top());
    // Drops what the start-up and the first save recorded; only the operation under test may add
    // events.
    events.clear();
    int setWhileBusy = 0;
    site.onRefresh = [&](const Rect*) {
        // Set once only, since a second set could fire a second time, and only while busy, since
        // an idle control would fire at once.
        if (setWhileBusy == 0 && control->BusyText()) {
            ++setWhileBusy;
            control->setProperty("sCallBackWhenIdle", op.label);
            EXPECT_EQ(control->property("sCallBackWhenIdle").toString(), op.label); // waits
        }
    };
    op.run(*control, file.Path());
    // The handler refers to local variables, so it must not outlive this function.
    site.onRefresh = nullptr;
    // An operation that never repaints while busy would leave the text unset, and the checks below
    // would have nothing to look at.
    ASSERT_EQ(setWhileBusy, 1);
    ASSERT_FALSE(events.empty());
    // Last in the list, so it comes after anything the operation itself reports, such as the 999
    // of a start-up.
    EXPECT_EQ(events.back(), std::string("idle ") + op.label);
    EXPECT_EQ(std::count(events.begin(), events.end(), events.back()), 1);
    EXPECT_EQ(control->property("sCallBackWhenIdle").toString(), QString());
}

INSTANTIATE_TEST_SUITE_P(
    Operations, IdleAfterOperation,
    ::testing::Values(
        BusyOperation { "StartUp", false, [](CQvrPuzleCtrl& c, const std::string&) { c.setProperty("lStartUp", 1); } },
        BusyOperation { "ShutDown", true, [](CQvrPuzleCtrl& c, const std::string&) { c.setProperty("lShutDown", 1); } },
        BusyOperation {
            "Save", true,
            [](CQvrPuzleCtrl& c, const std::string& f) { c.setProperty("sSaveFileName", QString::fromStdString(f)); } },
        BusyOperation { "Restore", false,
                        [](CQvrPuzleCtrl& c, const std::string& f) {
                            c.setProperty("sRestoreFileName", QString::fromStdString(f));
                        } },
        BusyOperation { "Assist", false,
                        [](CQvrPuzleCtrl& c, const std::string&) { c.setProperty("lAssembleOnePiece", 1); } },
        BusyOperation { "ButtonDown", false,
                        [](CQvrPuzleCtrl& c, const std::string&) {
                            const Rect r = c.DieCut()->Top()->rcTable;
                            // The press is not followed by a release: the call-back comes when the
                            // handler is done, though the button is still down.
                            c.OnLButtonDown(1, { (r.left + r.right) / 2, (r.top + r.bottom) / 2 });
                        } }),
    [](const auto& info) { return std::string(info.param.label); });

} // namespace
} // namespace qm::test
