// The puzzle session: the game's rules for one puzzle on the table, apart
// from the windows that show it (a library of Qt Core alone). Every change of the puzzle goes through
// TimerMode: new, random, replayed and restored puzzles, the die, the clock,
// completion, the progress of a cut, the demonstration, the busy guard that
// defers an exit, and the save at exit. The session owns this state and
// announces each change through PuzzleSession::Observer; the main window
// binds its menus, status bar, box top and table colours to it.
#pragma once
#include "game/session/AlbumControl.h"
#include "game/session/PuzzleControl.h"
#include "game/session/PuzzleWindows.h"
#include "game/session/PuzzlesInProgress.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace qm::game {

// The albums of the player's own picture library.
inline constexpr int32_t kOwnPictureAlbum = 0;
inline constexpr int32_t kOwnDieAlbum = 1;

// A puzzle of the player's own library: its pictures (or plain 5-5-5
// colours where a picture is -1), its die and its size.
struct OwnPuzzleSetup {
    QString library;
    int32_t frontPicture = -1, backPicture = -1;
    int32_t frontColour = 0, backColour = 0;
    int32_t diePicture = 0;
    int32_t level = 0;
    QSize size;
};

// The message that closes the start-up program's splash.
inline constexpr uint32_t kCloseSplashMessage = 30822;

// TimerMode's settings: every change of the puzzle on the table is one of these.
enum TimerSetting : int16_t {
    kStopClock = 0,
    kRunClock = 1, // while pieces are apart
    kHoldClock = 2,
    kNewPuzzle = 3,     // cut NewFrontPicture / NewBackPicture / NewAlbum
    kRandomPuzzle = 4,  // choose a random picture, then cut it
    kRestoredPuzzle = 5 // take over the puzzle the control has just restored
};

class PuzzleSession {
public:
    // What the session announces to the windows that show it. The session
    // never reads anything back: what they show follows from these calls.
    class Observer {
    public:
        virtual ~Observer() = default;
        virtual void TitleChanged(const QString& title) = 0;
        virtual void MessageChanged(const QString& text) = 0;
        virtual void LevelChanged(int32_t level) = 0;
        // The clock's text; `ticking` when the clock moved on by itself.
        virtual void ClockChanged(const QString& text, bool ticking) = 0;
        // The stop-solving panel, the table's holder and the box top.
        virtual void TableColoursChanged(int32_t stopSolving, int32_t holder, int32_t boxTop) = 0;
        virtual void HourglassChanged(bool on) = 0;
        // The paused puzzle's Resume button goes when a puzzle is set up.
        virtual void ResumeWithdrawn() = 0;
        // The menus while a puzzle is set up or saved (disabled) and after.
        virtual void ItemsEnabledChanged(bool enabled) = 0;
        // Place One Piece and Solve Puzzle offered (unless solving runs) or withdrawn.
        virtual void HintsOfferedChanged(bool offered) = 0;
        virtual void BoxTopTurnedToFront() = 0;
        virtual void BoxTopShownChanged(bool shown) = 0;
        virtual void DemoModeChanged(bool demo) = 0;
        virtual void CloseRequested() = 0;
    };

    struct Surroundings {
        // Posts a message to another program's window (the splash).
        std::function<bool(uint32_t window, uint32_t message)> postMessage;
        // The whole seconds of a steady clock; never 0.
        std::function<int64_t()> clockSeconds;
        // Where the save file lives.
        QString saveFolder;
        // The demonstration's own save, in a private folder of the player's.
        std::function<QString()> demoSaveFile;
        std::shared_ptr<PuzzleWindows> windows;
        // The screen's width in pixels (the demonstration's table fits it).
        std::function<int()> screenWidth;
        // Plays a sound of the media folder while the Sounds option is on.
        std::function<void(const QString& wave, bool wait)> playWave;
        // Whether an own library (one own puzzle's, or the earlier versions'
        // single one) can be read whole (the player is told when the single
        // one is damaged).
        std::function<bool(const QString& library)> checkOwnLibrary;
        // The picture library a save file names (resolved against the save
        // file's folder); empty when the header cannot be read. The puzzle
        // control's own reader of the header.
        std::function<QString(const QString& saveFile)> savedLibraryName;
        // Whether a mouse button is held on the table (a piece may be in the
        // player's hand): a save while playing waits for its release.
        std::function<bool()> tableHeld;
        // Writes the settings that hold the puzzle's clock; false when they
        // could not be written.
        std::function<bool()> writeSettings;
        // Where every puzzle in progress keeps its own save: the save file's own
        // folder (a save names its library relative to its folder); empty: none
        // is kept but the one on the table.
        QString progressFolder;
        // Seconds since the epoch: when a puzzle in progress was last played.
        std::function<int64_t()> wallClock;
    };

    // How SetupPuzzleField finds the puzzle: cut anew, or restored already.
    enum class FieldSetup { TakeOverRestored, Cut };

