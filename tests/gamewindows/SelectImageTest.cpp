// The picture selection window: it opens on the current puzzle's pictures,
// slides picture by picture to the chosen one, answers Play and Cancel, and
// keeps its keyboard rules.
#include "game/FakeControls.h"

#include "QtTestApp.h"
#include "game/QmUtilities.h"
#include "game/frmOptions.h"
#include "game/frmSelectImage.h"
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm::game::wintest {

using namespace fakes;

namespace {

// Pictures are counted from 0, so the highest index and the scroll bars' maximum is 11.
constexpr int kPictures = 12;

// Runs the real window against a fake album, puzzle and picture control. Pane 0 is the front
// picture and pane 1 the back one throughout.
class SelectImageTest : public ::testing::Test, private WithApplication {
protected:
    void SetUp() override
    {
        test::TestApp();
        ResetModule();
        Module().HighColour = true;
        // Both albums get the same pictures, so a test can switch the display's colour class
        // without setting up anything else. A palette display draws from 5.
        for (int album : { 4, 5 }) {
            m_album.counts[album] = kPictures;
            m_album.sizes[album] = QSize(160, 120);
        }
        PictureWindowFactory factory;
        // Only the program id the window is meant to ask for yields a control; any other request
        // gets null. The caller owns the control.
        factory.createControl = [](const QString& progId) -> std::unique_ptr<QObject> {
            if (progId != QLatin1String(frmSelectImage::kPictureWindowProgId))
                return nullptr;
            return std::make_unique<FakePictureWindowControl>();
        };
        // The downcast holds because the controls come from createControl above, which makes no
        // other type.
        factory.createControlWindow = [](QObject& control, QWidget* parent) -> QWidget* {
            return new FakePictureWindow(static_cast<FakePictureWindowControl&>(control), parent);
        };
        m_window =
            std::make_unique<frmSelectImage>(SuperControl(&m_album), QvrPuzleControl(&m_puzzle), factory, m_options);
    }
    void TearDown() override
    {
        // The window goes first, while the fakes it was given and the module state it was set up
        // with are still in place.
        m_window.reset();
        ResetModule();
    }

    // Opens the window without modality, so the test can drive it.
    void Open(int front, int back)
    {
        // The two indexes are set before Prepare, which brings the panes and scroll bars to them.
        // The window can be opened repeatedly in one test; each call starts from the indexes given
        // then.
        m_window->FrontPicture = front;
        m_window->BackPicture = back;
        ASSERT_TRUE(m_window->Prepare());
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }

    // The macro keeps the event loop running while it waits, which is what lets the slide timer
    // fire. Both conditions are needed for a slide to count as over, and the wait ends after five
    // seconds at the latest.
    void WaitUntilIdle() { QTRY_VERIFY_WITH_TIMEOUT(!m_window->Busy() && !m_window->SlideTimer().isActive(), 5000); }

    // The fake album gives each picture its own colour, so the middle pixel tells which picture a
    // pane is really showing, apart from what ShownIndex claims.
    QColor ShownColour(int pane) { return MiddleColour(static_cast<SurfaceWidget&>(*m_window->mwnImage(pane))); }

    // Lists the pictures drawn into a pane's buffer window, in order. Draws into other windows are
    // skipped by handle, and repeated draws of one picture in a row count once: 3, 3, 4 gives 3,
    // 4.
    std::vector<int> BufferPictures(int pane)
    {
        const int handle = static_cast<SurfaceWidget*>(m_window->mwnBuffer(pane))->Handle();
        std::vector<int> pictures;
        for (const auto& d : m_album.drawn)
            if (d.window == handle && (pictures.empty() || pictures.back() != d.picture))
                pictures.push_back(d.picture);
        return pictures;
    }

    // The window is declared last and so destroyed first: it works with the three objects above
    // it, which must outlive it.
    FakeAlbum m_album;
    FakePuzzle m_puzzle;
    frmOptions m_options;
    std::unique_ptr<frmSelectImage> m_window;
};

TEST_F(SelectImageTest, OpensOnTheCurrentPuzzlesPicturesWithTheirDescriptions)
{
    Open(3, 7);
    EXPECT_EQ(m_window->windowTitle(), "Select Puzzle");
    EXPECT_EQ(m_window->scrollbarImages(0)->maximum(), kPictures - 1);
    EXPECT_EQ(m_window->scrollbarImages(0)->pageStep(), 5);
    EXPECT_EQ(m_window->scrollbarImages(0)->value(), 3);
    EXPECT_EQ(m_window->scrollbarImages(1)->value(), 7);
    EXPECT_EQ(ShownColour(0), FakeAlbum::PictureColour(3));
    EXPECT_EQ(ShownColour(1), FakeAlbum::PictureColour(7));
    // Fields 1, 2, 4 and 3, one a line.
    EXPECT_EQ(m_window->labelImageInfo(0)->text(), "Title 3\nPlace 3\nYear 3\nMaker 3");
    EXPECT_EQ(m_window->labelImageInfo(1)->text(), "Title 7\nPlace 7\nYear 7\nMaker 7");
    EXPECT_TRUE(m_window->scrollbarImages(0)->hasFocus());
    EXPECT_EQ(m_album.lFetchPictureCacheSize, 10);
    // Showing the first pictures is no slide, so no sound is due yet.
    EXPECT_EQ(m_puzzle.joinSounds, 0);
}

TEST_F(SelectImageTest, DrawsFromTheAlbumOfTheDisplaysColourClass)
{
    // The window already exists at this point. The colour class must therefore be taken up when it
    // opens, not when it is constructed.
    Module().HighColour = false;
    Open(0, 1);
    EXPECT_EQ(m_window->PictureAlbum(), 5);
    // Without this check the loop would pass on an empty list and prove nothing.
    ASSERT_FALSE(m_album.drawn.empty());
    for (const auto& d : m_album.drawn)
        EXPECT_EQ(d.album, 5);
}

TEST_F(SelectImageTest, PlayAnswersTheChosenPicturesAfterTheSlide)
{
    Open(3, 7);
    QTest::keyClick(m_window->scrollbarImages(0), Qt::Key_Right);
    // The key only starts the slide. The window is busy at once, and the new picture and its
    // description are checked after the wait.
    EXPECT_TRUE(m_window->Busy());
    WaitUntilIdle();
    EXPECT_EQ(m_window->ShownIndex(0), 4);
    EXPECT_EQ(ShownColour(0), FakeAlbum::PictureColour(4));
    EXPECT_EQ(m_window->labelImageInfo(0)->text(), "Title 4\nPlace 4\nYear 4\nMaker 4");
    EXPECT_EQ(m_puzzle.joinSounds, 1);

    m_window->cmdPlayButton()->click();
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_window->result(), QDialog::Accepted);
    EXPECT_EQ(m_window->NewFrontPicture, 4);
    // The back pane was never touched, so its answer is the picture the window was opened with.
    EXPECT_EQ(m_window->NewBackPicture, 7);
    // The album answered is not the one drawn from: it is 6 on a high colour display and 7 on a
    // palette display, as the next test shows.
    EXPECT_EQ(m_window->NewAlbum, 6);
}

TEST_F(SelectImageTest, PlayOnAPaletteDisplayAnswersTheOddAlbum)
{
    Module().HighColour = false;
    Open(1, 2);
    m_window->cmdPlayButton()->click();
    EXPECT_EQ(m_window->NewAlbum, 7);
}

TEST_F(SelectImageTest, CancelAnswersMinusOneWhateverWasChosen)
{
    Open(3, 7);
    // The back picture really moves to 9 before Cancel, so an answer of -1 cannot come from a
    // window where nothing was chosen.
    m_window->scrollbarImages(1)->setValue(9);
    WaitUntilIdle();
    m_window->cmdCancelButton()->click();
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_window->result(), QDialog::Rejected);
    EXPECT_EQ(m_window->NewFrontPicture, -1);
    EXPECT_EQ(m_window->NewBackPicture, -1);
}

