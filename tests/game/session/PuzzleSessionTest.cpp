// The game's rules on their own: a session with the stand-in controls and a
// recording observer, no window and no widget library.
#include "game/session/PuzzleSession.h"

#include "FakeControlObjects.h"
#include "game/session/Albums.h"
#include "game/session/BoxTop.h"
#include "game/session/ModuleState.h"
#include "platform/MessageBox.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace qm::game {
namespace {

using fakes::FakeAlbum;
using fakes::FakePuzzle;

// Every announcement, as one line of text each.
struct RecordingObserver : PuzzleSession::Observer {
    std::vector<std::string> said;
    QString title, message, clock;
    int32_t level = -1;
    bool itemsEnabled = true, hintsOffered = false, boxTopShown = true, demo = false, hourglass = false;
    int closes = 0;

    void Say(const std::string& line) { said.push_back(line); }
    void TitleChanged(const QString& t) override { title = t; }
    void MessageChanged(const QString& t) override { message = t; }
    void LevelChanged(int32_t l) override { level = l; }
    void ClockChanged(const QString& text, bool ticking) override
    {
        clock = text;
        Say((ticking ? "tick " : "clock ") + text.toStdString());
    }
    void TableColoursChanged(int32_t, int32_t, int32_t) override { Say("colours"); }
    void HourglassChanged(bool on) override { hourglass = on; }
    void ResumeWithdrawn() override { Say("resume withdrawn"); }
    void ItemsEnabledChanged(bool enabled) override
    {
        itemsEnabled = enabled;
        Say(enabled ? "items enabled" : "items disabled");
    }
    void HintsOfferedChanged(bool offered) override { hintsOffered = offered; }
    void BoxTopTurnedToFront() override {}
    void BoxTopShownChanged(bool shown) override
    {
        boxTopShown = shown;
        Say(shown ? "box top shown" : "box top hidden");
    }
    void DemoModeChanged(bool on) override { demo = on; }
    void CloseRequested() override { ++closes; }
};

// The session's windows: a picture choice to hand back, nothing shown.
struct ChoosingWindows : PuzzleWindows {
    PictureChoice choice;
    int fanFairs = 0, closes = 0;
    PictureChoice SelectImage(PuzzleSession&) override { return choice; }
    void NewPuzzleFromPhotos(PuzzleSession&, const QStringList&) override {}
    void Options(PuzzleSession&, bool) override {}
    void FanFair(PuzzleSession&, const QString&, const QString&) override { ++fanFairs; }
    void About(PuzzleSession&) override {}
    void SavePicture(PuzzleSession&, const QString&) override {}
    void BusyStartAnimation(PuzzleSession&) override {}
    void BusyStopAnimation() override {}
    bool BusyVisible() const override { return false; }
    void BusyStep() override {}
    void CloseAll() override { ++closes; }
};

QCoreApplication& CoreApp()
{
    static int argc = 1;
    static char name[] = "session_tests";
    static char* argv[] = { name, nullptr };
    static QCoreApplication app(argc, argv);
    return app;
}

class SessionTest : public ::testing::Test {
protected:
    SessionTest()
    {
        CoreApp();
        ResetModule();
        Module().SaveFileName = QStringLiteral("QUILTS.SAV");
        Module().SettingsSection = QStringLiteral("Test Quilts");
        Module().RandomPictureCount = 5;
        Module().HighColour = true;
        album.sMcoName = QStringLiteral("/nowhere/QUILTS.MCO");
        windows = std::make_shared<ChoosingWindows>();
        surroundings.clockSeconds = [this] { return now; };
        surroundings.saveFolder = data.path();
        surroundings.windows = windows;
        surroundings.screenWidth = [] { return 1280; };
        surroundings.playWave = [this](const QString& wave, bool) { waves << wave; };
        // The save names what the test says, in place of the control's reader.
        surroundings.savedLibraryName = [this](const QString&) { return savedLibrary; };
        surroundings.checkOwnLibrary = [this](const QString&) { return ownLibraryReadable; };
        surroundings.tableHeld = [this] { return held; };
        surroundings.writeSettings = [this] {
            settingsSeconds.push_back(session->SecondsToKeep());
            return true;
        };
        MakeSession();
        // As the main window binds them.
        QObject::connect(&puzzle, &FakePuzzle::CutAnotherPiece,
                         [this](double done) { session->CutAnotherPiece(done); });
    }

