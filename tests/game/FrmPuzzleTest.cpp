// The main window with stand-ins for the controls: start-up with and without
// a save file, random puzzles, replay, the clock, completion, automatic
// solving, the demonstration, the busy guard and the deferred exit, the
// menus, help and the splash.
#include "FakeControls.h"
#include "RecordingWindows.h"

#include "QtTestApp.h"
#include "game/BoxTopPanel.h"
#include "game/ErrorGuard.h"
#include "game/FrmPuzzle.h"
#include "game/HelpWindow.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <limits>

namespace qm::game {
namespace {

using fakes::FakeAlbum;
using fakes::FakePuzzle;

// Each test gets its own temporary program, save and settings folders, a clock that moves by Tick
// alone, and a message box handler that records instead of showing. Start builds the window and
// takes it to its first puzzle; tests about loading build a FrmPuzzle themselves, and m_window
// then stays empty.
class GameWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qm::test::TestApp();
        // Module() is shared by all tests of the process, so it is reset at both ends and one
        // test's level or section does not reach the next.
        ResetModule();
        ASSERT_TRUE(m_program.isValid() && m_data.isValid() && m_settings.isValid());
        // Sends user-scope INI settings to the temporary folder, which keeps the tests away from
        // the settings of the person who runs them.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        // The text does not matter, as FakeAlbum never opens the library; the file has to exist
        // and its name has to end in .MCO for mcoHandle to answer 12.
        Touch(m_program.filePath("Quilts.MCO"), "library");
        Touch(m_program.filePath("QmHelp.html"), "<html><body><a name=\"contents\"></a>Help</body></html>");
        Touch(m_program.filePath("JHistory.html"), "<html><body>History</body></html>");
        // Besides the request, the handler keeps what had been posted and whether the window was
        // visible at that moment. Tests can so check what came before a box, not just that both
        // happened.
        m_previousBox = SetMessageBoxHandler([this](const MessageRequest& r) {
            m_boxes.push_back(r);
            m_postedBeforeBox.push_back(m_posted);
            m_visibleAtBox.push_back(m_window && m_window->isVisible());
            return MessageAnswer::Ignore;
        });
    }
    void TearDown() override
    {
        // The window goes first, while the recording handler and the module state it works with
        // are still in place.
        m_window.reset();
        SetMessageBoxHandler(m_previousBox);
        ResetModule();
    }

    // A failed ASSERT in here leaves Touch alone; the calling test goes on with its failure
    // recorded.
    static void Touch(const QString& path, const char* text)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The callbacks hold this, so a window made from the environment must not outlive the fixture.
    GameEnvironment Environment(const QString& commandLine = QString())
    {
        GameEnvironment env;
        env.programPath = m_program.path();
        env.commandLine = commandLine;
        // The window receives ownership of each control. m_puzzle and m_album are plain pointers
        // to the latest ones and are valid only as long as their window is alive.
        env.createControl = [this](const QString& progId) -> std::unique_ptr<QObject> {
            if (progId == QLatin1String("HGPUZZL.QvrPuzleCtrl.1")) {
                auto puzzle = std::make_unique<FakePuzzle>();
                m_puzzle = puzzle.get();
                // Copied when the control is made; a test that wants another number for a later
                // cut has to set piecesToCut on m_puzzle itself.
                m_puzzle->piecesToCut = m_piecesToCut;
                return puzzle;
            }
            if (progId == QLatin1String("HGPUZZL.SuperCtrl.1")) {
                auto album = std::make_unique<FakeAlbum>();
                // The title in the first two fields, the note in the fifth.
                album->descriptionFormat = QStringLiteral("Title %1`~Sub %1`~Place %1`~Year`~Note %1");
                m_album = album.get();
                return album;
            }
            return nullptr;
        };
        env.postMessage = [this](uint32_t window, uint32_t message) {
            m_posted.push_back({ window, message });
            return true;
        };
        // Time stands still at 5000 until Tick moves it, so the elapsed seconds in the tests are
        // exact.
        env.clockSeconds = [this] { return m_now; };
        env.saveFolder = m_data.path();
        env.windows = m_windows;
        return env;
    }

    // Loads the window and runs its first activation; the timers are left
    // to the test.
    void Start(const QString& commandLine = QString())
    {
        // The order matters: the window is resized between Load and Activate, and the layout test
        // relies on the first puzzle being cut for that later size.
        m_window = std::make_unique<FrmPuzzle>(Environment(commandLine));
        ASSERT_TRUE(m_window->Load());
        m_window->resize(1100, 800);
        m_window->show();
        m_window->Activate();
        // With their real intervals of 750 and 100 ms the timers could fire inside any
        // processEvents or wait and join pieces or count time that the test did not ask for.
        m_window->Timer1()->stop();
        m_window->TmrClock()->stop();
    }

    QString SavePath() const { return m_data.filePath("Quilts.SAV"); }
    FrmPuzzle& W() { return *m_window; }
    // Moves the clock first and then calls the handler directly, as the timer itself is stopped.
    void Tick(int64_t seconds)
    {
        m_now += seconds;
        W().tmrClock_Timer();
    }

    QTemporaryDir m_program, m_data, m_settings;
    // Shared with the environment, so the fixture can read what the window asked for, and set its
    // answers, while the game uses the same object.
    std::shared_ptr<RecordingWindows> m_windows = std::make_shared<RecordingWindows>();
    std::unique_ptr<FrmPuzzle> m_window;
    FakePuzzle* m_puzzle = nullptr;
    FakeAlbum* m_album = nullptr;
    int m_piecesToCut = 6;
    int64_t m_now = 5000;
    std::vector<std::pair<uint32_t, uint32_t>> m_posted;
    std::vector<MessageRequest> m_boxes;
    std::vector<std::vector<std::pair<uint32_t, uint32_t>>> m_postedBeforeBox; // m_posted as each box showed
    std::vector<bool> m_visibleAtBox;                                          // the main window as each box showed
    MessageBoxHandler m_previousBox;
};

// --- Load and the first puzzle ------------------------------------------------------

TEST_F(GameWindowTest, WithoutALibraryTheProgramEndsWithItsMessage)
{
    // Start asserts that Load succeeds, so a test of a failing Load makes its window directly.
    QFile::remove(m_program.filePath("Quilts.MCO"));
    FrmPuzzle window(Environment());
    EXPECT_FALSE(window.Load());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].text,
              "Contact Harrowgate Technical Support\nfor assistance if the problem persists.\n"
              "Image File not found in:\n"
                  + (m_program.path() + "/").toStdString());
    EXPECT_EQ(m_boxes[0].caption, "Quiltmark");
    EXPECT_EQ(m_boxes[0].icon, MessageIcon::Warning);
}

TEST_F(GameWindowTest, AReadErrorOfThePictureLibraryEndsTheProgramAtOnce)
{
    Start();
    const int saves = m_puzzle->saves.size();
    int ends = 0;
    // Replaces the action that ends the program, so the test process survives and can count the
    // calls; the previous action is put back before the checks.
    const ProgramEnd previous = SetProgramEnd([&] { ++ends; });
    emit m_album->PermReadError(QStringLiteral("Qvrrende read error"));
    SetProgramEnd(previous);
    EXPECT_EQ(ends, 1);
    // At once: no message, no save.
    EXPECT_TRUE(m_boxes.empty());
    EXPECT_EQ(m_puzzle->saves.size(), saves);
}

TEST_F(GameWindowTest, AMediaFolderWithoutALibraryIsNamedInTheMessage)
{
    // An empty folder. The message names it with the words of the command line, in place of the
    // program folder of the test above.
    QTemporaryDir media;
    FrmPuzzle window(Environment("MEDIAPATH " + media.path()));
    EXPECT_FALSE(window.Load());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(
        m_boxes[0].text.find("Image File not found in:\nCommand line setting: MediaPath " + media.path().toStdString()),
        std::string::npos);
}