TEST_F(SelectImageTest, ClosingActsAsCancelAndKeepsTheWindowLoaded)
{
    Open(3, 7);
    // A stale answer is planted here. 0 is a valid picture index, so if closing left it in place
    // the caller would take it for a choice.
    m_window->NewFrontPicture = 0;
    m_window->close();
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_window->NewFrontPicture, -1);
    EXPECT_EQ(m_window->NewBackPicture, -1);
    EXPECT_TRUE(m_window->Loaded());
    // Opened again it shows the pictures it is given now.
    Open(5, 6);
    EXPECT_EQ(m_window->scrollbarImages(0)->value(), 5);
    EXPECT_EQ(ShownColour(0), FakeAlbum::PictureColour(5));
}

TEST_F(SelectImageTest, EscapeCancels)
{
    Open(3, 7);
    QTest::keyClick(m_window->scrollbarImages(0), Qt::Key_Escape);
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_window->NewFrontPicture, -1);
}

TEST_F(SelectImageTest, EnterPressesTheButtonWhoseHolderHasTheFocus)
{
    struct Case {
        int holder; // -1: the focus on a scroll bar
        int expectedFront;
    };
    // Enter on a scroll bar acts as Play and answers 3, just as on holder 0, the Play button.
    // Holder 2 is Cancel and answers -1. All three cases reopen the same window, so an answer must
    // not carry over from one to the next.
    for (const Case c : { Case { -1, 3 }, Case { 0, 3 }, Case { 2, -1 } }) {
        SCOPED_TRACE(c.holder);
        Open(3, 7);
        // The cast gives both branches of the conditional the common type QWidget*.
        QWidget* focus = c.holder < 0 ? static_cast<QWidget*>(m_window->scrollbarImages(1))
                                      : m_window->picFocusManager(c.holder)->Button();
        focus->setFocus();
        QTest::keyClick(focus, Qt::Key_Return);
        EXPECT_FALSE(m_window->isVisible());
        EXPECT_EQ(m_window->NewFrontPicture, c.expectedFront);
    }
}