    // A session of the surroundings as they are now.
    void MakeSession()
    {
        session = std::make_unique<PuzzleSession>(observer, surroundings);
        session->SetControls(QvrPuzleControl(&puzzle), SuperControl(&album));
    }

    // The first puzzle, as the main window's first activation shows it.
    void ShowFirstPuzzle()
    {
        session->BeginLoad();
        session->ShowFirstPuzzle();
        session->DecrementBusy(true);
    }
    ~SessionTest() override { ResetModule(); }

    // The clock moves on by `seconds` and ticks once.
    void Tick(int64_t seconds)
    {
        now += seconds;
        session->ClockTick();
    }

    QTemporaryDir data;
    PuzzleSession::Surroundings surroundings;
    FakePuzzle puzzle;
    FakeAlbum album;
    RecordingObserver observer;
    std::shared_ptr<ChoosingWindows> windows;
    std::unique_ptr<PuzzleSession> session;
    QStringList waves;
    int64_t now = 1000;
    QString savedLibrary;
    bool ownLibraryReadable = true;
    bool held = false;                    // a mouse button held on the table
    std::vector<int32_t> settingsSeconds; // the clock of each settings write
};

TEST_F(SessionTest, ANewPuzzleIsAnnouncedWithItsTitleLevelClockAndHints)
{
    Module().PuzzleLevel = 2;
    session->NewFrontPicture = 3;
    session->NewBackPicture = 5;
    session->NewAlbum = kPuzzleAlbumHigh;
    session->TimerMode(kNewPuzzle);

    EXPECT_EQ(puzzle.startUps, 1);
    EXPECT_EQ(puzzle.lDieAlbumIndex, DieAlbumOf(2, 0, 0));
    EXPECT_EQ(observer.level, 2);
    EXPECT_EQ(observer.title, QStringLiteral("Quiltmark: Test Quilts - Title 3 Place 3"));
    EXPECT_EQ(observer.clock, QStringLiteral("00:00:00"));
    EXPECT_EQ(observer.message, QStringLiteral("Select a puzzle piece with your mouse and drag it."));
    EXPECT_TRUE(observer.hintsOffered);
    EXPECT_TRUE(observer.itemsEnabled);
    EXPECT_FALSE(observer.hourglass);
    EXPECT_TRUE(session->ClockRunning());
    EXPECT_EQ(session->BusyCount(), 0);
    // The menus go while the puzzle is set up and come back after it.
    const auto disabled = std::find(observer.said.begin(), observer.said.end(), "items disabled");
    ASSERT_NE(disabled, observer.said.end());
    EXPECT_NE(std::find(disabled, observer.said.end(), "items enabled"), observer.said.end());
    EXPECT_EQ(waves, QStringList { QStringLiteral("puzzfall.wav") });
}

TEST_F(SessionTest, TheClockRunsOnlyWhileItIsStartedAndPiecesAreApart)
{
    session->TimerMode(kRandomPuzzle);
    Tick(1); // the first tick only notes the time
    Tick(5);
    EXPECT_EQ(observer.clock, QStringLiteral("00:00:05"));
    EXPECT_EQ(observer.said.back(), "tick 00:00:05");

    session->TimerMode(kStopClock);
    Tick(30);
    EXPECT_EQ(session->CurrentSeconds, 5);

    session->TimerMode(kRunClock);
    Tick(1);
    Tick(2);
    EXPECT_EQ(session->ClockText(), QStringLiteral("00:00:07"));

    puzzle.count = 1; // one piece: the puzzle is done
    Tick(10);
    EXPECT_EQ(session->CurrentSeconds, 7);
}

TEST_F(SessionTest, AnExitAskedForWhileAPuzzleIsCutWaitsForTheEndOfTheCut)
{
    puzzle.duringStartUp = [this] { session->ExitAndSave(); };
    session->TimerMode(kRandomPuzzle);
    EXPECT_EQ(observer.message, QStringLiteral("Select a puzzle piece with your mouse and drag it."));
    EXPECT_EQ(observer.closes, 1);
    EXPECT_EQ(windows->closes, 1);
    EXPECT_FALSE(session->ClockRunning());
}

struct ChoiceCase {
    const char* name;
    PuzzleWindows::PictureChoice choice;
    int startUps;       // cuts after the choice
    bool clockRunning;  // afterwards
    int32_t frontAlbum; // of the puzzle on the table
};

class SelectPuzzleTest : public SessionTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(SelectPuzzleTest, TheChoiceHandedBackDecidesTheNextPuzzle)
{
    session->TimerMode(kRandomPuzzle);
    windows->choice = GetParam().choice;
    session->SelectPuzzle();
    EXPECT_EQ(puzzle.startUps, 1 + GetParam().startUps);
    EXPECT_EQ(session->ClockRunning(), GetParam().clockRunning);
    EXPECT_EQ(puzzle.lFrontAlbumIndex, GetParam().frontAlbum);
}

INSTANTIATE_TEST_SUITE_P(Choices, SelectPuzzleTest,
                         ::testing::Values(ChoiceCase { "Cancelled", { -1, -1, 9 }, 0, true, kPuzzleAlbumHigh },
                                           ChoiceCase {
                                               "Chosen", { 2, 4, kPuzzleAlbumPalette }, 1, true, kPuzzleAlbumPalette }),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, TheDemonstrationHidesThePlayersBoxTopAndGivesItBack)
{
    session->TimerMode(kRandomPuzzle);
    session->SetBoxTopShown(true);
    session->EnterDemoMode();
    EXPECT_TRUE(observer.demo);
    EXPECT_FALSE(observer.boxTopShown);
    // The settings keep the player's own choice meanwhile.
    EXPECT_TRUE(session->BoxTopToKeep());

    session->ExitDemoMode();
    EXPECT_FALSE(observer.demo);
    EXPECT_TRUE(observer.boxTopShown);
    EXPECT_TRUE(session->BoxTopShown());
    // The player's puzzle came back from its save.
    ASSERT_FALSE(puzzle.restoredFrom.isEmpty());
    EXPECT_EQ(puzzle.restoredFrom.back(), session->SaveFilePath());
}

TEST_F(SessionTest, TheFirstPuzzleIsTheSavedOneWithItsOwnLevelElseARandomOne)
{
    ShowFirstPuzzle(); // nothing saved yet
    EXPECT_EQ(puzzle.startUps, 1);
    EXPECT_GT(puzzle.lFrontPictureIndex, 0);

    puzzle.lDieAlbumIndex = DieAlbumOf(3, 1, 0);
    ASSERT_EQ(session->SaveForExit(), PuzzleSession::ExitSave::Saved);
    observer.level = -1;
    ShowFirstPuzzle();
    EXPECT_EQ(puzzle.startUps, 1);
    EXPECT_EQ(puzzle.restoredFrom.back(), session->SaveFilePath());
    EXPECT_EQ(observer.level, 3);
    EXPECT_TRUE(session->ClockRunning());
}

// A saved puzzle whose pictures are gone: the player is told which library
// is missing, and only then does a new puzzle take its place.
TEST_F(SessionTest, ASavedPuzzleWhoseLibraryIsGoneIsNamedToThePlayerBeforeANewPuzzle)
{
    struct Case {
        const char* what;
        QString library;
        bool ownReadable;
    };
    const QString own = data.filePath(QStringLiteral("OwnPhotos.MCO"));
    const Case cases[] = {
        { "own library unreadable", own, false },
        { "another library missing", QStringLiteral("/nowhere/Gone Photos.MCO"), true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session->TimerMode(kRandomPuzzle);
        ASSERT_EQ(session->SaveForExit(), PuzzleSession::ExitSave::Saved);
        Module().OwnLibraryFile = own;
        savedLibrary = c.library;
        ownLibraryReadable = c.ownReadable;
        const int startUps = puzzle.startUps;
        const qsizetype restores = puzzle.restoredFrom.size();
        std::vector<std::pair<MessageRequest, int>> boxes; // each with the start-ups before it
        const MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageRequest& r) {
            boxes.emplace_back(r, puzzle.startUps);
            return MessageAnswer::Ok;
        });
        ShowFirstPuzzle();
        SetMessageBoxHandler(previous);

        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].first.caption, "Quiltmark");
        EXPECT_NE(boxes[0].first.text.find(c.library.toStdString()), std::string::npos) << boxes[0].first.text;
        EXPECT_EQ(boxes[0].second, startUps);
        EXPECT_EQ(puzzle.startUps, startUps + 1);
        EXPECT_EQ(puzzle.restoredFrom.size(), restores); // never handed to the control
    }
}