TEST_F(GameWindowTest, LoadOpensTheLibraryAndReadsItsAlbums)
{
    Start();
    EXPECT_EQ(m_album->sMcoName, m_program.filePath("Quilts.MCO"));
    EXPECT_EQ(Module().LibraryFile, m_program.filePath("Quilts.MCO"));
    EXPECT_EQ(Module().SaveFileName, "Quilts.SAV");
    // FakeAlbum describes album 0 as "  Test Quilts  ", so the section name is the trimmed
    // description.
    EXPECT_EQ(Module().SettingsSection, "Test Quilts");
    // FakeAlbum has 14 pictures in album 2, which leaves 5. The random puzzles below follow from
    // this number: fronts from 1 to 4, and 5 as the back.
    EXPECT_EQ(Module().RandomPictureCount, 14 - 9);
    EXPECT_EQ(Module().WavesFolder, m_program.path() + "/WAVES/");
    EXPECT_EQ(m_puzzle->lSuperHandle, 11);
    // Also shows the order of the load: mcoHandle answers 0 until sMcoName ends in .MCO, so the
    // name was set before the handle was read.
    EXPECT_EQ(m_puzzle->lMcoHandle, 12);
    EXPECT_EQ(m_puzzle->lPaletteHandle, 77);
}

TEST_F(GameWindowTest, StartsARandomPuzzleWhenThereIsNoSaveFile)
{
    Start();
    EXPECT_EQ(m_puzzle->startUps, 1);
    EXPECT_EQ(m_puzzle->restores, 1); // the attempt on the missing save file
    EXPECT_TRUE(Module().HighColour);
    // Album 6 belongs to the high-colour display; the display change test further down moves the
    // same puzzle to album 7.
    EXPECT_EQ(W().Session().PictureAlbum, 6);
    EXPECT_EQ(m_puzzle->lFrontAlbumIndex, 6);
    EXPECT_GE(W().Session().FrontPicture, 1);
    EXPECT_LE(W().Session().FrontPicture, Module().RandomPictureCount - 1);
    EXPECT_EQ(W().Session().BackPicture, Module().RandomPictureCount);
    // The die albums start at 20 and the level is added: level 2 takes album 22 and level 3 album
    // 23.
    EXPECT_EQ(m_puzzle->lDieAlbumIndex, 20 + Module().PuzzleLevel);
    EXPECT_GE(m_puzzle->lDiePictureIndex, 0);
    EXPECT_LT(m_puzzle->lDiePictureIndex, 4);
    EXPECT_GE(m_puzzle->lDieRotate, 0);
    EXPECT_LE(m_puzzle->lDieRotate, 3);
    EXPECT_EQ(m_puzzle->lTableX, W().Session().SaveTableX);
    EXPECT_EQ(m_puzzle->lTableY, W().Session().SaveTableY);
    EXPECT_EQ(W().Session().TotalPieces, 6);
    // Back at zero, so every busy section entered during the start was also left; a leftover would
    // keep the menus shut.
    EXPECT_EQ(W().Session().BusyCount(), 0);
    EXPECT_FALSE(W().Session().FirstPuzzle());
    EXPECT_FALSE(W().Session().PuzzleDone());
    EXPECT_TRUE(W().Session().ClockRunning());
    EXPECT_EQ(W().LabMessage()->text(), "Select a puzzle piece with your mouse and drag it.");
    EXPECT_EQ(W().LabLevel()->text(), "Level=Easy");
    const QString front = QString::number(W().Session().FrontPicture);
    // The first two description fields are joined by a blank in the window title, while FrontTitle
    // joins them by a line break.
    EXPECT_EQ(W().windowTitle(), "Quiltmark: Test Quilts - Title " + front + " Sub " + front);
    EXPECT_TRUE(W().HintsItem(0)->isEnabled());
    EXPECT_TRUE(W().PuzzleMenu()->menuAction()->isEnabled());
    // The first puzzle is cut without the busy window.
    EXPECT_EQ(m_windows->busyStarts, 0);
}