TEST_F(SelectImageTest, EnterOnPuzzleFeaturesOpensTheOptionsWithTheLevelChoice)
{
    Open(3, 7);
    // The flag starts out true so that the check below proves this window clears it before showing
    // the options.
    m_options.NoDifficulty = true;
    bool levelShown = false;
    // The timer has to be queued before the key is sent. The options run inside the key press, and
    // this callback is what looks at them and closes them again; queued later, it would come too
    // late to do either.
    QTimer::singleShot(0, &m_options, [&] {
        levelShown = m_options.isVisible() && m_options.picLevel()->isVisible();
        m_options.reject();
    });
    m_window->cmdPuzzleFeaturesButton()->setFocus();
    QTest::keyClick(m_window->cmdPuzzleFeaturesButton(), Qt::Key_Enter);
    EXPECT_FALSE(m_options.NoDifficulty);
    EXPECT_TRUE(levelShown);
    EXPECT_TRUE(m_window->isVisible());
}

TEST_F(SelectImageTest, AnArrowKeyMovesOnePicturePerPress)
{
    Open(3, 7);
    QScrollBar* bar = m_window->scrollbarImages(0);
    // Three presses without a release stand for a held key and move the bar once, from 3 to 4.
    // Only after the release does the next press count and lead to 5, so two pictures slide in
    // all.
    QTest::keyPress(bar, Qt::Key_Right);
    QTest::keyPress(bar, Qt::Key_Right); // held: the repeat is swallowed
    QTest::keyPress(bar, Qt::Key_Right);
    EXPECT_EQ(bar->value(), 4);
    QTest::keyRelease(bar, Qt::Key_Right);
    QTest::keyPress(bar, Qt::Key_Right);
    EXPECT_EQ(bar->value(), 5);
    QTest::keyRelease(bar, Qt::Key_Right);
    WaitUntilIdle();
    EXPECT_EQ(m_window->ShownIndex(0), 5);
    EXPECT_EQ(m_window->SlidPictures(), 2);
}

TEST_F(SelectImageTest, APageStepSlidesThroughEveryPictureInBetween)
{
    Open(2, 7);
    // The page step is 5, so the bar jumps from 2 to 7 at once while the pane follows picture by
    // picture.
    m_window->scrollbarImages(0)->triggerAction(QAbstractSlider::SliderPageStepAdd);
    EXPECT_EQ(m_window->scrollbarImages(0)->value(), 7);
    WaitUntilIdle();
    EXPECT_EQ(m_window->SlidPictures(), 5);
    // Picture 2 is missing from the list because it was already on show; the buffer receives only
    // the pictures that slide in.
    EXPECT_EQ(BufferPictures(0), (std::vector<int> { 3, 4, 5, 6, 7 }));
    EXPECT_EQ(ShownColour(0), FakeAlbum::PictureColour(7));
    // The sound belongs to the whole move, not to each of the five pictures.
    EXPECT_EQ(m_puzzle.joinSounds, 1);

    // And back the other way, one picture at a time.
    m_window->scrollbarImages(0)->triggerAction(QAbstractSlider::SliderPageStepSub);
    WaitUntilIdle();
    EXPECT_EQ(m_window->ShownIndex(0), 2);
    // The count runs on over both moves: five up and five down make ten.
    EXPECT_EQ(m_window->SlidPictures(), 10);
}