    PuzzleSession(Observer& observer, Surroundings surroundings);

    void SetControls(QvrPuzleControl puzzle, SuperControl album);
    // Makes the album control that opens the player's own library.
    void SetOwnAlbumMaker(std::function<SuperControl()> maker) { m_ownAlbumMaker = std::move(maker); }
    // Puts a puzzle of the player's own library on the table; false when it
    // could not be built.
    bool StartOwnPuzzle(const OwnPuzzleSetup& setup);
    bool OwnPuzzleOnTable() const;
    const QvrPuzleControl& QvrPuzle1() const { return m_puzzle; }
    // Where the box top finds a side's picture (0 front, 1 back): the album
    // control, album and picture to draw, or the plain colour of an own side
    // without a picture (`albums` null). `bundledAlbum` is the box-top album
    // a bundled puzzle's picture is drawn from.
    struct BoxTopSource {
        const SuperControl* albums = nullptr;
        int32_t album = 0, picture = 0;
        int32_t colour555 = 0;
        bool own = false;
    };
    BoxTopSource BoxTopSourceOf(int side, int32_t bundledAlbum) const;
    const SuperControl& Super1() const { return m_album; }
    PuzzleWindows& Windows() const { return *m_surroundings.windows; }

    // Takes a TimerSetting; other numbers do nothing.
    void TimerMode(int16_t timerSetting);
    void SetNewDie(bool fromRandom, int32_t size, int32_t orientation);

    // The clock's text: "hh:nn:ss" below a day, "N Days hh:nn:ss" above,
    // at most 100 days.
    static QString FormatClock(int32_t seconds);

    // How far a puzzle of `original` pieces is with `remaining` groups left:
    // "J of N joins made". Every join makes one group of two, so the joins
    // made are the groups gone and the joins needed one less than the
    // pieces: three separate pairs are "3 of 998 joins made" in a puzzle of
    // 999, whatever pieces they are. Empty without a puzzle, or for a puzzle
    // of one piece (nothing to join).
    static QString ProgressText(int32_t original, int32_t remaining);
    // The progress of the puzzle on the table.
    QString ProgressText() const;

    int32_t CurrentSeconds = 0;
    int32_t SecondsUsed = 0;
    int32_t SaveTableX = 0;
    int32_t SaveTableY = 0;
    int32_t TotalPieces = 0;
    int32_t NewFrontPicture = 0;
    int32_t NewBackPicture = 0;
    int32_t NewAlbum = 0;
    int32_t FrontPicture = 0;
    int32_t BackPicture = 0;
    int32_t PictureAlbum = 0;
    int32_t ScreenColorChange = 0;

    bool ClockRunning() const { return m_clockRunning; }
    bool PuzzleDone() const { return m_puzzleDone; }
    int16_t BusyCount() const { return m_busyCount; }
    bool ExitPending() const { return m_exitPending; }
    bool FirstPuzzle() const { return m_firstPuzzle; }
    bool DemoExitPending() const { return m_demoExitPending; }
    bool StartingPuzzle() const { return m_startingPuzzle; }
    QString FrontTitle() const { return m_frontTitle; }
    QString FrontNote() const { return m_frontNote; }
    int32_t DieAlbum() const { return m_dieAlbum; }
    int32_t DiePicture() const { return m_diePicture; }
    int32_t DieRotation() const { return m_dieRotation; }
    // The statistics text of the last congratulations.
    QString LastStatistics() const { return m_lastStatistics; }
    // The seconds and the box top to keep in the settings: the player's own
    // during the demonstration.
    int32_t SecondsToKeep() const;
    bool BoxTopToKeep() const;
    // The Show Box Top option; a change is announced.
    bool BoxTopShown() const { return m_boxTopShown; }
    void SetBoxTopShown(bool shown);
    // The clock's text as the status bar shows it.
    QString ClockText() const { return FormatClock(CurrentSeconds); }

    // The load: the first puzzle is still to come, the window is busy.
    void BeginLoad();
    // The first puzzle: the saved one, or a random one.
    void ShowFirstPuzzle();
    QString SaveFilePath() const;
    // Where the demonstration keeps its own puzzle, apart from the player's.
    QString DemoSaveFilePath() const;

    // The clock's tick.
    void ClockTick();
    // The puzzle control's events.
    void CompletedSide(bool topSide);
    void CutAnotherPiece(double percentDone);