TEST_F(GameWindowTest, RestoresTheSavedPuzzleAtStart)
{
    {
        QFile file(SavePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // pieces original frontAlbum front backAlbum back dieAlbum die rotation tableX tableY colour
        file.write("17 40 6 4 6 9 23 1 2 3000 3000 992\n");
    }
    Start();
    // The puzzle comes from the file alone, without a cut.
    EXPECT_EQ(m_puzzle->startUps, 0);
    EXPECT_EQ(m_puzzle->restoredFrom, QStringList { SavePath() });
    EXPECT_EQ(W().Session().FrontPicture, 4);
    EXPECT_EQ(W().Session().BackPicture, 9);
    // The level is read back from the die album of the file: 23 less 20 is 3.
    EXPECT_EQ(W().LabLevel()->text(), "Level=Shattered Glass");
    EXPECT_TRUE(W().Session().ClockRunning());
    EXPECT_EQ(W().Session().FrontTitle(), "Title 4\nSub 4");
    EXPECT_EQ(W().Session().FrontNote(), "Note 4");
    // The table colour 992 is 31 * 32: in a 5-5-5 value the middle five bits are full and the
    // others empty, which is pure green.
    EXPECT_EQ(W().PicHoldPuzzle()->palette().color(QPalette::Window), QColor(0, 255, 0));
}

TEST_F(GameWindowTest, ARestoredTableSmallerThanTheWindowGrowsAndIsSavedAgain)
{
    {
        QFile file(SavePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The table of this file is 300 by 200, far below the 1100 by 800 window.
        file.write("17 40 6 4 6 9 20 1 0 300 200 0\n");
    }
    Start();
    EXPECT_EQ(m_puzzle->lTableX, W().Session().SaveTableX);
    EXPECT_EQ(m_puzzle->lTableY, W().Session().SaveTableY);
    // The larger table reaches the puzzle through the file: restore, enlarge, save, restore.
    // FakePuzzle writes lTableX and lTableY on a save and takes them back on a restore, so the
    // second restore keeps the new size.
    EXPECT_EQ(m_puzzle->saves.value(0), SavePath());
    EXPECT_EQ(m_puzzle->restoredFrom, (QStringList { SavePath(), SavePath() }));
}

TEST_F(GameWindowTest, FirstUseOpensTheHelpContentsOnce)
{
    Start();
    EXPECT_TRUE(W().Help()->isVisible());
    EXPECT_EQ(W().Help()->CurrentFile(), m_program.path() + "/QmHelp.html");
    EXPECT_EQ(W().Help()->CurrentAnchor(), "contents");
    W().Help()->close();
    W().close();
    // Without this, the assignment in Start would build the second window while the first still
    // exists. The settings folder stays the same, so the second start finds what the first one
    // stored.
    m_window.reset();
    Start();
    EXPECT_FALSE(W().Help()->isVisible());
}

TEST_F(GameWindowTest, SplashClosesOnceWhenTheFirstPuzzleIsOnTheTable)
{
    Start("/0001A2B3");
    ASSERT_EQ(m_posted.size(), 1u);
    // The digits after the slash are read as hexadecimal.
    EXPECT_EQ(m_posted[0].first, 0x0001A2B3u);
    EXPECT_EQ(m_posted[0].second, 30822u);
    // With the handle back at 0, the second puzzle below has no window to post to.
    EXPECT_EQ(Module().SplashWindow, 0u);
    W().mnuPuzzleItem_Click(3);
    EXPECT_EQ(m_posted.size(), 1u);
}

// The splash is topmost: it would cover a box shown before the first
// puzzle, and the game would look hung behind it.
TEST_F(GameWindowTest, TheSplashClosesBeforeAMissingLibraryIsReported)
{
    QTemporaryDir media;
    FrmPuzzle window(Environment("/0001A2B3 MEDIAPATH " + media.path()));
    EXPECT_FALSE(window.Load());
    ASSERT_EQ(m_boxes.size(), 1u);
    const std::vector<std::pair<uint32_t, uint32_t>> closed { { 0x0001A2B3u, 30822u } };
    // Compares with the snapshot taken as the box appeared. m_posted at the end of the test would
    // hold the same entry even if the splash had closed after the box.
    EXPECT_EQ(m_postedBeforeBox[0], closed);
    EXPECT_EQ(Module().SplashWindow, 0u);
}

TEST_F(GameWindowTest, TheSplashClosesBeforeAnErrorReportAndOnlyOnce)
{
    FrmPuzzle window(Environment("/0001A2B3"));
    ASSERT_TRUE(window.Load());
    // A successful Load leaves the splash up; it is the first report below that closes it.
    EXPECT_TRUE(m_posted.empty());
    ErrorReport(QStringLiteral("Overflow"), 6, QStringLiteral("Form_Activate"), QStringLiteral("frmPuzzle"));
    ErrorReport(QStringLiteral("Overflow"), 6, QStringLiteral("Form_Activate"), QStringLiteral("frmPuzzle"));
    ASSERT_EQ(m_boxes.size(), 2u);
    const std::vector<std::pair<uint32_t, uint32_t>> closed { { 0x0001A2B3u, 30822u } };
    EXPECT_EQ(m_postedBeforeBox[0], closed);
    // Still a single message after two reports.
    EXPECT_EQ(m_posted, closed);
}

TEST_F(GameWindowTest, WithoutASplashHandleNothingIsPosted)
{
    Start();
    EXPECT_TRUE(m_posted.empty());
}

TEST_F(GameWindowTest, CommandLineWords)
{
    FrmPuzzle window(Environment());
    // The blanks are uneven, the key word is in lower case and the last word is unknown: the
    // parser has to skip the blanks, ignore case and pass over what it does not know.
    window.ParseCommand("  /00C0FFEE  mediapath /srv/Media/Quilts  other ");
    EXPECT_EQ(Module().SplashWindow, 0x00C0FFEEu);
    EXPECT_EQ(window.MediaPath(), "/srv/Media/Quilts");
    // Not a hexadecimal number: the handle becomes 0 and does not keep the value of the command
    // before.
    window.ParseCommand("/zz");
    EXPECT_EQ(Module().SplashWindow, 0u);
}

// --- Puzzles ------------------------------------------------------------------------

TEST_F(GameWindowTest, ReplayKeepsThePicturesAndTheDie)
{
    Start();
    // Known die values are put in place of the random ones, so the checks after the replay have
    // fixed numbers to compare with.
    m_puzzle->lDieAlbumIndex = 22;
    m_puzzle->lDiePictureIndex = 3;
    m_puzzle->lDieRotate = 2;
    const int front = W().Session().FrontPicture, back = W().Session().BackPicture;
    // Leaves the puzzle half solved; a count of 6 afterwards proves that it was cut anew.
    m_puzzle->count = 3;
    W().mnuPuzzleItem_Click(4);
    EXPECT_EQ(m_puzzle->startUps, 2);
    EXPECT_EQ(m_puzzle->lDieAlbumIndex, 22);
    EXPECT_EQ(m_puzzle->lDiePictureIndex, 3);
    EXPECT_EQ(m_puzzle->lDieRotate, 2);
    EXPECT_EQ(W().Session().FrontPicture, front);
    EXPECT_EQ(W().Session().BackPicture, back);
    EXPECT_EQ(m_puzzle->count, 6);
    EXPECT_EQ(W().Session().SecondsUsed, 0);
    EXPECT_EQ(W().Session().BusyCount(), 0);
    // Later puzzles are cut behind the busy window, one frame per report.
    EXPECT_EQ(m_windows->busyStarts, 1);
    // FakePuzzle sends eight reports for six pieces. The two beyond 100 per cent, 200 and 999, add
    // no frame.
    EXPECT_EQ(m_windows->busySteps, 6);
    EXPECT_FALSE(m_windows->busy);
}

TEST_F(GameWindowTest, RandomPuzzlesTakeALevelDieFromTheSettings)
{
    Module().PuzzleLevel = 4;
    Start();
    // Changed after the first puzzle, so die album 22 shows that the level is read again for a new
    // puzzle.
    Module().PuzzleLevel = 2;
    // The front picture is drawn at random, and a single round could stay within the range by
    // luck.
    for (int i = 0; i < 20; ++i) {
        W().mnuPuzzleItem_Click(3);
        EXPECT_EQ(m_puzzle->lDieAlbumIndex, 22);
        EXPECT_GE(W().Session().FrontPicture, 1);
        EXPECT_LE(W().Session().FrontPicture, 4);
        // The back is not random: it is the last of the five pictures.
        EXPECT_EQ(W().Session().BackPicture, 5);
    }
    EXPECT_EQ(W().LabLevel()->text(), "Level=Difficult");
}

TEST_F(GameWindowTest, SelectPuzzleStartsTheChosenOneOrResumes)
{
    Start();
    const int startUps = m_puzzle->startUps;
    W().mnuPuzzleItem_Click(0); // cancelled
    EXPECT_EQ(m_puzzle->startUps, startUps);
    // A cancelled selection has to start the clock again, not just leave the puzzle alone.
    EXPECT_TRUE(W().Session().ClockRunning());
    // Front 7 lies outside the random range of 1 to 4, so it can come only from the selection.
    m_windows->selectFront = 7;
    m_windows->selectBack = 2;
    W().mnuPuzzleItem_Click(0);
    EXPECT_EQ(m_puzzle->startUps, startUps + 1);
    EXPECT_EQ(W().Session().FrontPicture, 7);
    EXPECT_EQ(W().Session().BackPicture, 2);
    EXPECT_EQ(m_puzzle->lFrontAlbumIndex, 6);
}

// --- The clock -------------------------------------------------------------------------

TEST_F(GameWindowTest, TheClockDoesNotCountPausedTime)
{
    Start();
    ASSERT_EQ(W().Session().CurrentSeconds, 0);
    Tick(0); // the first tick only records the second
    Tick(3);
    EXPECT_EQ(W().Session().CurrentSeconds, 3);
    EXPECT_EQ(W().LabTime()->text(), "00:00:03");
    W().mnuPuzzleItem_Click(5); // pause
    EXPECT_TRUE(W().CmdResume()->isVisible());
    // These seconds pass in the pause. The first tick after the resume only takes note of the new
    // time, otherwise all of them would be added at once.
    Tick(100);
    EXPECT_EQ(W().Session().CurrentSeconds, 3);
    W().mnuPuzzleItem_Click(5); // resume
    EXPECT_FALSE(W().CmdResume()->isVisible());
    Tick(40); // recorded, not counted
    EXPECT_EQ(W().Session().CurrentSeconds, 3);
    Tick(2);
    // Of the 145 seconds that went by, 3 before the pause and 2 after it count.
    EXPECT_EQ(W().Session().CurrentSeconds, 5);
}

TEST_F(GameWindowTest, AHintWhilePausedResumesFirst)
{
    Start();
    // The same handler pauses and resumes; with the clock running it pauses.
    W().cmdResume_Click();
    ASSERT_FALSE(W().Session().ClockRunning());
    W().mnuHintsItem_Click(0);
    EXPECT_FALSE(W().CmdResume()->isVisible());
    EXPECT_TRUE(W().Session().ClockRunning());
    // The one click both resumes the game and places the piece; no second click is needed.
    EXPECT_EQ(m_puzzle->assembles, 1);
}

struct ClockCase {
    int32_t seconds;
    const char* text;
};

// Days show only above 86400 seconds, so exactly one day still reads 00:00:00. 90061 is 86400 +
// 3600 + 60 + 1, hence "1 Day 01:01:01". From 8640000 seconds on the text stays at 100 days, and a
// negative time reads as zero.
TEST(FormatClockTest, DaysAppearAboveOneDayAndStopAtAHundred)
{
    const ClockCase cases[] = {
        { 0, "00:00:00" },
        { 59, "00:00:59" },
        { 3725, "01:02:05" },
        { 86399, "23:59:59" },
        { 86400, "00:00:00" },
        { 86401, "1 Day 00:00:01" },
        { 90061, "1 Day 01:01:01" },
        { 172800, "2 Days 00:00:00" },
        { 8640000, "100 Days 00:00:00" },
        { 9000000, "100 Days 00:00:00" },
        { -5, "00:00:00" },
    };
    // EXPECT goes on after a failed row, so the seconds are printed to tell which row it was.
    for (const ClockCase& c : cases)
        EXPECT_EQ(PuzzleSession::FormatClock(c.seconds), QLatin1String(c.text)) << c.seconds;
}

struct ProgressCase {
    int32_t original, remaining;
    const char* text;
};

// The counter counts joins, whatever pieces they join: separate pairs and
// one long row of the same number of joins read the same.
TEST(ProgressTextTest, CountsTheJoinsMadeOfTheJoinsNeeded)
{
    // Joins made are original less remaining, joins needed are original less one: 352 and 226 give
    // 126 of 351. The text is empty when there is nothing to join, when no piece remains, or when
    // more remain than there were.
    const ProgressCase cases[] = {
        { 999, 999, "0 of 998 joins made" },   // nothing joined yet
        { 999, 998, "1 of 998 joins made" },   // one pair
        { 999, 996, "3 of 998 joins made" },   // three separate pairs, or one row of four
        { 999, 1, "998 of 998 joins made" },   // done
        { 352, 226, "126 of 351 joins made" }, // groups of any sizes
        { 2, 1, "1 of 1 joins made" },
        { 1, 1, "" }, // nothing to join
        { 0, 0, "" },
        { 352, 0, "" },
        { 10, 11, "" },
        { -3, -3, "" },
    };
    for (const ProgressCase& c : cases)
        EXPECT_EQ(PuzzleSession::ProgressText(c.original, c.remaining), QLatin1String(c.text))
            << c.original << " " << c.remaining;
}

// --- Completion --------------------------------------------------------------------------

TEST_F(GameWindowTest, CompletionShowsTheStatisticsOnce)
{
    Start();
    const int front = W().Session().FrontPicture;
    Tick(0);
    Tick(7);
    // The end state is written straight into the control and the signal sent by hand, so the
    // numbers in the text are independent of how the pieces were joined.
    m_puzzle->count = 1;
    m_puzzle->lNumberOfPlayerSnicks = 4;
    m_puzzle->lNumberOfComputerAssists = 2;
    m_puzzle->lOriginalNumberOfPieces = 6;
    emit m_puzzle->LookingAtCompletedSide(true);
    // ASSERT and not EXPECT, as the next lines read element 0.
    ASSERT_EQ(m_windows->fanFairs.size(), 1u);
    // Four joins connect five pieces, so the text shows the player's joins plus one. The two hints
    // are named separately and do not enter that number.
    EXPECT_EQ(m_windows->fanFairs[0].statistics,
              QString("You have solved Title %1 Sub %1!\n\nYou connected 5 out of 6 pieces with 2 hints in 00:00:07.")
                  .arg(front));
    EXPECT_EQ(m_windows->fanFairs[0].description, QString("Note %1").arg(front));
    EXPECT_TRUE(W().Session().PuzzleDone());
    EXPECT_FALSE(W().Session().ClockRunning());
    EXPECT_FALSE(W().HintsItem(0)->isEnabled());
    EXPECT_FALSE(W().HintsItem(1)->isEnabled());
    emit m_puzzle->LookingAtCompletedSide(false); // turning the last piece over
    EXPECT_EQ(m_windows->fanFairs.size(), 1u);
}

TEST_F(GameWindowTest, NoJoinsAtAllShowZero)
{
    Start();
    m_puzzle->count = 1;
    // Here the plus one must not apply: without a join the text says 0, not 1.
    m_puzzle->lNumberOfPlayerSnicks = 0;
    emit m_puzzle->LookingAtCompletedSide(false);
    ASSERT_EQ(m_windows->fanFairs.size(), 1u);
    EXPECT_NE(m_windows->fanFairs[0].statistics.indexOf("You connected 0 out of"), -1);
    // The signal carried false, the other side of the puzzle, so the title is that of the back
    // picture.
    EXPECT_TRUE(m_windows->fanFairs[0].statistics.startsWith(
        QString("You have solved Title %1 Sub %1!").arg(W().Session().BackPicture)));
}

// --- Hints and solving ------------------------------------------------------------------------

TEST_F(GameWindowTest, SolvePuzzlePlacesOnePiecePerTickAndSwitchesItselfOff)
{
    Start();
    W().mnuHintsItem_Click(1);
    EXPECT_TRUE(W().HintsItem(1)->isChecked());
    EXPECT_FALSE(W().PicQXWStopSolving()->isHidden());
    EXPECT_FALSE(W().HintsAllFaceUp()->isEnabled());
    EXPECT_EQ(W().LabMessage()->text(),
              "Automatically Solving Puzzle for you.  Click 'Stop Solving' to end auto solving.");
    // Six pieces need five joins, and a tick makes exactly one.
    for (int tick = 1; tick <= 5; ++tick) {
        W().Timer1_Timer();
        EXPECT_EQ(m_puzzle->count, 6 - tick);
    }
    EXPECT_EQ(m_puzzle->count, 1);
    EXPECT_FALSE(W().HintsItem(1)->isChecked());
    EXPECT_TRUE(W().PicQXWStopSolving()->isHidden());
    // FakePuzzle fires the completion from inside the fifth join, so the fanfare and the switching
    // off both happen within that tick.
    EXPECT_EQ(m_windows->fanFairs.size(), 1u);
    // FakePuzzle counts each assembled piece as an assist, so automatic solving shows up as hints.
    EXPECT_NE(m_windows->fanFairs[0].statistics.indexOf("with 5 hints"), -1);
    // A further tick finds solving switched off and joins nothing; the message now offers the
    // Puzzle menu.
    W().Timer1_Timer();
    EXPECT_EQ(m_puzzle->assembles, 5);
    EXPECT_EQ(W().LabMessage()->text(), "Choose item from the Puzzle menu to play a puzzle or Exit.");
    EXPECT_EQ(W().Session().BusyCount(), 0);
}

TEST_F(GameWindowTest, StopSolvingEndsAutomaticSolving)
{
    Start();
    W().mnuHintsItem_Click(1);
    W().Timer1_Timer();
    // Goes through the real button, so its connection to the handler is tested as well.
    W().CmdQXWStopSolving()->click();
    EXPECT_FALSE(W().HintsItem(1)->isChecked());
    EXPECT_TRUE(W().PicQXWStopSolving()->isHidden());
    EXPECT_EQ(W().LabMessage()->text(), "Select a puzzle piece with your mouse and drag it.");
    // Would place a second piece if the timer still took solving as active.
    W().Timer1_Timer();
    EXPECT_EQ(m_puzzle->assembles, 1);
    EXPECT_TRUE(W().HintsAllFaceUp()->isEnabled());
}

TEST_F(GameWindowTest, APuzzleMenuItemSwitchesSolvingOffFirst)
{
    Start();
    W().mnuHintsItem_Click(1);
    // Item 5 is the pause. One click has to do two things in order: end the solving, then pause
    // the game.
    W().mnuPuzzleItem_Click(5);
    EXPECT_FALSE(W().HintsItem(1)->isChecked());
    EXPECT_TRUE(W().CmdResume()->isVisible());
}

// The arranging items stand after the Hints menu's own; each sets the
// table's lArrangePieces, and none acts while the game is paused.
TEST_F(GameWindowTest, TheArrangeItemsFollowTheHintsMenusOwnAndReachTheTable)
{
    Start();
    const QList<QAction*> items = W().HintsMenu()->actions();
    // Four items of the menu itself, one separator and four arranging items; the positions below
    // depend on this count, so a mismatch stops the test.
    ASSERT_EQ(items.size(), 4 + 1 + 4);
    EXPECT_EQ(items[3], W().HintsAllFaceUp());
    EXPECT_TRUE(items[4]->isSeparator());
    const char* captions[] = { "A&rrange Selected", "Gather &Edge Pieces", "Gather Face-&Down Pieces",
                               "Gather Face-&Up Pieces" };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(items[5 + i], W().ArrangeItem(i));
        EXPECT_EQ(items[5 + i]->text(), captions[i]);
    }
    EXPECT_EQ(W().ArrangeItem(0)->shortcut(), QKeySequence(Qt::Key_R));
    for (int i = 0; i < 4; ++i)
        W().ArrangeItem(i)->trigger();
    // The table numbers the actions from 1, so menu item i sends i + 1.
    EXPECT_EQ(m_puzzle->arranged, (QList<int> { 1, 2, 3, 4 }));

    W().mnuPuzzleItem_Click(5); // pause
    W().ArrangeItem(1)->trigger();
    // Still the four actions from before the pause.
    EXPECT_EQ(m_puzzle->arranged.size(), 4);
}

TEST_F(GameWindowTest, FaceUpTurnsEveryPieceThroughASaveAndRestore)
{
    Start();
    W().mnuHintsAllFaceUp_Click();
    // Has to be set before the restore, because that is when FakePuzzle looks at it to turn the
    // pieces.
    EXPECT_EQ(m_puzzle->lScatterRightSideUp, 1);
    // value(0) gives an empty string for an empty list, so a missing save fails the comparison and
    // does not run past the end.
    EXPECT_EQ(m_puzzle->saves.value(0), SavePath());
    EXPECT_EQ(m_puzzle->restoredFrom.last(), SavePath());
    EXPECT_TRUE(m_puzzle->allFaceUp);
}

TEST_F(GameWindowTest, FaceUpWhileAHintIsPlacedDoesNothing)
{
    Start();
    // The hook runs in the middle of the hint, before the piece is taken off the pile. A save and
    // restore at that point would replace the puzzle under a join that is not finished.
    m_puzzle->duringAssemble = [this] { W().mnuHintsAllFaceUp_Click(); };
    W().mnuHintsItem_Click(0);
    EXPECT_EQ(m_puzzle->assembles, 1);
    EXPECT_TRUE(m_puzzle->saves.isEmpty());
    EXPECT_FALSE(m_puzzle->allFaceUp);
}

// --- The demonstration ----------------------------------------------------------------------------

TEST_F(GameWindowTest, TheDemonstrationKeepsThePlayersPuzzle)
{
    Start();
    const int front = W().Session().FrontPicture;
    Tick(0);
    Tick(9);
    // Marks the player's puzzle: a fresh cut has 6 pieces, so a count of 4 at the end can only
    // come from the save file.
    m_puzzle->count = 4;
    W().mnuPuzzleItem_Click(10);
    EXPECT_TRUE(Module().DemoMode);
    // Saved before the demonstration cuts its own puzzle over it.
    EXPECT_EQ(m_puzzle->saves.value(0), SavePath());
    EXPECT_EQ(m_puzzle->startUps, 2);
    EXPECT_EQ(m_puzzle->lTableAlbumIndex, 16);
    EXPECT_TRUE(W().PuzzleItem(10)->isChecked());
    EXPECT_EQ(W().PuzzleItem(11)->text(), "E&xit");
    EXPECT_FALSE(W().PuzzleItem(0)->isEnabled());
    EXPECT_FALSE(W().HintsMenu()->menuAction()->isEnabled());
    EXPECT_FALSE(W().HelpMenu()->menuAction()->isEnabled());
    // The Puzzle menu stays open while the others close, as it holds the items that end the
    // demonstration and the program.
    EXPECT_TRUE(W().PuzzleMenu()->menuAction()->isEnabled());

    // Timer1 solves the demonstration's puzzle one piece per tick, and a
    // new one follows about a second after it is done.
    for (int tick = 0; tick < 5; ++tick)
        W().Timer1_Timer();
    EXPECT_EQ(m_puzzle->count, 1);
    // A finished demonstration puzzle shows no fanfare, which would otherwise wait for a player.
    EXPECT_TRUE(m_windows->fanFairs.empty());
    // With Timer1 at 750 ms, the sixth tick only waits and the seventh starts the third cut.
    W().Timer1_Timer();
    EXPECT_EQ(m_puzzle->startUps, 2);
    W().Timer1_Timer();
    EXPECT_EQ(m_puzzle->startUps, 3);

    W().mnuPuzzleItem_Click(10);
    EXPECT_FALSE(Module().DemoMode);
    EXPECT_EQ(m_puzzle->restoredFrom.last(), SavePath());
    EXPECT_EQ(m_puzzle->count, 4);
    EXPECT_EQ(W().Session().FrontPicture, front);
    // Nine seconds as before: the time spent in the demonstration is not added.
    EXPECT_EQ(W().Session().SecondsUsed, 9);
    EXPECT_EQ(W().Session().CurrentSeconds, 9);
    EXPECT_EQ(W().PuzzleItem(11)->text(), "E&xit && Save");
    EXPECT_TRUE(W().PuzzleItem(0)->isEnabled());
    EXPECT_TRUE(W().HintsMenu()->menuAction()->isEnabled());
    EXPECT_EQ(m_puzzle->saves.size(), 1); // the demonstration's puzzles are never saved
}

TEST_F(GameWindowTest, LeavingTheDemonstrationDuringACutWaitsForIt)
{
    Start();
    W().mnuPuzzleItem_Click(10);
    // Asks to leave after the first progress report, with the cut still running. Restoring the
    // player's puzzle there would be undone by the rest of the cut, which sets the piece count at
    // its end.
    m_puzzle->duringStartUp = [this] { W().mnuPuzzleItem_Click(10); };
    W().Session().TimerMode(kRandomPuzzle); // as Timer1 starts the next puzzle of the demonstration
    m_puzzle->duringStartUp = nullptr;
    EXPECT_FALSE(Module().DemoMode);
    // The request was carried out and cleared once the cut returned, without another click or
    // tick.
    EXPECT_FALSE(W().Session().DemoExitPending());
    EXPECT_EQ(m_puzzle->restoredFrom.last(), SavePath());
}

TEST_F(GameWindowTest, ExitDuringTheDemonstrationKeepsThePlayersTimeAndBoxTop)
{
    Start();
    Tick(0);
    Tick(12);
    ASSERT_TRUE(W().OptionsItem(3)->isChecked());
    W().mnuPuzzleItem_Click(10);
    // The demonstration switches the box top off for its own use; the check of BOXTOP below makes
    // sure that this does not get stored as the player's choice.
    EXPECT_FALSE(W().OptionsItem(3)->isChecked());
    const int saves = m_puzzle->saves.size();
    W().close();
    // Closing writes no puzzle: the table holds the demonstration's, and the player's was saved on
    // entry.
    EXPECT_EQ(m_puzzle->saves.size(), saves);
    // The time is stored as nine digits with leading zeros.
    EXPECT_EQ(ReadSetting("TIMEUSED"), "000000012");
    EXPECT_EQ(ReadSetting("BOXTOP"), "TRUE");
}

// --- Busy guard and exit ---------------------------------------------------------------------------

TEST_F(GameWindowTest, ExitWhileAPuzzleIsCutWaitsForTheCut)
{
    Start();
    // The checks inside run in mid-cut: the close is refused, the window stays and the wish is
    // only noted. After the cut has returned, the same menu click ends the program.
    m_puzzle->duringStartUp = [this] {
        W().close();
        EXPECT_TRUE(W().isVisible());
        EXPECT_EQ(W().LabMessage()->text(), "Leaving Quiltmark...");
        EXPECT_TRUE(W().Session().ExitPending());
    };
    const int saves = m_puzzle->saves.size();
    W().mnuPuzzleItem_Click(3);
    EXPECT_FALSE(W().isVisible());
    EXPECT_EQ(m_puzzle->saves.size(), saves + 1);
    EXPECT_EQ(m_puzzle->saves.last(), SavePath());
    EXPECT_EQ(ReadSetting("SAVED"), "TRUE");
    EXPECT_GE(m_windows->closes, 1);
}

TEST_F(GameWindowTest, ShortcutsOfADisabledMenuDoNothingDuringACut)
{
    Start();
    // Keeps its -1 if the hook never runs, which makes the check below fail.
    int startUpsInside = -1;
    // The hook writes to a local variable, so no cut may run once the test body has ended.
    m_puzzle->duringStartUp = [&] {
        W().PuzzleItem(3)->trigger(); // Ctrl+P while the pieces are cut
        W().HintsItem(0)->trigger();  // F2
        startUpsInside = m_puzzle->startUps;
    };
    W().PuzzleItem(3)->trigger();
    // FakePuzzle counts a start-up as it begins: the first puzzle and the running one make 2. A
    // nested one would already read 3 here.
    EXPECT_EQ(startUpsInside, 2);
    EXPECT_EQ(m_puzzle->startUps, 2);
    EXPECT_EQ(m_puzzle->assembles, 0);
    EXPECT_EQ(W().Session().BusyCount(), 0);
    EXPECT_TRUE(W().PuzzleMenu()->menuAction()->isEnabled());
}

TEST_F(GameWindowTest, TheClockOfARestoredPuzzleStopsAtItsLargestTime)
{
    {
        QFile file(SavePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("17 40 6 4 6 9 23 1 2 3000 3000 992\n");
    }
    // Set by hand because the settings are written before Load has read the section name from the
    // album.
    Module().SettingsSection = "Test Quilts";
    // Seven seconds below the largest 32-bit time. The first 5 seconds lead to 2147483645; the
    // next 5 would overflow, so the clock stops at 2147483647.
    OpenSettingsStore()->setValue("TIMEUSED", "2147483640");
    Start();
    ASSERT_TRUE(W().Session().ClockRunning());
    Tick(0);
    Tick(5);
    Tick(5);
    // The label itself reads 100 days, as FormatClock stops there; the stored setting below shows
    // the full number.
    EXPECT_EQ(W().LabTime()->text(), PuzzleSession::FormatClock(std::numeric_limits<int32_t>::max()));
    W().mnuPuzzleItem_Click(11);
    EXPECT_EQ(ReadSetting("TIMEUSED"), "2147483647");
}

TEST_F(GameWindowTest, ExitAndSaveMenuItemSavesPuzzleAndSettings)
{
    Start();
    Tick(0);
    Tick(65);
    W().mnuPuzzleItem_Click(11);
    EXPECT_FALSE(W().isVisible());
    EXPECT_EQ(m_puzzle->saves.last(), SavePath());
    EXPECT_EQ(ReadSetting("TIMEUSED"), "000000065");
    // The piece count is padded to eleven digits, the time to nine.
    EXPECT_EQ(ReadSetting("TOTALPIECES"), "00000000006");
    EXPECT_EQ(ReadSetting("FIRSTUSAGE"), "TRUE");
}

// A save at exit that fails is told before the game goes; the files saved
// before are left as they were.
struct ExitSaveCase {
    const char* name;
    bool puzzleFails;
    bool settingsFail;
};

// Takes the fixture as it is and adds the table row, so the four combinations run as separate
// tests with fresh folders.
class ExitSaveFailure : public GameWindowTest, public ::testing::WithParamInterface<ExitSaveCase> {};

TEST_P(ExitSaveFailure, IsToldBeforeTheGameEnds)
{
    const ExitSaveCase& c = GetParam();
    Start();
    // Only what appears during the exit is of interest, so anything recorded by Start is dropped.
    m_boxes.clear();
    m_visibleAtBox.clear();
    if (c.puzzleFails) {
        // QFile cannot open a folder for writing, so FakePuzzle::save takes its failure branch and
        // sets lSaveRc to 1. Made after Start, which would otherwise meet the folder when it looks
        // for a saved puzzle.
        ASSERT_TRUE(QDir().mkpath(SavePath())); // a folder where the file should go
    }
    if (c.settingsFail) { // a file where the settings' folder should be
        Touch(m_settings.filePath("blocked"), "a file");
        // No folder can be created below a plain file, so writing the settings fails.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.filePath("blocked"));
    }
    W().mnuPuzzleItem_Click(11);
    // Holds for all rows: a failed save is reported but does not keep the game open.
    EXPECT_FALSE(W().isVisible());
    // The row without a failure ends here, as there is no box for the checks below to read.
    if (!c.puzzleFails && !c.settingsFail) {
        EXPECT_TRUE(m_boxes.empty());
        return;
    }
    // One box even when both saves fail; it then carries both texts.
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_TRUE(m_visibleAtBox[0]) << "the box comes before the window goes";
    const std::string& text = m_boxes[0].text;
    // Compares presence with the flag, so the row also fails when the box blames something that
    // was saved.
    EXPECT_EQ(text.find("The puzzle could not be saved to:\n" + SavePath().toStdString()) != std::string::npos,
              c.puzzleFails);
    EXPECT_EQ(text.find("The settings could not be saved") != std::string::npos, c.settingsFail);
    EXPECT_EQ(m_boxes[0].caption, "Quiltmark");
}

INSTANTIATE_TEST_SUITE_P(Table, ExitSaveFailure,
                         ::testing::Values(ExitSaveCase { "BothSaved", false, false },
                                           ExitSaveCase { "PuzzleNotSaved", true, false },
                                           ExitSaveCase { "SettingsNotSaved", false, true },
                                           ExitSaveCase { "NeitherSaved", true, true }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameWindowTest, ExitAskedDuringAHintIsCarriedOutByTheNextTick)
{
    Start();
    // The exit is asked for inside the join. Unlike after a cut, the end of the hint does not
    // carry it out: the window is still there after the click, and the next Timer1 tick closes it.
    m_puzzle->duringAssemble = [this] { W().mnuPuzzleItem_Click(11); };
    W().mnuHintsItem_Click(0);
    EXPECT_TRUE(W().isVisible());
    EXPECT_TRUE(W().Session().ExitPending());
    W().Timer1_Timer();
    EXPECT_FALSE(W().isVisible());
}

// --- Menus, options and help --------------------------------------------------------------------------

struct ItemCase {
    // A pointer to the accessor, so that one table can cover all four menus.
    QAction* (FrmPuzzle::*item)(int) const;
    int index;
    const char* caption;
    const char* shortcut;
    bool enabled;
    bool checked;
};

TEST_F(GameWindowTest, MenusCarryTheirCaptionsShortcutsAndStates)
{
    // Neither loaded nor shown: the captions and states checked here are those the constructor
    // sets.
    FrmPuzzle window(Environment());
    // The numbers missing from the Puzzle rows, 6 and 8, are separators and are checked after the
    // loop.
    const ItemCase cases[] = {
        { &FrmPuzzle::PuzzleItem, 0, "&Select Puzzle...", "Ctrl+S", true, false },
        { &FrmPuzzle::PuzzleItem, 1, "&Save Puzzle", "", false, false },
        { &FrmPuzzle::PuzzleItem, 2, "&Resume Puzzle", "", false, false },
        { &FrmPuzzle::PuzzleItem, 3, "&Play Random Puzzle", "Ctrl+P", true, false },
        { &FrmPuzzle::PuzzleItem, 4, "&Replay Puzzle", "Ctrl+R", true, false },
        { &FrmPuzzle::PuzzleItem, 5, "Pause/Resume", "F3", true, false },
        { &FrmPuzzle::PuzzleItem, 7, "Set as &Wallpaper...", "", true, false },
        { &FrmPuzzle::PuzzleItem, 9, "&High Scores", "", false, false },
        { &FrmPuzzle::PuzzleItem, 10, "&Demonstration", "", true, false },
        { &FrmPuzzle::PuzzleItem, 11, "E&xit && Save", "", true, false },
        { &FrmPuzzle::HintsItem, 0, "Place &One Piece", "F2", true, false },
        { &FrmPuzzle::HintsItem, 1, "&Solve Puzzle", "F4", true, false },
        { &FrmPuzzle::OptionsItem, 0, "&Sounds", "F5", true, false },
        { &FrmPuzzle::OptionsItem, 1, "&Music", "F6", false, false },
        { &FrmPuzzle::OptionsItem, 3, "Show &Box Top", "Ctrl+B", true, true },
        { &FrmPuzzle::OptionsItem, 4, "Show &Timer", "Ctrl+T", true, true },
        { &FrmPuzzle::OptionsItem, 6, "Puzzle &Features...", "", true, false },
        { &FrmPuzzle::OptionsItem, 8, "&Zoom Box Top", "Ctrl+Z", true, false },
        { &FrmPuzzle::HelpItem, 0, "Help &Topics", "F1", true, false },
        { &FrmPuzzle::HelpItem, 1, "&History of Jigsaw", "", true, false },
        { &FrmPuzzle::HelpItem, 3, "&About", "", true, false },
    };
    for (const ItemCase& c : cases) {
        const QAction* action = (window.*c.item)(c.index);
        // The lines below use the pointer, so a missing item has to stop the test.
        ASSERT_NE(action, nullptr) << c.caption;
        EXPECT_EQ(action->text(), QLatin1String(c.caption));
        EXPECT_EQ(action->shortcut().toString(), QLatin1String(c.shortcut)) << c.caption;
        EXPECT_EQ(action->isEnabled(), c.enabled) << c.caption;
        EXPECT_EQ(action->isChecked(), c.checked) << c.caption;
    }
    for (int separator : { 6, 8 })
        EXPECT_TRUE(window.PuzzleItem(separator)->isSeparator());
    EXPECT_EQ(window.HintsAllFaceUp()->text(), "Show &All Pieces Face Up");
    EXPECT_EQ(window.HintsAllFaceUp()->shortcut().toString(), "F7");
    EXPECT_EQ(window.PuzzleItem(0)->toolTip(), "Select New Puzzle Picture and Skill Level");
    EXPECT_EQ(window.PuzzleMenu()->title(), "&Puzzle");
    EXPECT_EQ(window.HintsMenu()->title(), "H&ints");
    EXPECT_EQ(window.OptionsMenu()->title(), "&Options");
    EXPECT_EQ(window.HelpMenu()->title(), "&Help");
    EXPECT_EQ(window.CmdResume()->text(), "Puzzle Paused - Press F3 to Resume");
    EXPECT_EQ(window.TmrClock()->interval(), 100);
    EXPECT_EQ(window.Timer1()->interval(), 750);
    // The empty clock label holds 23 blanks and not an empty string.
    EXPECT_EQ(window.LabTime()->text(), QString(23, ' '));
}

// --- Layout and display changes ---------------------------------------------------------

// The part of the table window that its holder shows, as the control sees it.
QSize ShownTable(const QWidget& table) { return table.geometry().intersected(table.parentWidget()->rect()).size(); }

TEST_F(GameWindowTest, TheWindowShowsExactlyTheTableThePuzzleIsCutFor)
{
    Start();
    // The widths build on each other. For a client width of 1100 the table is 1092, its holder
    // 1096 and the table window 1093; the holder cuts that last one down to the 1092 of the table.
    const QSize client = W().centralWidget()->size();
    // The window was resized after the load and before the first puzzle: the
    // table fills the window as it is shown, not as it was loaded.
    EXPECT_EQ(W().Session().SaveTableX, client.width() - 8);
    EXPECT_EQ(m_puzzle->lTableX, client.width() - 8);
    EXPECT_EQ(m_puzzle->lTableY, W().Session().SaveTableY);
    EXPECT_EQ(W().PicHoldPuzzle()->size(), QSize(client.width() - 4, W().Session().SaveTableY + 4));
    // A view larger than the table would leave a grey rim and make the
    // control skip its first paint.
    EXPECT_EQ(ShownTable(*W().PuzzleWindow()), QSize(W().Session().SaveTableX, W().Session().SaveTableY));
    // The table window is one pixel larger than the table both ways, and the holder clips the
    // rest.
    EXPECT_EQ(W().PuzzleWindow()->size(), W().PicHoldPuzzle()->size() - QSize(3, 3));
    // The two have different parents, so the corner of the table window is mapped to the central
    // widget before the comparison.
    EXPECT_EQ(W().PicQXWStopSolving()->pos(), W().PuzzleWindow()->mapTo(W().centralWidget(), QPoint(0, 0)));

    // Once the puzzle is on the table, enlarging the window keeps the holder
    // at the table's size.
    W().resize(W().size() + QSize(120, 60));
    QCoreApplication::processEvents();
    EXPECT_EQ(ShownTable(*W().PuzzleWindow()), QSize(W().Session().SaveTableX, W().Session().SaveTableY));
    // The enlarged window shows the same puzzle; a second start-up would have thrown away the
    // player's work.
    EXPECT_EQ(m_puzzle->startUps, 1);
}

TEST_F(GameWindowTest, ADisplayChangeOfTheColourClassMovesThePuzzleToTheOtherAlbums)
{
    Start();
    // Paints check the display too: let every pending one run first.
    QTest::qWait(100);
    ASSERT_TRUE(Module().HighColour);
    ASSERT_EQ(m_puzzle->lFrontAlbumIndex, 6);
    // Only the change in the number of restores matters, whatever the start needed.
    const int restoresBefore = int(m_puzzle->restoredFrom.size());

    // The screen turns to a palette display; the table control reports it.
    m_album->lGetBitmapType = 1;
    // The second argument packs the screen size as Windows does in its display change message:
    // 1024 in the low 16 bits, 768 in the high ones.
    emit m_puzzle->DisplayChanged(8, 1024 + 768 * 65536);
    QCoreApplication::processEvents();

    EXPECT_FALSE(Module().HighColour);
    // The odd album next to 6. Both sides have to move together, or front and back would come from
    // albums of different colour classes.
    EXPECT_EQ(m_puzzle->lFrontAlbumIndex, 7);
    EXPECT_EQ(m_puzzle->lBackAlbumIndex, 7);
    EXPECT_EQ(m_puzzle->saves.value(m_puzzle->saves.size() - 1), SavePath());
    // One save and one restore carry the puzzle over; a second restore would mean that the change
    // was handled twice.
    EXPECT_EQ(m_puzzle->restoredFrom.size(), restoresBefore + 1);
    EXPECT_EQ(W().Session().ScreenColorChange, 0);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(GameWindowTest, AReportOfAViewLargerThanTheTableAloneChangesNothing)
{
    Start();
    QCoreApplication::processEvents();
    // A copy, taken after the pending events have run, to compare the whole list with later.
    const QStringList saves = m_puzzle->saves;
    emit m_puzzle->DisplayChanged(0, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(m_puzzle->saves, saves);
    EXPECT_EQ(m_puzzle->startUps, 1);
    EXPECT_TRUE(Module().HighColour);
}

TEST_F(GameWindowTest, SettingsReachTheMenusAndThePuzzle)
{
    Module().SettingsSection = "Test Quilts";
    {
        // The store lives in this inner block. Its destruction writes the values out before Start
        // reads them.
        auto store = OpenSettingsStore();
        store->setValue("SOUND", "FALSE");
        store->setValue("TIMER", "FALSE");
        store->setValue("BOXTOPZOOM", "TRUE");
        store->setValue("TIMEUSED", "000000042");
    }
    Start();
    EXPECT_FALSE(W().OptionsItem(0)->isChecked());
    EXPECT_EQ(m_puzzle->lSoundOn, 0);
    EXPECT_FALSE(W().OptionsItem(4)->isChecked());
    EXPECT_TRUE(W().LabTime()->isHidden());
    EXPECT_TRUE(W().OptionsItem(8)->isChecked());
    W().mnuoptionsitem_Click(0);
    EXPECT_TRUE(W().OptionsItem(0)->isChecked());
    // Switched on from the menu, the sound is -1 and not 1, so code that reads lSoundOn has to
    // test for non-zero.
    EXPECT_EQ(m_puzzle->lSoundOn, -1);
    W().mnuoptionsitem_Click(4);
    EXPECT_FALSE(W().LabTime()->isHidden());
}

TEST_F(GameWindowTest, ChangedOptionsRebuildThePuzzleThroughTheSaveFile)
{
    Start();
    // Runs when the options window is asked for and changes the module as a player would;
    // OptionsChanged tells the game to rebuild the table.
    m_windows->onOptions = [] {
        Module().GhostPuzzle = 1;
        Module().ShowShadow = 0;
        Module().OptionsChanged = true;
    };
    W().mnuoptionsitem_Click(6);
    EXPECT_TRUE(m_windows->optionsNoDifficulty);
    EXPECT_EQ(m_puzzle->lShowBoxTop, 5);
    // FakePuzzle starts with 0 here, so the 1 shows that the new options have reached the control.
    EXPECT_EQ(m_puzzle->lNoGrayEdge, 1);
    EXPECT_EQ(m_puzzle->saves.value(0), SavePath());
    EXPECT_EQ(m_puzzle->restoredFrom.last(), SavePath());
    EXPECT_EQ(W().Session().BusyCount(), 0);
    EXPECT_TRUE(W().Session().ClockRunning());
}

TEST_F(GameWindowTest, HelpItemsOpenTheirFiles)
{
    Start();
    // The contents are already open from the first use, so the history comes first and the
    // contents after it have to be loaded again.
    W().mnuHelpItem_Click(1);
    EXPECT_EQ(W().Help()->CurrentFile(), m_program.path() + "/JHistory.html");
    W().mnuHelpItem_Click(0);
    EXPECT_EQ(W().Help()->CurrentFile(), m_program.path() + "/QmHelp.html");
    EXPECT_EQ(W().Help()->CurrentAnchor(), "contents");
    W().mnuHelpItem_Click(3);
    EXPECT_EQ(m_windows->abouts, 1);
    EXPECT_TRUE(W().Session().ClockRunning());
}

TEST_F(GameWindowTest, WallpaperGoesToThePicturesFolder)
{
    Start();
    W().mnuPuzzleItem_Click(7);
    ASSERT_EQ(m_windows->wallpapers.size(), 1);
    // The folder name is joined without a slash, so it has to end in one.
    EXPECT_EQ(m_windows->wallpapers[0], sGetWindowsDirectory() + "QmPhoto.BMP");
}

TEST_F(GameWindowTest, TheBoxTopShowsTheFrontPictureOfItsSize)
{
    Start();
    // back() on an empty vector is undefined, so the test stops here if nothing was drawn.
    ASSERT_FALSE(m_album->drawn.empty());
    // The small box top comes from album 4 and the zoomed one from album 6. On a palette display
    // their odd neighbours take over, hence the 5 further down.
    EXPECT_EQ(m_album->drawn.back().album, 4);
    EXPECT_EQ(m_album->drawn.back().picture, W().Session().FrontPicture);
    W().mnuoptionsitem_Click(8); // zoom
    EXPECT_EQ(m_album->drawn.back().album, 6);
    m_album->lGetBitmapType = 1; // a palette display draws from the odd albums
    // Set directly, since no display change is reported in this test.
    Module().HighColour = false;
    // The second click turns the zoom off again, so the small picture is expected.
    W().mnuoptionsitem_Click(8);
    EXPECT_EQ(m_album->drawn.back().album, 5);
    W().mnuoptionsitem_Click(3);
    EXPECT_TRUE(W().PicBoxTop()->isHidden());
}

} // namespace
} // namespace qm::game

namespace qm::game {
namespace {

TEST_F(GameWindowTest, ARightClickTurnsTheBoxTopOver)
{
    Start();
    BoxTopPanel* box = W().PicBoxTop();
    // The panel's signals are sent by hand, in the order of a real click; true marks the right
    // button.
    emit box->pressed();
    emit box->released(true);
    EXPECT_EQ(m_album->drawn.back().picture, W().Session().BackPicture);
    // The back has to be drawn into the panel itself and not into some other window.
    EXPECT_EQ(m_album->drawn.back().window, box->Handle());
    emit box->doubleClicked();
    EXPECT_EQ(m_album->drawn.back().picture, W().Session().FrontPicture);
}

} // namespace
} // namespace qm::game

// --- New Puzzle from Photos ------------------------------------------------------------------

namespace qm::game {
namespace {

TEST_F(GameWindowTest, NewPuzzleFromPhotosComesBelowThePuzzleMenusOwnItems)
{
    FrmPuzzle window(Environment());
    const QList<QAction*> items = window.PuzzleMenu()->actions();
    // The game addresses its items by number, so the new entry must not shift the first twelve.
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(items.value(i), window.PuzzleItem(i)) << i;
    const qsizetype at = items.indexOf(window.NewFromPhotosItem());
    // Also catches an absent item: indexOf then gives -1, and items[at - 1] would be out of range.
    ASSERT_GT(at, 12);
    EXPECT_TRUE(items[at - 1]->isSeparator());
    EXPECT_EQ(window.NewFromPhotosItem()->text(), "&New Puzzle from Photos...");
    EXPECT_EQ(window.NewFromPhotosItem()->shortcut().toString(), "Ctrl+O");
    EXPECT_TRUE(window.NewFromPhotosItem()->isEnabled());
    EXPECT_TRUE(window.acceptDrops());
}

TEST_F(GameWindowTest, CtrlOOpensNewPuzzleFromPhotosWithTheClockStopped)
{
    Start();
    W().activateWindow();
    // Qt hands shortcuts to the active window, so the key press would be lost before that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&W()));
    ASSERT_TRUE(W().Session().ClockRunning());
    // Starts as true, so the check fails if the window is never opened.
    bool clockRanInside = true;
    m_windows->onPhotos = [&] { clockRanInside = W().Session().ClockRunning(); };
    QTest::keyClick(&W(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(m_windows->photoWindows.size(), 1);
    // Opened from the menu, the window gets an empty list of files; a drop passes its photos here.
    EXPECT_TRUE(m_windows->photoWindows[0].isEmpty());
    EXPECT_FALSE(clockRanInside);
    EXPECT_TRUE(W().Session().ClockRunning());
}

TEST_F(GameWindowTest, NewPuzzleFromPhotosSwitchesSolvingOffFirst)
{
    Start();
    W().mnuHintsItem_Click(1);
    ASSERT_TRUE(W().HintsItem(1)->isChecked());
    // The item behaves like the other puzzle commands: solving is off before the window opens, so
    // no tick can join pieces behind it.
    W().NewFromPhotosItem()->trigger();
    EXPECT_FALSE(W().HintsItem(1)->isChecked());
    EXPECT_TRUE(W().PicQXWStopSolving()->isHidden());
    EXPECT_EQ(m_windows->photoWindows.size(), 1);
}

TEST_F(GameWindowTest, TheDemonstrationClosesNewPuzzleFromPhotos)
{
    Start();
    W().mnuPuzzleItem_Click(10);
    EXPECT_FALSE(W().NewFromPhotosItem()->isEnabled());
    // QAction ignores trigger while it is disabled, so this stands for the menu and the shortcut
    // alike.
    W().NewFromPhotosItem()->trigger();
    EXPECT_TRUE(m_windows->photoWindows.isEmpty());
    W().mnuPuzzleItem_Click(10);
    EXPECT_TRUE(W().NewFromPhotosItem()->isEnabled());
}

// Files of every kind a player could drop, made by the test.
class DroppedFiles {
public:
    DroppedFiles()
    {
        // Real images, since the game has to tell a picture by its content. save picks the format
        // from the file name.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        for (const char* name : { "beach one.png", "family.jpg", "third.bmp" })
            picture.save(m_dir.filePath(QString::fromUtf8(name)));
        WriteText("notes.txt", "not a picture");
        // A picture's name with text inside, to catch a check that goes by the extension.
        WriteText("fake.png", "not a picture either");
    }
    // fromLocalFile takes care of the blank in "beach one.png"; Path gives the plain name that the
    // opened window should receive.
    QUrl Url(const char* name) const { return QUrl::fromLocalFile(m_dir.filePath(QString::fromUtf8(name))); }
    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }

private:
    void WriteText(const char* name, const char* text)
    {
        QFile file(m_dir.filePath(QString::fromUtf8(name)));
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
    QTemporaryDir m_dir;
};

struct DropCase {
    const char* name;
    std::vector<const char*> files;  // names in the folder, or addresses with a scheme
    std::vector<const char*> opened; // the files the window opens with; empty: refused
};

TEST_F(GameWindowTest, DroppedImageFilesOpenNewPuzzleFromPhotos)
{
    const DroppedFiles folder;
    // The first two pictures are taken in the order of the drop, not by name: family.jpg stays in
    // front of beach one.png. One item that is not a local picture refuses the whole drop, while a
    // third picture is just left out.
    const DropCase cases[] = {
        { "one photo", { "beach one.png" }, { "beach one.png" } },
        { "front and back", { "family.jpg", "beach one.png" }, { "family.jpg", "beach one.png" } },
        { "a third is left over", { "family.jpg", "beach one.png", "third.bmp" }, { "family.jpg", "beach one.png" } },
        { "not a picture", { "notes.txt" }, {} },
        { "a picture's name only", { "fake.png" }, {} },
        { "a photo and a text", { "beach one.png", "notes.txt" }, {} },
        { "not a local file", { "https://example.org/beach.jpg" }, {} },
        { "a photo and an address", { "beach one.png", "https://example.org/beach.jpg" }, {} },
        { "no files at all", {}, {} },
    };
    Start();
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One window serves all rows, so the record of the row before has to go.
        m_windows->photoWindows.clear();
        QMimeData data;
        QList<QUrl> urls;
        // A name with "://" is kept as an address; the others become files in the test's folder.
        for (const char* file : c.files)
            urls << (QString::fromUtf8(file).contains(QLatin1String("://")) ? QUrl(QString::fromUtf8(file))
                                                                            : folder.Url(file));
        // The row without files carries text, so the data is not empty but has no addresses.
        if (urls.isEmpty())
            data.setText(QStringLiteral("some words"));
        else
            data.setUrls(urls);
        const QPoint at = W().rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&W(), &enter);
        EXPECT_EQ(enter.isAccepted(), !c.opened.empty());
        // Sent even when the drag was refused, so the drop handler has to make the same check by
        // itself.
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&W(), &drop);
        // Lets an opening that was put off until after the drop take place before the record is
        // read.
        QCoreApplication::processEvents();
        if (c.opened.empty()) {
            EXPECT_TRUE(m_windows->photoWindows.isEmpty());
            continue;
        }
        QStringList expected;
        for (const char* file : c.opened)
            expected << folder.Path(file);
        ASSERT_EQ(m_windows->photoWindows.size(), 1);
        EXPECT_EQ(m_windows->photoWindows[0], expected);
    }
}

TEST_F(GameWindowTest, PhotosDroppedDuringTheDemonstrationAreRefused)
{
    const DroppedFiles folder;
    Start();
    W().mnuPuzzleItem_Click(10);
    QMimeData data;
    data.setUrls({ folder.Url("beach one.png") });
    QDragEnterEvent enter(W().rect().center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&W(), &enter);
    // The same photo is accepted in the table above, so the refusal comes from the demonstration.
    EXPECT_FALSE(enter.isAccepted());
}

} // namespace
} // namespace qm::game
