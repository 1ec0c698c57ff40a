// The options window: the swatches' arrow-key rules and focus outline, what
// OK copies into the settings (and OptionsChanged), Cancel, NoDifficulty.
#include "game/FakeControls.h"

#include "QtTestApp.h"
#include "game/QmUtilities.h"
#include "game/frmOptions.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace qm::game::wintest {

using namespace fakes;

namespace {

// Swatches are numbered 0 to 15, eight to a row. A case names the swatch a key is pressed on and
// the swatch that must come out.
struct ArrowCase {
    int from;
    Qt::Key key;
    int to;
};

class SwatchArrowTest : public ::testing::TestWithParam<ArrowCase> {};

TEST_P(SwatchArrowTest, LeadsToTheWrappedNeighbour)
{
    const ArrowCase c = GetParam();
    EXPECT_EQ(frmOptions::SwatchAfterKey(c.from, c.key), c.to);
}

// Left and Right step by one through all sixteen, so 7 goes on to 8 in the second row and 15 wraps
// to 0. Up and Down step by eight and wrap too: 3 + 8 is 11, while 8 + 8 is 16 and comes back to
// 0. A key that is no arrow returns the swatch it was given, as Tab does with 5.
INSTANTIATE_TEST_SUITE_P(Rules, SwatchArrowTest,
                         ::testing::Values(ArrowCase { 0, Qt::Key_Right, 1 }, ArrowCase { 7, Qt::Key_Right, 8 },
                                           ArrowCase { 15, Qt::Key_Right, 0 }, ArrowCase { 0, Qt::Key_Left, 15 },
                                           ArrowCase { 8, Qt::Key_Left, 7 }, ArrowCase { 3, Qt::Key_Down, 11 },
                                           ArrowCase { 8, Qt::Key_Down, 0 }, ArrowCase { 15, Qt::Key_Down, 7 },
                                           ArrowCase { 12, Qt::Key_Up, 4 }, ArrowCase { 0, Qt::Key_Up, 8 },
                                           ArrowCase { 7, Qt::Key_Up, 15 }, ArrowCase { 5, Qt::Key_Tab, 5 }));

// The window is a member, so it is built before SetUp runs. Qt needs its application object before
// the first widget, which is why WithApplication is a base: bases are constructed ahead of
// members.
class OptionsTest : public ::testing::Test, private WithApplication {
protected:
    void SetUp() override
    {
        test::TestApp();
        ResetModule();
        // These values are the baseline for the tests below. Cancel, for example, must leave level
        // 2 and the colour of swatch 10.
        ModuleState& m = Module();
        m.PuzzleLevel = 2;
        m.GhostPuzzle = 0;
        m.PiecesFaceUp = 1;
        m.ShowShadow = 1;
        m.TableColor = frmOptions::StandardColour(10);
    }
    // The module state is shared by the whole process, so it is reset afterwards as well, or the
    // next test would inherit these settings.
    void TearDown() override { ResetModule(); }

    // Anything a test wants to see in the window must be in the module state before this call,
    // since the controls are filled here. The window is activated because hasFocus() is true only
    // in an active window. A failed ASSERT leaves this helper, not the calling test.
    void Open()
    {
        m_window.LoadFromSettings();
        m_window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
        m_window.activateWindow();
    }

    frmOptions m_window;
};

TEST_F(OptionsTest, LoadsTheSettings)
{
    Open();
    EXPECT_EQ(m_window.windowTitle(), "Puzzle Features");
    EXPECT_TRUE(m_window.optLevel(2)->isChecked());
    EXPECT_FALSE(m_window.chkGhost()->isChecked());
    EXPECT_TRUE(m_window.chkFaceUp()->isChecked());
    EXPECT_TRUE(m_window.chkShadow()->isChecked());
    EXPECT_EQ(m_window.SelectedSwatch(), 10);
    EXPECT_TRUE(m_window.picColor(10)->Selected());
    EXPECT_EQ(m_window.picColor(10)->Colour(), QColor(0, 255, 0)); // light green
    EXPECT_EQ(m_window.picColor(1)->Colour(), QColor(0, 0, 128));  // blue
}

TEST_F(OptionsTest, ArrowKeysOnASwatchSelectAndFocusTheNeighbour)
{
    Open();
    m_window.picColor(10)->setFocus();
    // 10 + 8 is 18, which wraps to 2, in the same column of the upper row.
    QTest::keyClick(m_window.picColor(10), Qt::Key_Down);
    EXPECT_EQ(m_window.SelectedSwatch(), 2);
    EXPECT_TRUE(m_window.picColor(2)->hasFocus());
    EXPECT_FALSE(m_window.picColor(10)->Selected());
    EXPECT_TRUE(m_window.picColor(2)->Selected());
    // Each key goes to the swatch the previous one selected: 2, 1, 0, and then the wrap to 15.
    QTest::keyClick(m_window.picColor(2), Qt::Key_Left);
    QTest::keyClick(m_window.picColor(1), Qt::Key_Left);
    QTest::keyClick(m_window.picColor(0), Qt::Key_Left);
    EXPECT_EQ(m_window.SelectedSwatch(), 15);
    EXPECT_TRUE(m_window.picColor(15)->hasFocus());
}

TEST_F(OptionsTest, TheOutlineShowsWhileASwatchHasTheFocus)
{
    Open();
    // The focus is first put on a button, so that the outline is known to be hidden before the
    // click brings it up.
    m_window.cmdOK()->setFocus();
    EXPECT_FALSE(m_window.labOutline()->isVisible());
    QTest::mouseClick(m_window.picColor(4), Qt::LeftButton);
    EXPECT_EQ(m_window.SelectedSwatch(), 4);
    EXPECT_TRUE(m_window.labOutline()->isVisible());
    EXPECT_TRUE(m_window.labColors()->font().bold());
    EXPECT_EQ(m_window.labOutline()->geometry(), m_window.picColorPalette()->geometry().adjusted(-2, -2, 2, 2));
    m_window.chkGhost()->setFocus();
    EXPECT_FALSE(m_window.labOutline()->isVisible());
    EXPECT_FALSE(m_window.labColors()->font().bold());
}

TEST_F(OptionsTest, SwatchesLieInTwoRowsOfEight)
{
    Open();
    const QSize palette = m_window.picColorPalette()->size();
    // The gaps come off before the integer division: a palette of 324 by 83 would hold swatches of
    // 40 by 40.
    const int w = (palette.width() - 4) / 8;
    const int h = (palette.height() - 3) / 2;
    for (int i = 0; i < frmOptions::kSwatches; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m_window.picColor(i)->size(), QSize(w, h));
        EXPECT_EQ(m_window.picColor(i)->y() > m_window.picColor(0)->y(), i >= 8);
    }
    // QRect::right() is the last column inside the rectangle, so it must be less than the width.
    EXPECT_LT(m_window.picColor(7)->geometry().right(), palette.width());
}