TEST_F(SelectImageTest, TheNextPictureComesInFromTheSideOfTravel)
{
    Open(3, 7);
    const int width = m_window->picSelectedImage(0)->width();
    // No step has run yet when the value has just changed.
    m_window->scrollbarImages(0)->setValue(4);
    ASSERT_TRUE(m_window->SlideTimer().isActive());
    // The buffer waits one full pane width outside the visible area. This can be read exactly
    // because no events have been processed since setValue, so the timer has not moved it yet.
    EXPECT_EQ(m_window->mwnBuffer(0)->x(), width); // higher: from the right
    WaitUntilIdle();
    m_window->scrollbarImages(0)->setValue(3);
    EXPECT_EQ(m_window->mwnBuffer(0)->x(), -width); // lower: from the left
    WaitUntilIdle();
    // Once idle, both windows of the pane are back at its origin, whichever side the picture came
    // from.
    EXPECT_EQ(m_window->mwnImage(0)->pos(), QPoint(0, 0));
    EXPECT_EQ(m_window->mwnBuffer(0)->pos(), QPoint(0, 0));
}

TEST_F(SelectImageTest, DraggingTheScrollBoxShowsThePictureWithoutASlide)
{
    Open(3, 7);
    QScrollBar* bar = m_window->scrollbarImages(1);
    // A slider that is down is how Qt marks a drag. The move from 7 to 10 then happens inside
    // setValue, so nothing has to be waited for and no picture counts as slid, yet the sound is
    // still played once.
    bar->setSliderDown(true);
    bar->setValue(10);
    EXPECT_FALSE(m_window->Busy());
    EXPECT_EQ(m_window->ShownIndex(1), 10);
    EXPECT_EQ(ShownColour(1), FakeAlbum::PictureColour(10));
    EXPECT_EQ(m_window->SlidPictures(), 0);
    EXPECT_EQ(m_puzzle.joinSounds, 1);
    bar->setSliderDown(false);
}

TEST_F(SelectImageTest, ClickingAPictureOrItsDescriptionFocusesItsScrollBar)
{
    Open(3, 7);
    // Opening leaves the focus on the first scroll bar, so it is moved away to make sure the
    // clicks are what bring it back.
    m_window->cmdPlayButton()->setFocus();
    QTest::mouseClick(m_window->mwnImage(1), Qt::LeftButton);
    EXPECT_TRUE(m_window->scrollbarImages(1)->hasFocus());
    QTest::mouseClick(m_window->labelImageInfo(0), Qt::LeftButton);
    EXPECT_TRUE(m_window->scrollbarImages(0)->hasFocus());
}

TEST_F(SelectImageTest, TheButtonHolderMarksTheFocus)
{
    Open(3, 7);
    m_window->cmdCancelButton()->setFocus();
    // The holders have the same numbers as in the Enter test: 0 for Play and 2 for Cancel. The
    // mark must be on the focused one and not on the other.
    EXPECT_TRUE(m_window->picFocusManager(2)->FocusMarked());
    EXPECT_FALSE(m_window->picFocusManager(0)->FocusMarked());
    EXPECT_EQ(m_window->cmdPlayButton()->toolTip(), "Start a new puzzle with selected images");
    EXPECT_EQ(m_window->cmdPuzzleFeaturesButton()->toolTip(), "Set other puzzle options");
    EXPECT_EQ(m_window->cmdCancelButton()->toolTip(), "Return to puzzle in progress");
}

TEST_F(SelectImageTest, HidingDuringASlideLeavesTheWindowReadyForTheNextOpening)
{
    Open(3, 7);
    // Going from 3 to 9 takes six pictures, so Cancel comes in the middle of the slide. It must
    // stop the timer and clear the busy state itself, or the next opening would start with a pane
    // half way across.
    m_window->scrollbarImages(0)->setValue(9);
    ASSERT_TRUE(m_window->Busy());
    m_window->cmdCancelButton()->click();
    EXPECT_FALSE(m_window->Busy());
    EXPECT_FALSE(m_window->SlideTimer().isActive());
    Open(1, 2);
    EXPECT_EQ(m_window->ShownIndex(0), 1);
    EXPECT_EQ(m_window->mwnImage(0)->pos(), QPoint(0, 0));
    EXPECT_EQ(ShownColour(0), FakeAlbum::PictureColour(1));
}

