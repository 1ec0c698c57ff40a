// The busy texts of every operation and the boxes of the four setters that
// refuse while one runs: each operation is caught in the middle (at a
// repaint it asks for) and the four setters are tried there.
#include "PlayFixture.h"

#include "fixtures/TempFile.h"

#include <functional>

namespace qm::test {
namespace {

using puzzle::CQvrPuzleCtrl;

// The title names the test; busyText is expected twice, as the control's own text and as the text
// of each refusal box.
struct Operation {
    const char* title;
    const char* busyText;
    // Brings the control into the state that the operation needs, before the boxes are counted. It
    // may be null, when the operation can start from the pieces as placed.
    std::function<void(PlayFixture&, CQvrPuzleCtrl&, Point pieceCentre, const std::string& saved)> prepare;
    std::function<void(CQvrPuzleCtrl&, Point pieceCentre, const std::string& saved)> run;
};

class BusyText : public PlayFixture, public ::testing::WithParamInterface<Operation> {};

TEST_P(BusyText, SettersRefuseWithTheRunningTextAndTheirOwnCaption)
{
    const Operation& op = GetParam();
    // The two pieces are cut with a gap of 20 between them, from 40 to 60, so they share no edge.
    StartWith(120, 30, { { 0, 0, 40, 30 }, { 60, 0, 100, 30 } });
    Place(PieceWith({ 0, 0, 40, 30 }), { 100, 100 }, 0);
    Place(PieceWith({ 60, 0, 100, 30 }), { 250, 200 }, 0);
    // Taken after the piece is placed, because the mouse operations have to hit it where it now
    // lies.
    const Point centre = CentreOf(PieceWith({ 0, 0, 40, 30 })->rcTable);
    TempFile saved;
    control->setProperty("sSaveFileName", QString::fromStdString(saved.Path()));
    ASSERT_EQ(Prop("lSaveRc"), 0);
    if (op.prepare)
        op.prepare(*this, *control, centre, saved.Path());
    // Cleared after the preparation, so that only boxes from the four setters remain.
    site.messages.clear();

    std::string seen;
    TempFile other;
    site.onRefresh = [&](const Rect*) {
        // The text doubles as the mark that the setters were tried. It is filled before they run,
        // so a repaint caused by one of them cannot start a second round.
        if (!seen.empty() || !control->BusyText())
            return;
        seen = control->BusyText();
        control->setProperty("lStartUp", 1);
        control->setProperty("lShutDown", 1);
        control->setProperty("sSaveFileName", QString::fromStdString(other.Path()));
        // A good file, so that only the running operation can be the reason to refuse.
        control->setProperty("sRestoreFileName", QString::fromStdString(saved.Path()));
    };
    op.run(*control, centre, saved.Path());
    // The handler refers to local variables and must be gone before they are.
    site.onRefresh = nullptr;

    // Fails too when the operation never repainted while busy, since the text then stays empty.
    EXPECT_EQ(seen, op.busyText);
    // In the same order as the setters are called in the handler.
    const char* const captions[] = { "Puzzle Error setting lStartUp", "Puzzle Error setting lShutDown",
                                     "Puzzle Error setting SaveFileName", "Puzzle Error setting RestoreFileName" };
    ASSERT_EQ(site.messages.size(), std::size(captions));
    for (size_t i = 0; i < std::size(captions); ++i) {
        // Text and caption come from different sides: lStartUp set during a mouse move shows "Busy
        // in OnMouseMove" under "Puzzle Error setting lStartUp".
        EXPECT_EQ(site.messages[i].text, op.busyText);
        EXPECT_EQ(site.messages[i].caption, captions[i]);
        EXPECT_EQ(site.messages[i].buttons, MessageButtons::Ok);
    }
    // The refused save must not have written anything.
    EXPECT_FALSE(std::filesystem::exists(other.Path()));
    EXPECT_EQ(control->BusyText(), nullptr);
}

// The press has returned before the tested operation starts, so its own busy text is over and only
// the held piece remains.
void Lift(PlayFixture&, CQvrPuzleCtrl& c, Point centre, const std::string&) { c.OnLButtonDown(kMouseLeft, centre); }

// A move or a release needs a piece in hand to have work to do, and for ShutDown and Save the held
// piece gives the repaint in which they are caught.
INSTANTIATE_TEST_SUITE_P(
    Operations, BusyText,
    ::testing::Values(
        Operation { "StartUp", "Busy in lStartUp", nullptr,
                    [](CQvrPuzleCtrl& c, Point, const std::string&) { c.setProperty("lStartUp", 1); } },
        Operation { "ShutDown", "Busy in lShutDown", Lift,
                    [](CQvrPuzleCtrl& c, Point, const std::string&) { c.setProperty("lShutDown", 1); } },
        Operation { "Save", "Busy in SaveFileName", Lift,
                    [](CQvrPuzleCtrl& c, Point, const std::string& f) {
                        c.setProperty("sSaveFileName", QString::fromStdString(f));
                    } },
        Operation { "Restore", "Busy in RestoreFileName", nullptr,
                    [](CQvrPuzleCtrl& c, Point, const std::string& f) {
                        c.setProperty("sRestoreFileName", QString::fromStdString(f));
                    } },
        Operation { "Assist", "Busy AssemblingOnePiece", nullptr,
                    [](CQvrPuzleCtrl& c, Point, const std::string&) { c.setProperty("lAssembleOnePiece", 1); } },
        Operation { "ButtonDown", "Busy in LButtonDown", nullptr,
                    [](CQvrPuzleCtrl& c, Point p, const std::string&) { c.OnLButtonDown(kMouseLeft, p); } },
        Operation { "MouseMove", "Busy in OnMouseMove", Lift,
                    [](CQvrPuzleCtrl& c, Point p, const std::string&) {
                        // Three to the right of the press, so that the held piece really moves and
                        // has to be redrawn.
                        c.OnMouseMove(kMouseLeft, { p.x + 3, p.y });
                    } },
        Operation { "ButtonUp", "Busy in LButtonUp", Lift,
                    [](CQvrPuzleCtrl& c, Point p, const std::string&) { c.OnLButtonUp(0, p); } },
        Operation { "DoubleClick", "Busy in LButtonDblClk", nullptr,
                    [](CQvrPuzleCtrl& c, Point p, const std::string&) { c.OnLButtonDblClk(kMouseLeft, p); } },
        Operation { "RightButtonUp", "Busy in RButtonUp", nullptr,
                    [](CQvrPuzleCtrl& c, Point p, const std::string&) { c.OnRButtonUp(0, p); } }),
    [](const auto& info) { return std::string(info.param.title); });

// The right button's press only records where it was.
TEST_F(PlayFixture, RightButtonDownDoesNothingElse)
{
    StartWith(120, 30, { { 0, 0, 40, 30 } });
    // The press is aimed at a piece, where the left button would lift it; on the empty table the
    // last check would mean little.
    const Point c = CentreOf(Pile().Top()->rcTable);
    // Empties the log of what the start did, so that an entry could come only from the press.
    site.Clear();
    control->OnRButtonDown(kMouseRight, c);
    EXPECT_TRUE(site.log.empty());
    EXPECT_FALSE(control->IsHolding());
}

} // namespace
} // namespace qm::test