    // The puzzle menu's flows.
    void SelectPuzzle();
    void PlayRandomPuzzle();
    void ReplayPuzzle();
    void ExitAndSave();
    void EnterDemoMode();
    void ExitDemoMode();
    // Show All Pieces Face Up: the puzzle is saved and restored face up.
    void TurnAllPiecesFaceUp();
    // The puzzle's features changed: saved and restored with them.
    void ApplyChangedOptions();
    // A change of the screen's size or colour class: the table grows to the
    // window and the pictures move to the display's albums.
    void CheckPuzzleSize();
    // The busy guard: an exit asked for while busy waits for the end.
    void EnterBusy() { ++m_busyCount; }
    void DecrementBusy(bool checkExit);
    void ExitAndClose();
    // The save at exit: deferred while busy (the exit waits), else whether
    // the puzzle was saved (a failed save keeps the file saved before).
    enum class ExitSave { Deferred, Saved, Failed };
    ExitSave SaveForExit();
    // Takes the start-up program's splash down, once.
    void CloseSplash();

    // The saves while playing, so that a crash, a kill or the end of the
    // desktop session costs the player little: every join is written on the
    // tick after it, other moves once a write is this old.
    static constexpr int64_t kSecondsBetweenMoveSaves = 30;
    // The player moved or turned a piece over.
    void TableTouched() { m_tableTouched = m_played = true; }
    // Writes the puzzle in progress and its clock now, or on the first tick
    // that may (none during the demonstration, whose puzzle is not the
    // player's).
    enum class PlaySave { Written, Deferred, Skipped, Failed };
    PlaySave SaveWhilePlaying();

    // The puzzles in progress other than the one on the table; null when none are kept.
    const PuzzlesInProgress* InProgress() const { return m_inProgress ? &*m_inProgress : nullptr; }
    // The name the puzzle on the table is kept under; empty until it is first written.
    const QString& ProgressId() const { return m_progressId; }
    // Puts a puzzle in progress back on the table as it was left (the one on
    // the table is kept first); false when it could not be (the puzzle that
    // was on the table is back then).
    bool ResumePuzzle(const QString& id);
    // Forgets a puzzle in progress; the one on the table cannot be.
    bool DiscardPuzzle(const QString& id);

private:
    void RestoreWithOptions(bool faceUp);
    void AdoptProgressId();
    void KeepProgress();
    void ShelveCurrentPuzzle();
    PuzzleInProgress FactsOfTable() const;
    bool IsPuzzleOnTable(const PuzzleInProgress& facts) const;
    void StartNewPuzzle();
    void StartRandomPuzzle();
    void TakeOverRestoredPuzzle();
    void SetPuzzleOptions();
    void SetupPuzzleField(FieldSetup setup);
    void ReadTitles();
    bool LoadPuzzle(const QString& file);
    QString SavedLibraryName(const QString& file) const;
    void TellPicturesMissing(const QString& library) const;
    void AfterRestore();
    void GrowTable();
    void ShowFanFair(const QString& title, const QString& note);
    void CutPuzzle();
    void CutOwnPuzzle();
    bool UseOwnLibrary(const QString& file);
    void UseBundledLibrary();
    void GiveLibraryOf(const SuperControl& album) const;
    void NoteOwnPictures();
    void DisableItems();
    void EnableItems();
    void PlayWave(const QString& wave, bool wait) const;
    bool OwnLibraryReadable(const QString& library) const;
    int32_t RestoredLevel() const;
    void AdvanceClock();
    bool PlaySaveDue() const;
    void NotePlaySave(bool written);

    Observer& m_observer;
    Surroundings m_surroundings;
    QvrPuzleControl m_puzzle;
    SuperControl m_album;
    SuperControl m_ownAlbum;
    std::function<SuperControl()> m_ownAlbumMaker;
    // The own puzzle the next cut puts on the table, while it is cut.
    const OwnPuzzleSetup* m_ownStart = nullptr;
    // The puzzle control reads the own library's album control; a replay of an own puzzle.
    bool m_ownHandles = false;
    bool m_replayingOwn = false;
    QSize m_ownTable;

    bool m_clockRunning = false;
    int64_t m_lastClockSecond = 0;
    bool m_puzzleDone = false;
    int16_t m_busyCount = 0;
    bool m_exitPending = false;
    bool m_startingPuzzle = false;
    bool m_firstPuzzle = false;
    bool m_keepDie = false;
    bool m_demoExitPending = false;
    bool m_boxTopShown = true;
    bool m_boxTopWasShown = false;
    int32_t m_savedSecondsBeforeDemo = 0;
    QString m_frontTitle, m_backTitle;
    QString m_frontNote, m_backNote;
    int32_t m_dieAlbum = 0, m_diePicture = 0, m_dieRotation = 0;
    QString m_lastStatistics;
    // The saves while playing: the pieces and the steady second of the last
    // write, a move since then, a save that waits for its moment.
    int32_t m_piecesAtPlaySave = 0;
    int64_t m_playSaveSecond = 0;
    bool m_tableTouched = false;
    bool m_playSavePending = false;
    std::optional<PuzzlesInProgress> m_inProgress;
    QString m_progressId;
    // The player moved a piece of the puzzle on the table since it was cut.
    bool m_played = false;
};

} // namespace qm::game