// --- The player's own pictures ---------------------------------------------------------

// Three pictures of the player's own library, in two albums.
class SelectOwnPictureTest : public SelectImageTest {
protected:
    void SetUp() override
    {
        // The base must run first, since it creates the window that receives the library below.
        SelectImageTest::SetUp();
        for (int i = 0; i < 3; ++i) {
            OwnPicture picture;
            // The rows become the album and picture pairs (0, 0), (0, 1) and (1, 0). The last
            // row's pair differs from its row number, which shows up any mix-up of the two.
            picture.album = i < 2 ? 0 : 1;
            picture.picture = i < 2 ? i : 0;
            picture.title = QStringLiteral("Holiday %1").arg(i);
            picture.thumbnail = QImage(160, 120, QImage::Format_RGB32);
            picture.thumbnail.fill(FakeAlbum::PictureColour(i));
            m_library << picture;
        }
        OwnLibraryAccess own;
        // The list is handed out through a call, so the window can ask again after a removal and
        // get the shorter one.
        own.pictures = [this] { return m_library; };
        // An empty string means success and any other text is the problem to report. The request
        // is recorded before the outcome is decided, so m_removed and m_started hold attempts,
        // including those that fail.
        own.remove = [this](const OwnPicture& chosen) {
            m_removed.push_back({ chosen.album, chosen.picture });
            if (!m_removeProblem.isEmpty())
                return m_removeProblem;
            m_library.removeIf(
                [&](const OwnPicture& p) { return p.album == chosen.album && p.picture == chosen.picture; });
            return QString();
        };
        own.start = [this](const OwnPicture& chosen) {
            m_started.push_back({ chosen.album, chosen.picture });
            return m_startProblem;
        };
        m_window->SetOwnLibrary(own);
        // Message boxes are answered from m_answer and recorded, so no test waits for a user. The
        // handler captures this fixture, which is why TearDown puts the previous one back before
        // the fixture is destroyed.
        m_previousBox = SetMessageBoxHandler([this](const MessageRequest& request) {
            m_boxes.push_back(request);
            return m_answer;
        });
    }
    void TearDown() override
    {
        SetMessageBoxHandler(m_previousBox);
        SelectImageTest::TearDown();
    }

    QList<OwnPicture> m_library;
    std::vector<std::pair<int, int>> m_removed, m_started;
    QString m_removeProblem, m_startProblem;
    std::vector<MessageRequest> m_boxes;
    // The default is Yes, so tests that don't set an answer go straight through the question about
    // removing.
    MessageAnswer m_answer = MessageAnswer::Yes;
    MessageBoxHandler m_previousBox;
};

TEST_F(SelectImageTest, WithoutOwnPicturesOnlyTheBundledOnesShow)
{
    Open(3, 7);
    // isHidden() asks about the frame itself, whereas isVisible() would also be false if only the
    // window around it were hidden.
    EXPECT_TRUE(m_window->frameOwn()->isHidden());
}

TEST_F(SelectOwnPictureTest, TheOwnPicturesFollowTheBundledOnesWithThumbnails)
{
    Open(3, 7);
    ASSERT_TRUE(m_window->frameOwn()->isVisible());
    // Below the two panes of bundled pictures, which keep their place.
    EXPECT_GT(m_window->frameOwn()->y(), m_window->picSelectedImage(0)->mapTo(m_window.get(), QPoint(0, 0)).y());
    EXPECT_EQ(m_window->scrollbarImages(0)->value(), 3);
    ASSERT_EQ(m_window->lstOwn()->count(), 3);
    for (int i = 0; i < 3; ++i) {
        const QListWidgetItem* item = m_window->lstOwn()->item(i);
        EXPECT_EQ(item->text(), QStringLiteral("Holiday %1").arg(i));
        const QImage icon = item->icon().pixmap(m_window->lstOwn()->iconSize()).toImage();
        ASSERT_FALSE(icon.isNull());
        EXPECT_EQ(icon.pixelColor(icon.width() / 2, icon.height() / 2), FakeAlbum::PictureColour(i));
    }
    // The strip must not take the focus from the first scroll bar when it appears.
    EXPECT_TRUE(m_window->scrollbarImages(0)->hasFocus());
}

