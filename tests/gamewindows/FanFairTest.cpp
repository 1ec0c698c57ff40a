// The congratulations window lays itself out for its texts.
#include "game/FakeControls.h"

#include "QtTestApp.h"
#include "game/QmUtilities.h"
#include "game/frmFanFair.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace qm::game::wintest {

using namespace fakes;

namespace {

// Checks the positions and heights that frmFanFair::LayOut() gives its labels and its button, and
// where the window opens over a parent. The expected distances are written in twips and turned
// into whole pixels here, rounded to the nearest; at 15 twips per pixel, 200 become 13 and 100
// become 7. SetTexts() has to come before LayOut(), since the heights follow from the texts.
int Twips(int twips) { return static_cast<int>(std::lround(twips / TwipsPerPixelY())); }

class FanFairTest : public ::testing::Test, private WithApplication {
protected:
    void SetUp() override { test::TestApp(); }
    frmFanFair m_window;
    const QString m_statistics = QStringLiteral("You have solved Harbour at Dawn!\n\nYou connected 12 out of 48 pieces "
                                                "with 2 hints in 00:04:17.");
};

TEST_F(FanFairTest, TheButtonSitsUnderTheDescription)
{
    m_window.SetTexts(m_statistics, QStringLiteral("Fishing boats wait for the tide in a small harbour."));
    m_window.LayOut();
    EXPECT_EQ(m_window.windowTitle(), "CONGRATULATIONS");
    EXPECT_EQ(m_window.labStatistics()->y(), Twips(90));
    const QRect statistics = m_window.labStatistics()->geometry();
    const QRect description = m_window.lblDescription()->geometry();
    // QRect::bottom() is the last row inside the rectangle, so the + 1 gives the first row below
    // it, from which the gap is measured.
    EXPECT_EQ(description.top(), statistics.bottom() + 1 + Twips(200));
    EXPECT_EQ(m_window.cmdOK()->y(), description.bottom() + 1 + Twips(150));
    EXPECT_EQ(m_window.height(), m_window.cmdOK()->geometry().bottom() + 1 + Twips(100));
    // Nothing is clipped.
    EXPECT_GE(statistics.height(), m_window.labStatistics()->heightForWidth(statistics.width()));
    EXPECT_GE(description.height(), m_window.lblDescription()->heightForWidth(description.width()));
}

TEST_F(FanFairTest, WithoutADescriptionTheButtonTakesItsPlace)
{
    m_window.SetTexts(m_statistics, QString());
    m_window.LayOut();
    const QRect statistics = m_window.labStatistics()->geometry();
    EXPECT_EQ(m_window.cmdOK()->y(), statistics.bottom() + 1 + Twips(200));
    // This window is never shown, so isVisible() would be false for any label; isVisibleTo() tells
    // whether the label itself was hidden.
    EXPECT_FALSE(m_window.lblDescription()->isVisibleTo(&m_window));
    EXPECT_EQ(m_window.height(), m_window.cmdOK()->geometry().bottom() + 1 + Twips(100));
}

TEST_F(FanFairTest, OpensJustBelowTheMainWindowsMenuBar)
{
    QWidget main;
    main.setGeometry(50, 60, 800, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    // Declared after its parent, so it is destroyed first; in the other order the parent would
    // delete a child that lives on the stack.
    frmFanFair window(&main);
    window.SetTexts(m_statistics, QString());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.frameGeometry().top(), main.mapToGlobal(QPoint(0, 0)).y() + Twips(60));
    window.cmdOK()->click();
    EXPECT_FALSE(window.isVisible());
}

} // namespace
} // namespace qm::game::wintest