TEST_F(SessionTest, TheCongratulationsCountTheJoinsHintsAndTimeOnce)
{
    session->TimerMode(kRandomPuzzle);
    Tick(1);
    Tick(65);
    puzzle.lNumberOfPlayerSnicks = 4;
    puzzle.lNumberOfComputerAssists = 1;
    session->CompletedSide(true);
    session->CompletedSide(false); // the other side: no second congratulations
    EXPECT_EQ(windows->fanFairs, 1);
    EXPECT_NE(
        session->LastStatistics().indexOf(QStringLiteral("You connected 5 out of 6 pieces with 1 hints in 00:01:05.")),
        -1)
        << session->LastStatistics().toStdString();
    EXPECT_FALSE(observer.hintsOffered);
    EXPECT_FALSE(session->ClockRunning());
}

// --- Saves while playing ----------------------------------------------------------------------

enum class PlayEvent { Join, Move, JoinWhileHeld, MoveWhileHeld, JoinInDemonstration, JoinWhileBusy };

struct PlayTick {
    int64_t seconds;      // the clock moves on by these, then ticks
    int writes;           // the saves written since the event, after the tick
    bool release = false; // the mouse button and the busy guard let go before the tick
};

struct PlaySaveCase {
    const char* name;
    PlayEvent event;
    std::vector<PlayTick> ticks;
};

