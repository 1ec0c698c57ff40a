// The puzzle session: the game's rules for one puzzle on the table, apart
// from the window that shows it. Every change of the puzzle goes through
// TimerMode: new, random, replayed and restored puzzles, the die, the clock,
// completion, the progress of a cut, the demonstration, the busy guard that
// defers an exit, and the save at exit. What the player sees (menus, status
// bar, box top, table colours) the session asks of its window through
// PuzzleSession::Window.
#pragma once
#include "game/AlbumControl.h"
#include "game/PuzzleControl.h"
#include "game/PuzzleWindows.h"

#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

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

class PuzzleSession {
public:
    // What the session asks of the main window.
    class Window {
    public:
        virtual ~Window() = default;
        virtual QWidget& Widget() = 0;
        virtual void SetTitle(const QString& title) = 0;
        virtual void ShowMessage(const QString& text) = 0;
        virtual void ShowLevel(int32_t level) = 0;
        virtual void ShowTime(const QString& text) = 0;
        virtual QString TimeShown() const = 0;
        virtual void FitStatusBar() = 0;
        // The stop-solving panel, the table's holder and the box top.
        virtual void SetTableColours(int32_t stopSolving, int32_t holder, int32_t boxTop) = 0;
        virtual int ScreenWidth() const = 0;
        virtual void Hourglass(bool on) = 0;
        virtual void HideResume() = 0;
        // The menus while a puzzle is set up (the box top hides) and after.
        virtual void DisableMenus() = 0;
        virtual void EnableMenus() = 0;
        // Place One Piece and Solve Puzzle, unless solving runs.
        virtual void OfferHints() = 0;
        virtual void WithdrawHints() = 0;
        virtual void TurnBoxTopToFront() = 0;
        virtual bool BoxTopChecked() const = 0;
        virtual void ToggleBoxTop() = 0;
        // The menus of the demonstration and of the game.
        virtual void ShowDemoMenus(bool demo) = 0;
        virtual void Close() = 0;
    };

    struct Surroundings {
        // Posts a message to another program's window (the splash).
        std::function<bool(uint32_t window, uint32_t message)> postMessage;
        // The whole seconds of a steady clock; never 0.
        std::function<int64_t()> clockSeconds;
        // Where the save file lives.
        QString saveFolder;
        std::shared_ptr<PuzzleWindows> windows;
    };

    PuzzleSession(Window& window, Surroundings surroundings);

    void SetControls(QvrPuzleControl puzzle, SuperControl album);
    // Makes the album control that opens the player's own library.
    void SetOwnAlbumMaker(std::function<SuperControl()> maker) { m_ownAlbumMaker = std::move(maker); }
    // Puts a puzzle of the player's own library on the table; false when it
    // could not be built.
    bool StartOwnPuzzle(const OwnPuzzleSetup& setup);
    bool OwnPuzzleOnTable() const;
    const QvrPuzleControl& QvrPuzle1() const { return m_puzzle; }
    const SuperControl& Super1() const { return m_album; }
    QWidget& MainWindow() const { return m_window.Widget(); }
    PuzzleWindows& Windows() const { return *m_surroundings.windows; }

    // 0 and 2 stop the clock, 1 runs it while pieces are apart, 3 cuts the
    // new puzzle NewFrontPicture/NewBackPicture/NewAlbum, 4 a random one, 5
    // takes over the restored puzzle.
    void TimerMode(int16_t timerSetting);
    void SetNewDie(bool fromRandom, int32_t size, int32_t orientation);

    // The clock's text: "hh:nn:ss" below a day, "N Days hh:nn:ss" above,
    // at most 100 days.
    static QString FormatClock(int32_t seconds);

    // How far a puzzle of `original` pieces is with `remaining` groups left:
    // "P of N placed", where P counts every piece joined to another, as the
    // statistics count joins (each join places one piece, the first two), so
    // 0 at the start and N when done; empty without a puzzle.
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
    bool BoxTopToKeep(bool shown) const;

    // The load: the first puzzle is still to come, the window is busy.
    void BeginLoad();
    // The first puzzle: the saved one, or a random one.
    void ShowFirstPuzzle();
    QString SaveFilePath() const;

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

private:
    void RestoreWithOptions(bool faceUp);
    void StartNewPuzzle();
    void StartRandomPuzzle();
    void TakeOverRestoredPuzzle();
    void SetPuzzleOptions();
    void SetupPuzzleField(int mode);
    void ReadTitles();
    bool LoadPuzzle(const QString& file);
    void AfterRestore();
    void GrowTable();
    void ShowFanFair(const QString& title, const QString& note);
    void CutPuzzle();
    void CutOwnPuzzle();
    bool UseOwnLibrary();
    void UseBundledLibrary();
    void GiveLibraryOf(const SuperControl& album) const;
    void NoteOwnPictures();
    void DisableItems();
    void EnableItems();

    Window& m_window;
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
    bool m_boxTopWasShown = false;
    int32_t m_savedSecondsBeforeDemo = 0;
    QString m_frontTitle, m_backTitle;
    QString m_frontNote, m_backNote;
    int32_t m_dieAlbum = 0, m_diePicture = 0, m_dieRotation = 0;
    QString m_lastStatistics;
};

} // namespace qm::game