TEST_F(OptionsTest, OkWithoutChangesLeavesOptionsChangedClear)
{
    Open();
    Module().OptionsChanged = true; // showing the window clears it
    // Hiding first matters: show() on a window that is already visible sends no show event, and
    // the flag would stay set.
    m_window.hide();
    Open();
    EXPECT_FALSE(Module().OptionsChanged);
    m_window.cmdOK()->click();
    EXPECT_FALSE(Module().OptionsChanged);
    EXPECT_EQ(m_window.result(), QDialog::Accepted);
}

TEST_F(OptionsTest, OkCopiesEveryChangedValue)
{
    Open();
    // The face-up box is left alone on purpose, so the check on PiecesFaceUp shows that an
    // untouched value survives OK.
    m_window.optLevel(4)->setChecked(true);
    m_window.chkGhost()->setChecked(true);
    m_window.chkShadow()->setChecked(false);
    m_window.SelectSwatch(14);
    m_window.cmdOK()->click();
    const ModuleState& m = Module();
    EXPECT_TRUE(m.OptionsChanged);
    EXPECT_EQ(m.PuzzleLevel, 4);
    EXPECT_EQ(m.GhostPuzzle, 1);
    EXPECT_EQ(m.PiecesFaceUp, 1);
    EXPECT_EQ(m.ShowShadow, 0);
    // Red sits in the lowest byte and blue in the highest, so 0x00FFFF is yellow here and not
    // cyan.
    EXPECT_EQ(m.TableColor, 0x00FFFF); // light yellow: red and green
}

TEST_F(OptionsTest, AColourOutsideTheSixteenMarksBlackAndOkMakesTheTableBlack)
{
    // Nothing is changed by hand in this test. The fallback to swatch 0 alone makes OK write 0
    // over 0x123456, and that difference counts as a change.
    Module().TableColor = 0x123456;
    Open();
    EXPECT_EQ(m_window.SelectedSwatch(), 0);
    m_window.cmdOK()->click();
    EXPECT_EQ(Module().TableColor, 0);
    EXPECT_TRUE(Module().OptionsChanged);
}

TEST_F(OptionsTest, CancelCopiesNothing)
{
    Open();
    m_window.optLevel(0)->setChecked(true);
    m_window.SelectSwatch(3);
    m_window.cmdCancel()->click();
    EXPECT_EQ(Module().PuzzleLevel, 2);
    EXPECT_EQ(Module().TableColor, frmOptions::StandardColour(10));
    EXPECT_FALSE(Module().OptionsChanged);
    EXPECT_EQ(m_window.result(), QDialog::Rejected);
}

TEST_F(OptionsTest, NoDifficultyHidesTheLevelChoice)
{
    // The flag is set before Open because it takes effect as the window opens. OK must still keep
    // level 2 although the choice is hidden, and the same window must show the choice again once
    // the flag is cleared.
    m_window.NoDifficulty = true;
    Open();
    EXPECT_FALSE(m_window.picLevel()->isVisible());
    m_window.cmdOK()->click();
    EXPECT_EQ(Module().PuzzleLevel, 2);
    m_window.NoDifficulty = false;
    Open();
    EXPECT_TRUE(m_window.picLevel()->isVisible());
    EXPECT_TRUE(m_window.optLevel(3)->isEnabled());
}

} // namespace
} // namespace qm::game::wintest