void PrintTo(const PlaySaveCase& c, std::ostream* os) { *os << c.name; }

class PlaySaveTest : public SessionTest, public ::testing::WithParamInterface<PlaySaveCase> {
protected:
    void Happen(PlayEvent event)
    {
        switch (event) {
        case PlayEvent::Join:
            --puzzle.count;
            break;
        case PlayEvent::Move:
            session->TableTouched();
            break;
        case PlayEvent::JoinWhileHeld:
            held = true;
            --puzzle.count;
            break;
        case PlayEvent::MoveWhileHeld:
            held = true;
            session->TableTouched();
            break;
        case PlayEvent::JoinInDemonstration:
            session->EnterDemoMode();
            --puzzle.count;
            break;
        case PlayEvent::JoinWhileBusy:
            session->EnterBusy();
            --puzzle.count;
            break;
        }
    }
    void Release()
    {
        held = false;
        if (session->BusyCount() > 0)
            session->DecrementBusy(true);
    }
};

TEST_P(PlaySaveTest, ThePuzzleAndItsClockAreWrittenWhenTheRuleSays)
{
    session->TimerMode(kRandomPuzzle);
    Tick(1);
    Happen(GetParam().event);
    puzzle.saves.clear();
    settingsSeconds.clear();
    const int piecesBefore = puzzle.count;
    for (size_t i = 0; i < GetParam().ticks.size(); ++i) {
        const PlayTick& tick = GetParam().ticks[i];
        if (tick.release)
            Release();
        const qsizetype writesBefore = puzzle.saves.size();
        Tick(tick.seconds);
        ASSERT_EQ(puzzle.saves.size(), qsizetype(tick.writes)) << "after tick " << i;
        ASSERT_EQ(settingsSeconds.size(), size_t(tick.writes)) << "after tick " << i;
        if (puzzle.saves.size() > writesBefore) {
            // The save holds the clock of the tick that wrote it.
            EXPECT_EQ(puzzle.saves.back(), session->SaveFilePath());
            EXPECT_EQ(settingsSeconds.back(), session->SecondsToKeep());
        }
    }
    // Playing on: the menus stay, the clock runs, nothing was taken off the table.
    EXPECT_TRUE(observer.itemsEnabled);
    EXPECT_EQ(puzzle.count, piecesBefore);
    if (!Module().DemoMode) {
        EXPECT_TRUE(session->ClockRunning());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, PlaySaveTest,
    ::testing::Values(
        PlaySaveCase { "JoinWritesOnTheNextTick", PlayEvent::Join, { { 1, 1 }, { 40, 1 } } },
        PlaySaveCase {
            "MoveWritesOnceThirtySecondsPassed", PlayEvent::Move, { { 1, 0 }, { 27, 0 }, { 1, 1 }, { 60, 1 } } },
        PlaySaveCase {
            "HeldButtonDefersTheJoinsSave", PlayEvent::JoinWhileHeld, { { 1, 0 }, { 5, 0 }, { 1, 1, true } } },
        PlaySaveCase { "HeldButtonDefersTheMovesSave", PlayEvent::MoveWhileHeld, { { 40, 0 }, { 1, 1, true } } },
        PlaySaveCase { "DemonstrationWritesNothing", PlayEvent::JoinInDemonstration, { { 1, 0 }, { 40, 0 } } },
        PlaySaveCase { "BusySessionDefersTheSave", PlayEvent::JoinWhileBusy, { { 1, 0 }, { 1, 1, true } } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionTest, EveryJoinIsWrittenAndAFailedWriteIsTriedAgainLater)
{
    session->TimerMode(kRandomPuzzle);
    Tick(1);
    puzzle.saves.clear();
    for (int join = 1; join <= 3; ++join) {
        --puzzle.count;
        Tick(1);
        EXPECT_EQ(puzzle.saves.size(), qsizetype(join));
    }
    // A failed write neither stops the game nor retries on every tick.
    // The save cannot be opened.
    ASSERT_TRUE(QFile::remove(session->SaveFilePath()));
    ASSERT_TRUE(QDir().mkdir(session->SaveFilePath()));
    --puzzle.count;
    EXPECT_EQ(session->SaveWhilePlaying(), PuzzleSession::PlaySave::Failed);
    Tick(1);
    Tick(1);
    EXPECT_EQ(puzzle.saves.size(), qsizetype(4));
    ASSERT_TRUE(QDir().rmdir(session->SaveFilePath()));
    Tick(PuzzleSession::kSecondsBetweenMoveSaves);
    EXPECT_EQ(puzzle.saves.size(), qsizetype(5));
    EXPECT_TRUE(observer.itemsEnabled);
}

// --- The player's own puzzles restored ---------------------------------------------------------

class OwnRestoreTest : public SessionTest {
protected:
    OwnRestoreTest()
    {
        Module().OwnLibraryFile = own;
        // An own die's name carries its level; here the level is the die's place.
        ownAlbum.descriptionFormat = QStringLiteral("level=%1`~seed=99`~pieces=20`~size=800x600");
        session->SetOwnAlbumMaker([this] { return SuperControl(&ownAlbum); });
    }
    // Saves the puzzle on the table as the control would with `library`, and
    // restores it as the next start does.
    void SaveAndRestore(const QString& library)
    {
        puzzle.sMcoName = library;
        ASSERT_EQ(session->SaveForExit(), PuzzleSession::ExitSave::Saved);
        savedLibrary = library;
        ShowFirstPuzzle();
    }

    const QString own = data.filePath(QStringLiteral("OwnPhotos.MCO"));
    const QString puzzleFile = data.filePath(QStringLiteral("OwnPuzzles/20261215-010203-00c0ffee/Puzzle.MCO"));
    FakeAlbum ownAlbum;
};

// The status bar names the level the die was made for: a bundled die's album
// tells it, an own die (always in the own library's die album) its name.
TEST_F(OwnRestoreTest, ARestoredPuzzleNamesTheLevelOfItsDie)
{
    struct Case {
        const char* what;
        QString library;
        int32_t dieAlbum, diePicture, level;
    };
    const Case cases[] = {
        { "bundled Shattered Glass die", QString(), DieAlbumOf(3, 0, 0), 2, 3 },
        { "own Easy die", puzzleFile, kOwnDieAlbum, 0, 0 },
        { "own Difficult die", puzzleFile, kOwnDieAlbum, 2, 2 },
        { "earlier versions' library, Impossible die", own, kOwnDieAlbum, 4, 4 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        session->TimerMode(kRandomPuzzle);
        puzzle.lDieAlbumIndex = c.dieAlbum;
        puzzle.lDiePictureIndex = c.diePicture;
        observer.level = -1;
        SaveAndRestore(c.library);
        EXPECT_EQ(session->OwnPuzzleOnTable(), !c.library.isEmpty());
        EXPECT_EQ(observer.level, c.level);
        // Only the saved puzzle's own library is opened.
        if (!c.library.isEmpty()) {
            EXPECT_EQ(ownAlbum.sMcoName, c.library);
        }
    }
}

// The box top of an own puzzle draws its own pictures from its own library,
// or shows the plain colour of a side without one.
TEST_F(OwnRestoreTest, TheBoxTopShowsAnOwnPuzzlesOwnPictureOrColour)
{
    session->TimerMode(kRandomPuzzle);
    const int32_t bundledFront = session->FrontPicture;
    PuzzleSession::BoxTopSource bundled = session->BoxTopSourceOf(0, kBoxTopAlbum);
    ASSERT_NE(bundled.albums, nullptr);
    EXPECT_EQ(bundled.albums->Object(), &album);
    EXPECT_EQ(bundled.album, AlbumForDisplay(kBoxTopAlbum, true));
    EXPECT_EQ(bundled.picture, bundledFront);
    EXPECT_FALSE(bundled.own);

    puzzle.lFrontAlbumIndex = puzzle.lBackAlbumIndex = kOwnPictureAlbum;
    puzzle.lFrontPictureIndex = 1;
    puzzle.lBackPictureIndex = -1;
    puzzle.lBackColor = 0x1234;
    puzzle.lDieAlbumIndex = kOwnDieAlbum;
    SaveAndRestore(puzzleFile);
    ASSERT_TRUE(session->OwnPuzzleOnTable());
    const PuzzleSession::BoxTopSource front = session->BoxTopSourceOf(0, kBoxTopAlbum);
    ASSERT_NE(front.albums, nullptr);
    EXPECT_EQ(front.albums->Object(), &ownAlbum);
    EXPECT_EQ(front.album, kOwnPictureAlbum);
    EXPECT_EQ(front.picture, 1);
    EXPECT_TRUE(front.own);
    const PuzzleSession::BoxTopSource back = session->BoxTopSourceOf(1, kBoxTopAlbum);
    EXPECT_EQ(back.albums, nullptr);
    EXPECT_EQ(back.colour555, 0x1234);
    EXPECT_TRUE(back.own);
}

// --- Puzzles in progress ----------------------------------------------------------------------

class ProgressTest : public SessionTest {
protected:
    ProgressTest()
    {
        surroundings.progressFolder = data.path();
        surroundings.wallClock = [this] { return wall; };
        MakeSession();
    }

    // A bundled puzzle of pictures `front` and `back`, played a little: one
    // join and `seconds` on the clock, then written as the game does.
    void PlayPuzzle(int32_t front, int32_t back, int32_t seconds)
    {
        windows->choice = { front, back, kPuzzleAlbumHigh };
        session->SelectPuzzle();
        Tick(1);
        Tick(seconds);
        --puzzle.count;
        ++wall;
        ASSERT_EQ(session->SaveWhilePlaying(), PuzzleSession::PlaySave::Written);
    }

    std::vector<PuzzleInProgress> List() const { return session->InProgress()->List(); }

    int64_t wall = 1'700'000'000;
};

TEST_F(ProgressTest, StartingAnotherPuzzleKeepsTheOneOnTheTableAndItResumesAsItWasLeft)
{
    PlayPuzzle(2, 4, 40);
    const QString first = session->ProgressId();
    ASSERT_FALSE(first.isEmpty());
    PlayPuzzle(3, 5, 7); // the first puzzle is kept, not thrown away

    const std::vector<PuzzleInProgress> kept = List();
    ASSERT_EQ(kept.size(), 2u);
    const PuzzleInProgress& left = kept[1];
    EXPECT_EQ(left.id, first);
    EXPECT_EQ(left.seconds, 40);
    EXPECT_EQ(left.pieces, 6);
    EXPECT_EQ(left.front, 2);
    EXPECT_EQ(left.title, QStringLiteral("Title 2 Place 2"));
    EXPECT_EQ(left.progress, PuzzleSession::ProgressText(6, 5));

    ASSERT_TRUE(session->ResumePuzzle(first));
    EXPECT_EQ(puzzle.restoredFrom.back(), session->InProgress()->SaveFileOf(first));
    EXPECT_EQ(puzzle.count, 5);
    EXPECT_EQ(puzzle.lFrontPictureIndex, 2);
    EXPECT_EQ(session->CurrentSeconds, 40);
    EXPECT_EQ(observer.clock, QStringLiteral("00:00:40"));
    EXPECT_EQ(session->ProgressId(), first);
    EXPECT_EQ(session->InProgress()->CurrentId(), first);
    // The game's own save follows the puzzle on the table at the next tick.
    Tick(1);
    QFile own(session->SaveFilePath());
    ASSERT_TRUE(own.open(QIODevice::ReadOnly));
    const QList<QByteArray> fields = own.readAll().split(' ');
    ASSERT_GE(fields.size(), 4);
    EXPECT_EQ(fields[0], "5"); // groups left
    EXPECT_EQ(fields[3], "2"); // front picture
}

TEST_F(ProgressTest, TheListIsMostRecentlyPlayedFirstAndDiscardingForgetsOneButNeverTheTablesOwn)
{
    PlayPuzzle(1, 4, 10);
    const QString oldest = session->ProgressId();
    PlayPuzzle(2, 4, 20);
    const QString middle = session->ProgressId();
    PlayPuzzle(3, 4, 30);
    PlayPuzzle(4, 5, 5);

    std::vector<int32_t> fronts;
    for (const PuzzleInProgress& p : List())
        fronts.push_back(p.front);
    EXPECT_EQ(fronts, (std::vector<int32_t> { 4, 3, 2, 1 }));

    ASSERT_TRUE(session->ResumePuzzle(oldest));
    ++wall;
    --puzzle.count;
    Tick(1); // a join written while it is played: the most recent now
    EXPECT_EQ(List().front().id, oldest);

    EXPECT_FALSE(session->DiscardPuzzle(oldest)); // on the table
    ASSERT_TRUE(session->DiscardPuzzle(middle));
    EXPECT_FALSE(QFileInfo::exists(session->InProgress()->SaveFileOf(middle)));
    EXPECT_FALSE(session->InProgress()->Find(middle).has_value());
    EXPECT_EQ(List().size(), 3u);
}

TEST_F(ProgressTest, AFinishedPuzzleLeavesTheList)
{
    PlayPuzzle(2, 4, 10);
    const QString done = session->ProgressId();
    PlayPuzzle(3, 4, 10);
    ASSERT_TRUE(session->ResumePuzzle(done));
    puzzle.count = 1;
    session->CompletedSide(true);
    EXPECT_FALSE(session->InProgress()->Find(done).has_value());
    Tick(1); // the save of the finished puzzle does not bring it back
    for (const PuzzleInProgress& p : List())
        EXPECT_NE(p.id, done);
}

TEST_F(ProgressTest, AResumeThatCannotBeReadPutsBackThePuzzleThatWasOnTheTable)
{
    PlayPuzzle(2, 4, 10);
    const QString broken = session->ProgressId();
    PlayPuzzle(3, 5, 25);
    const QString onTable = session->ProgressId();
    QFile save(session->InProgress()->SaveFileOf(broken));
    ASSERT_TRUE(save.open(QIODevice::WriteOnly | QIODevice::Truncate));
    save.write("not a puzzle");
    save.close();

    EXPECT_FALSE(session->ResumePuzzle(broken));
    EXPECT_EQ(session->ProgressId(), onTable);
    EXPECT_EQ(puzzle.lFrontPictureIndex, 3);
    EXPECT_EQ(puzzle.count, 5);
    EXPECT_EQ(session->CurrentSeconds, 25);
    EXPECT_TRUE(QFileInfo::exists(save.fileName())); // nothing of the player's is removed
}

TEST_F(ProgressTest, TheRestoredPuzzleKeepsItsNameAcrossStartsAndTheDemonstrationKeepsNothing)
{
    PlayPuzzle(2, 4, 10);
    const QString name = session->ProgressId();
    ASSERT_EQ(session->SaveForExit(), PuzzleSession::ExitSave::Saved);

    MakeSession(); // the game starts again
    ShowFirstPuzzle();
    EXPECT_EQ(session->ProgressId(), name);
    PlayPuzzle(3, 4, 10);
    EXPECT_EQ(List().size(), 2u); // one entry each, no copy of the first under a new name

    // A crash between the save and its name: the name kept names another
    // puzzle, so the restored one takes a new name and the other is kept.
    const QString other = session->ProgressId();
    ASSERT_EQ(session->SaveForExit(), PuzzleSession::ExitSave::Saved);
    ASSERT_TRUE(session->InProgress()->SetCurrentId(name));
    MakeSession();
    ShowFirstPuzzle();
    Tick(1);
    --puzzle.count;
    ++wall;
    Tick(1);
    EXPECT_FALSE(session->ProgressId().isEmpty());
    EXPECT_NE(session->ProgressId(), name);
    EXPECT_NE(session->ProgressId(), other);
    ASSERT_TRUE(session->InProgress()->Find(name).has_value());
    EXPECT_EQ(session->InProgress()->Find(name)->front, 2);
    EXPECT_EQ(List().size(), 3u);

    const auto before = List().size();
    session->EnterDemoMode();
    session->ExitDemoMode();
    EXPECT_EQ(List().size(), before);
    EXPECT_EQ(session->ProgressId(), List().front().id);
}

} // namespace
} // namespace qm::game