TEST_F(SelectOwnPictureTest, PlayingAnOwnPictureStartsItAndLeavesTheBundledChoiceAlone)
{
    Open(3, 7);
    m_window->lstOwn()->setCurrentRow(2);
    m_window->cmdOwnPlay()->click();
    // Row 2 is the first picture of the second album, hence the pair (1, 0).
    EXPECT_EQ(m_started, (std::vector<std::pair<int, int>> { { 1, 0 } }));
    EXPECT_FALSE(m_window->isVisible());
    // The bundled answers are the same as after Cancel; the own picture is started through the
    // library's start call instead.
    EXPECT_EQ(m_window->NewFrontPicture, -1);
    EXPECT_EQ(m_window->NewBackPicture, -1);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(SelectOwnPictureTest, AnOwnPictureThatCannotStartKeepsTheWindowOpen)
{
    m_startProblem = QStringLiteral("The picture could not be read.");
    Open(3, 7);
    m_window->lstOwn()->setCurrentRow(1);
    m_window->cmdOwnPlay()->click();
    // The start was tried once and returned a text. The window must show that text in a single
    // box, stay open and keep the row selected.
    EXPECT_EQ(m_started, (std::vector<std::pair<int, int>> { { 0, 1 } }));
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text, "The picture could not be read.");
    EXPECT_TRUE(m_window->isVisible());
    EXPECT_EQ(m_window->lstOwn()->currentRow(), 1);
}

TEST_F(SelectOwnPictureTest, RemovingAsksFirstAndTheStripFollows)
{
    Open(3, 7);
    m_window->lstOwn()->setCurrentRow(0);
    // With No as the answer, the question is asked and names the picture, but the library is never
    // called. Row 0 stays current, so the second click below asks about the same picture.
    m_answer = MessageAnswer::No;
    m_window->cmdOwnRemove()->click();
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].buttons, MessageButtons::YesNo);
    EXPECT_NE(m_boxes[0].text.find("Holiday 0"), std::string::npos);
    EXPECT_TRUE(m_removed.empty());
    EXPECT_EQ(m_window->lstOwn()->count(), 3);

    m_answer = MessageAnswer::Yes;
    m_window->cmdOwnRemove()->click();
    EXPECT_EQ(m_removed, (std::vector<std::pair<int, int>> { { 0, 0 } }));
    ASSERT_EQ(m_window->lstOwn()->count(), 2);
    EXPECT_EQ(m_window->lstOwn()->item(0)->text(), "Holiday 1");
    EXPECT_TRUE(m_window->isVisible());

    // The last one gone, the strip goes too.
    m_window->cmdOwnRemove()->click();
    // No row is chosen before these clicks, so the strip must keep a current row by itself after
    // each removal.
    m_window->cmdOwnRemove()->click();
    EXPECT_EQ(m_removed.size(), 3u);
    EXPECT_TRUE(m_window->frameOwn()->isHidden());
}

TEST_F(SelectOwnPictureTest, APictureThatCannotBeRemovedIsReportedAndKept)
{
    m_removeProblem = QStringLiteral("The disk is full.");
    Open(3, 7);
    // No row is set here either: a freshly opened strip already has a current picture for the
    // button to act on.
    m_window->cmdOwnRemove()->click();
    ASSERT_EQ(m_boxes.size(), 2u); // the question, then the problem
    EXPECT_EQ(m_boxes[1].text, "The disk is full.");
    EXPECT_EQ(m_window->lstOwn()->count(), 3);
}

TEST_F(SelectOwnPictureTest, OnTheStripEnterStartsDeleteRemovesEscapeCancels)
{
    Open(3, 7);
    QListWidget* list = m_window->lstOwn();
    list->setFocus();
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(m_removed, (std::vector<std::pair<int, int>> { { 0, 1 } }));
    // Removing row 1 leaves the pairs (0, 0) and (1, 0), so row 0 is still the first picture, and
    // that is the one Enter must start.
    list->setCurrentRow(0);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(m_started, (std::vector<std::pair<int, int>> { { 0, 0 } }));
    EXPECT_FALSE(m_window->isVisible());
    EXPECT_EQ(m_window->NewFrontPicture, -1);

    Open(3, 7);
    m_window->lstOwn()->setFocus();
    QTest::keyClick(m_window->lstOwn(), Qt::Key_Escape);
    EXPECT_FALSE(m_window->isVisible());
    // Still the one start from before: Escape closes the window without starting the current
    // picture.
    EXPECT_EQ(m_started.size(), 1u);
}

} // namespace
} // namespace qm::game::wintest
