// The windows and the box top as the main window uses them: the picture
// selection from the Puzzle menu (Play starts the chosen puzzle, Cancel only
// resumes the clock), and the box top's dragging, snapping, flipping and
// zoom on the main window.
#include "game/FakeControls.h"

#include "QtTestApp.h"
#include "game/BoxTopPanel.h"
#include "game/FrmPuzzle.h"
#include "game/GamePuzzleWindows.h"
#include "game/frmSelectImage.h"
#include "game/session/BoxTop.h"
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm::game::wintest {

using namespace fakes;

namespace {

// The main window is 1100 pixels wide; the table's bounds leave 3 pixels
// (50 twips) at the right. The box top snapped into the top-right corner lies
// against the right bound (less the small panel's 162 pixels), one pixel
// below the puzzle holder's top at 2.
constexpr int kBoundsWidth = 1097;
constexpr int kBoxTopRightX = kBoundsWidth - 162;
constexpr int kBoxTopTopY = 3;

class MainWindowTest : public ::testing::Test, private WithApplication {
protected:
    void SetUp() override
    {
        ResetModule();
        ASSERT_TRUE(m_program.isValid() && m_data.isValid() && m_settings.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        QFile library(m_program.filePath("Quilts.MCO"));
        ASSERT_TRUE(library.open(QIODevice::WriteOnly));
        library.write("library");
        library.close();
        m_previousBox = SetMessageBoxHandler([this](const MessageRequest& r) {
            m_boxes.push_back(r);
            return MessageAnswer::Ignore;
        });

        GameEnvironment env;
        env.programPath = m_program.path();
        env.createControl = [this](const QString& progId) -> std::unique_ptr<QObject> {
            if (progId == QLatin1String("HGPUZZL.QvrPuzleCtrl.1")) {
                auto puzzle = std::make_unique<FakePuzzle>();
                m_puzzle = puzzle.get();
                return puzzle;
            }
            if (progId == QLatin1String("HGPUZZL.SuperCtrl.1")) {
                auto album = std::make_unique<FakeAlbum>();
                for (int i = 0; i < 48; ++i) {
                    album->counts[i] = i >= 20 && i < 40 ? 4 : 10;
                    album->sizes[i] = i == 6 || i == 7 ? QSize(800, 600) : QSize(160, 120);
                }
                album->counts[2] = 14;
                m_album = album.get();
                return album;
            }
            if (progId == QLatin1String(frmSelectImage::kPictureWindowProgId))
                return std::make_unique<FakePictureWindowControl>();
            return nullptr;
        };
        env.createControlWindow = [](QObject& control, QWidget* parent) -> QWidget* {
            if (auto* picture = qobject_cast<FakePictureWindowControl*>(&control))
                return new FakePictureWindow(*picture, parent);
            return nullptr;
        };
        env.clockSeconds = [] { return int64_t(5000); };
        env.saveFolder = m_data.path();
        env.windows = MakeGamePuzzleWindows(env.createControl, env.createControlWindow);
        m_window = std::make_unique<FrmPuzzle>(env);
        ASSERT_TRUE(m_window->Load());
        m_window->resize(1100, 800);
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->Activate();
        m_window->Timer1()->stop();
        m_window->TmrClock()->stop();
    }
    void TearDown() override
    {
        m_window.reset();
        SetMessageBoxHandler(m_previousBox);
        ResetModule();
    }

    FrmPuzzle& W() { return *m_window; }
    BoxTopPanel& Panel() { return *W().PicBoxTop(); }

    // Runs action on the modal window that the next call opens.
    void OnModal(std::function<void(QWidget&)> action)
    {
        QTimer::singleShot(0, [action] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            action(*modal);
        });
    }

    // Chooses the puzzle of these pictures with Select Puzzle and Play.
    void ChoosePuzzle(int front, int back)
    {
        OnModal([front, back](QWidget& modal) {
            auto* select = qobject_cast<frmSelectImage*>(&modal);
            ASSERT_NE(select, nullptr);
            // The scroll box dragged: the pictures show at once.
            select->scrollbarImages(0)->setSliderDown(true);
            select->scrollbarImages(0)->setValue(front);
            select->scrollbarImages(0)->setSliderDown(false);
            select->scrollbarImages(1)->setSliderDown(true);
            select->scrollbarImages(1)->setValue(back);
            select->scrollbarImages(1)->setSliderDown(false);
            select->cmdPlayButton()->click();
        });
        W().mnuPuzzleItem_Click(0);
    }

    // The picture last drawn into the box top.
    int BoxTopPicture()
    {
        for (auto it = m_album->drawn.rbegin(); it != m_album->drawn.rend(); ++it)
            if (it->window == W().PicBoxTop()->Handle())
                return it->picture;
        return -1;
    }

    // Drags the box top by `by` with the left button and lets it go.
    void Drag(QPoint by)
    {
        const QPoint grab(30, 20);
        QTest::mousePress(&Panel(), Qt::LeftButton, {}, grab);
        QMouseEvent move(QEvent::MouseMove, QPointF(grab + by), Panel().mapToGlobal(QPointF(grab + by)), Qt::NoButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(&Panel(), &move);
        QTest::mouseRelease(&Panel(), Qt::LeftButton, {}, grab);
    }

    // Drags the box top to a place inside the table.
    void DragTo(QPoint inside)
    {
        Drag(inside - Panel().pos());
        ASSERT_EQ(Panel().pos(), inside);
    }

    QTemporaryDir m_program, m_data, m_settings;
    std::unique_ptr<FrmPuzzle> m_window;
    FakePuzzle* m_puzzle = nullptr;
    FakeAlbum* m_album = nullptr;
    std::vector<MessageRequest> m_boxes;
    MessageBoxHandler m_previousBox;
};

TEST_F(MainWindowTest, PlayStartsThePuzzleOfTheChosenPictures)
{
    const int startUps = m_puzzle->startUps;
    ChoosePuzzle(5, 8);
    EXPECT_EQ(m_puzzle->startUps, startUps + 1);
    EXPECT_EQ(m_puzzle->lFrontPictureIndex, 5);
    EXPECT_EQ(m_puzzle->lBackPictureIndex, 8);
    EXPECT_EQ(W().Session().PictureAlbum, Module().HighColour ? 6 : 7);
    EXPECT_EQ(m_puzzle->joinSounds, 2); // one per changed picture
    for (const MessageRequest& box : m_boxes)
        ADD_FAILURE() << box.text;
}

TEST_F(MainWindowTest, CancelLeavesThePuzzleAndOnlyResumesTheClock)
{
    const int startUps = m_puzzle->startUps;
    const int front = m_puzzle->lFrontPictureIndex;
    const int back = m_puzzle->lBackPictureIndex;
    bool openedOnCurrent = false;
    OnModal([&](QWidget& modal) {
        auto* select = qobject_cast<frmSelectImage*>(&modal);
        ASSERT_NE(select, nullptr);
        openedOnCurrent = select->scrollbarImages(0)->value() == front && select->scrollbarImages(1)->value() == back;
        select->scrollbarImages(0)->setSliderDown(true);
        select->scrollbarImages(0)->setValue(front == 1 ? 2 : 1);
        select->cmdCancelButton()->click();
    });
    W().mnuPuzzleItem_Click(0);
    EXPECT_TRUE(openedOnCurrent);
    EXPECT_EQ(W().Session().NewFrontPicture, -1);
    EXPECT_EQ(W().Session().NewBackPicture, -1);
    EXPECT_EQ(m_puzzle->startUps, startUps);
    EXPECT_EQ(m_puzzle->lFrontPictureIndex, front);
    EXPECT_TRUE(W().Session().ClockRunning());
}

TEST_F(MainWindowTest, TheBoxTopStartsSmallAndZoomsToTheWholePuzzlePicture)
{
    ASSERT_TRUE(Panel().isVisible());
    EXPECT_EQ(Panel().size(), QSize(162, 122));
    W().mnuoptionsitem_Click(8);
    // The 800 x 600 puzzle picture, whole, in the designed zoomed size.
    EXPECT_EQ(Panel().size(), QSize(414, 311));
    EXPECT_EQ(Panel().Backing().size(), QSize(802, 602));
    EXPECT_EQ(m_album->drawn.back().album, 6);
    W().mnuoptionsitem_Click(8);
    EXPECT_EQ(Panel().size(), QSize(162, 122));
    EXPECT_EQ(Panel().Backing().size(), QSize(162, 122));
}

TEST_F(MainWindowTest, ARightClickOrADoubleClickTurnsTheBoxTopOver)
{
    ASSERT_EQ(BoxTopPicture(), W().Session().FrontPicture);
    QTest::mouseClick(&Panel(), Qt::RightButton, {}, QPoint(30, 30));
    EXPECT_EQ(BoxTopPicture(), W().Session().BackPicture);
    QTest::mouseClick(&Panel(), Qt::RightButton, {}, QPoint(30, 30));
    EXPECT_EQ(BoxTopPicture(), W().Session().FrontPicture);
    QTest::mouseDClick(&Panel(), Qt::LeftButton, {}, QPoint(30, 30));
    EXPECT_EQ(BoxTopPicture(), W().Session().BackPicture);
}

TEST_F(MainWindowTest, ANewPuzzleShowsItsFrontOnTheBoxTop)
{
    // Random puzzles take their front from pictures 1 to 4 and their back
    // from picture 5: the box top turned over shows 5.
    QTest::mouseClick(&Panel(), Qt::RightButton, {}, QPoint(30, 30));
    ASSERT_EQ(BoxTopPicture(), 5);
    ChoosePuzzle(7, 9);
    ASSERT_EQ(m_puzzle->lFrontPictureIndex, 7);
    EXPECT_TRUE(Panel().isVisible());
    EXPECT_EQ(BoxTopPicture(), 7);
    EXPECT_EQ(MiddleColour(Panel()), FakeAlbum::PictureColour(7));
    QTest::mouseClick(&Panel(), Qt::RightButton, {}, QPoint(30, 30));
    EXPECT_EQ(BoxTopPicture(), 9);
    EXPECT_EQ(MiddleColour(Panel()), FakeAlbum::PictureColour(9));
}

// Where the box top ends up on the main window after the player drags it:
// a panel dropped inside stays, one pushed over an edge snaps back inside.
// Every edge code with its snap is in the rules' table (BoxTopTest); these
// are the ones the main window's mouse handling must reach.
struct WindowSnapCase {
    const char* name;
    QPoint from; // where the panel is dropped first, inside the table
    QPoint by;   // the drag from there
    QPoint at;   // where the panel ends up
};

class MainWindowSnapTest : public MainWindowTest, public ::testing::WithParamInterface<WindowSnapCase> {};

TEST_F(MainWindowTest, TheBoxTopStartsInTheTopRightCornerOfTheTable)
{
    EXPECT_EQ(Panel().pos(), QPoint(kBoxTopRightX, kBoxTopTopY));
}

TEST_P(MainWindowSnapTest, APanelDraggedByThePlayerStaysInsideTheTable)
{
    const WindowSnapCase c = GetParam();
    DragTo(c.from);
    Drag(c.by);
    EXPECT_EQ(Panel().pos(), c.at);
    EXPECT_TRUE(W().Timer1()->isActive()); // the ticks resume on release
}

INSTANTIATE_TEST_SUITE_P(
    Drags, MainWindowSnapTest,
    ::testing::Values(
        WindowSnapCase { "LeftInside", { 300, 250 }, { 1, 170 }, { 301, 420 } },
        WindowSnapCase { "OffTheLeft", { 300, 250 }, { -360, 10 }, { 4, 260 } },
        WindowSnapCase { "FarOffTheLeft", { 300, 250 }, { -5000, 0 }, { 4, 250 } },
        WindowSnapCase {
            "OffTheTopRightCorner", { 300, 250 }, { kBoundsWidth - 340, -280 }, { kBoxTopRightX, kBoxTopTopY } },
        WindowSnapCase { "FarOffTheTopRightCorner", { 300, 250 }, { 9000, -9000 }, { kBoxTopRightX, kBoxTopTopY } }),
    [](const ::testing::TestParamInfo<WindowSnapCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qm::game::wintest
