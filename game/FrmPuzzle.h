// frmPuzzle, the game's main window: the puzzle table (QvrPuzle1) in its
// holder, the hidden album control (Super1), the status bar with the message,
// level and clock, the box top, the menus and the two timers.
//
// Every change of the puzzle goes through TimerMode; menus, timers and the
// other windows only call it. Every event handler runs under the game's error
// guard (game/ErrorGuard.h); Timer1 has its own handling.
//
// The sources are split by concern:
//   FrmPuzzle.cpp        construction, controls and menus, load, first
//                        activation, layout, display changes, exit
//   FrmPuzzlePuzzle.cpp  TimerMode, new, random, replayed and restored
//                        puzzles, the die, the clock, completion, progress,
//                        the busy guard
//   FrmPuzzleMenus.cpp   the menu actions, pause, Timer1, hints, face up,
//                        the demonstration, help
//   FrmPuzzleBoxTop.cpp  the box top
#pragma once
#include "game/ControlRef.h"
#include "game/PuzzleWindows.h"
#include "game/QmUtilities.h"

#include <QFrame>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class QWidget;

namespace qm::game {

class BoxTopPanel;
class FrmPuzzle;
class HelpWindow;

// What the main window needs from its surroundings; tests give their own.
struct GameEnvironment {
    QString programPath;   // the program's folder
    QString commandLine;   // the arguments, joined by blanks
    // Creates a control by ProgID ("HGPUZZL.QvrPuzleCtrl.1", "HGPUZZL.SuperCtrl.1").
    std::function<std::unique_ptr<QObject>(const QString& progId)> createControl;
    // The window of a control, made as a child of parent; may be null.
    std::function<QWidget*(QObject& control, QWidget* parent)> createControlWindow;
    // Posts a message to another program's window (the splash).
    std::function<bool(uint32_t window, uint32_t message)> postMessage;
    // The whole seconds of a steady clock; never 0.
    std::function<int64_t()> clockSeconds;
    // Where the save file lives (the per-user data folder by default).
    QString saveFolder;
    std::shared_ptr<PuzzleWindows> windows;
    // Called once the first puzzle is on the table (restored or new).
    std::function<void(FrmPuzzle& window)> firstPuzzleShown;
};

// The environment of the real program: the control module, the launcher's
// window port, the per-user data folder, the basic windows.
GameEnvironment DefaultEnvironment(const QStringList& arguments);

// The message that closes the start-up program's splash.
inline constexpr uint32_t kCloseSplashMessage = 30822;

class FrmPuzzle : public QMainWindow, public SettingsWindow {
    Q_OBJECT
public:
    explicit FrmPuzzle(GameEnvironment environment, QWidget* parent = nullptr);
    ~FrmPuzzle() override;

    // The load of the window (before it is shown). False when the program
    // must end (no picture library; the message has been shown).
    bool Load();

    // --- Public members for the other windows ---
    void TimerMode(int16_t timerSetting);
    void SetNewDie(bool fromRandom, int32_t size, int32_t orientation);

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

    const ControlRef& QvrPuzle1() const { return m_puzzle; }
    const ControlRef& Super1() const { return m_album; }

    // The clock's text: "hh:nn:ss" below a day, "N Days hh:nn:ss" above,
    // at most 100 days.
    static QString FormatClock(int32_t seconds);

    // SettingsWindow
    void ApplySettings(const WindowSettings& settings) override;
    WindowSettings CurrentSettings() const override;

    // --- For the tests and the other windows: controls and state ---
    QAction* PuzzleItem(int i) const { return m_mnuPuzzleItem[i]; }
    QAction* HintsItem(int i) const { return m_mnuHintsItem[i]; }
    QAction* HintsAllFaceUp() const { return m_mnuHintsAllFaceUp; }
    QAction* OptionsItem(int i) const { return m_mnuoptionsitem[i]; }
    QAction* HelpItem(int i) const { return m_mnuHelpItem[i]; }
    QMenu* PuzzleMenu() const { return m_mnuPuzzle; }
    QMenu* HintsMenu() const { return m_mnuHints; }
    QMenu* OptionsMenu() const { return m_mnuoptions; }
    QMenu* HelpMenu() const { return m_mnuHelp; }
    QLabel* LabTime() const { return m_labTime; }
    QLabel* LabLevel() const { return m_labLevel; }
    QLabel* LabMessage() const { return m_labMessage; }
    QPushButton* CmdResume() const { return m_cmdResume; }
    QWidget* PicQXWStopSolving() const { return m_picQXWStopSolving; }
    QPushButton* CmdQXWStopSolving() const { return m_cmdQXWStopSolving; }
    QWidget* PicHoldPuzzle() const { return m_picHoldPuzzle; }
    QWidget* PicStatusBar() const { return m_picStatusBar; }
    QWidget* PuzzleWindow() const { return m_puzzleWindow; }
    BoxTopPanel* PicBoxTop() const { return m_picBoxTop; }
    HelpWindow* Help() const { return m_help; }
    QTimer* TmrClock() const { return m_tmrClock; }
    QTimer* Timer1() const { return m_timer1; }
    bool ClockRunning() const { return m_clockRunning; }
    bool PuzzleDone() const { return m_puzzleDone; }
    int16_t BusyCount() const { return m_busyCount; }
    bool ExitPending() const { return m_exitPending; }
    bool FirstPuzzle() const { return m_firstPuzzle; }
    bool DemoExitPending() const { return m_demoExitPending; }
    bool StartingPuzzle() const { return m_startingPuzzle; }
    QString ProgramPath() const { return m_programPath; }
    QString MediaPath() const { return m_mediaPath; }
    QString FrontTitle() const { return m_frontTitle; }
    QString FrontNote() const { return m_frontNote; }
    int32_t DieAlbum() const { return m_dieAlbum; }
    int32_t DiePicture() const { return m_diePicture; }
    int32_t DieRotation() const { return m_dieRotation; }
    // The statistics text of the last congratulations.
    QString LastStatistics() const { return m_lastStatistics; }

    // Runs the first activation now, if it has not run yet.
    void Activate();
    // The procedures behind the menus and timers, as the handlers run them.
    void mnuPuzzleItem_Click(int index);
    void mnuHintsItem_Click(int index);
    void mnuHintsAllFaceUp_Click();
    void mnuoptionsitem_Click(int index);
    void mnuHelpItem_Click(int index);
    void cmdResume_Click();
    void cmdQXWStopSolving_Click();
    void tmrClock_Timer();
    void Timer1_Timer();
    void ParseCommand(const QString& commandLine);
    void CheckPuzzleSize();
    void ResizeLayout();
    void PositionBoxTop();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void QvrPuzle1_LookingAtCompletedSide(bool TopSide);
    void QvrPuzle1_CutAnotherPiece(double PercentDone);
    void QvrPuzle1_DisplayChanged(int nID, int lParam);
    void Super1_PermReadError(QString MessageText);

private:
    // FrmPuzzle.cpp
    void CreateControls();
    void CreatePuzzleControls();
    void CreateMenus();
    QAction* AddItem(QMenu* menu, const QString& caption, const QKeySequence& shortcut, std::function<void()> onClick);
    bool FindLibrary();
    void ReadLibraryAlbums();
    void FirstActivation();
    void PaintCheck();
    void FitStatusBar();
    void SetTableColours(int32_t colour);
    void SetBackColour(QWidget* widget, int32_t rgb);
    void ExitAndClose();
    bool QueryUnload();
    QString SaveFilePath() const;
    void Guard(const char* subName, const std::function<void()>& body);

    // FrmPuzzlePuzzle.cpp
    void StartNewPuzzle();
    void StartRandomPuzzle();
    void TakeOverRestoredPuzzle();
    void SetLevelCaption(int32_t level);
    void SetPuzzleOptions();
    void SetupPuzzleField(int mode);
    void ReadTitles();
    bool LoadPuzzle(const QString& file);
    void AfterRestore();
    void GrowTable();
    void CloseSplash();
    bool SavePuzzleForExit();
    void ReportExitSaveFailure(bool puzzleSaved, bool settingsSaved);
    void ShowFanFair(const QString& title, const QString& note);
    void DisableItems();
    void EnableItems();
    void DecrementBusy(bool checkExit);
    void unloadallformsButMe();
    void Hourglass(bool on);

    // FrmPuzzleMenus.cpp
    void SelectPuzzle();
    void ReplayPuzzle();
    void ExitAndSave();
    void PlaceOnePiece();
    void SetSolving(bool solving);
    void StopSolving();
    void EnterDemoMode();
    void ExitDemoMode();
    void SetWallpaper(const QString& bitmapPath);
    void ShowHelp(const QString& file, int command, int context);
    bool Timer1Step(const std::function<void()>& statement);

    // FrmPuzzleBoxTop.cpp
    void BoxTopZoomIn();
    void BoxTopZoomOut();
    void ShowBoxTopClick();
    void ZoomBoxTopClick();
    void ShowBoxTopAnew();
    void HideBoxTop();
    void FlipBoxTop();
    void PaintBoxTop();
    void BoxTopDragged(QPoint moveBy);
    void BoxTopReleased(bool rightButton);
    QSize BoxTopPictureSize() const;

    GameEnvironment m_env;

    // Controls.
    std::unique_ptr<QObject> m_puzzleObject;
    std::unique_ptr<QObject> m_albumObject;
    ControlRef m_puzzle;
    ControlRef m_album;
    QWidget* m_client = nullptr;
    QPushButton* m_cmdResume = nullptr;
    BoxTopPanel* m_picBoxTop = nullptr;
    QWidget* m_picQXWStopSolving = nullptr;
    QPushButton* m_cmdQXWStopSolving = nullptr;
    QFrame* m_picHoldPuzzle = nullptr;
    // The holder's inside, within its frame: the table window sits in it.
    QWidget* m_holdClient = nullptr;
    QWidget* m_puzzleWindow = nullptr;
    QTimer* m_tmrClock = nullptr;
    QWidget* m_picStatusBar = nullptr;
    QLabel* m_labTime = nullptr;
    QLabel* m_labLevel = nullptr;
    QLabel* m_labMessage = nullptr;
    QTimer* m_timer1 = nullptr;
    HelpWindow* m_help = nullptr;

    // Menus.
    QMenu* m_mnuPuzzle = nullptr;
    std::array<QAction*, 12> m_mnuPuzzleItem {};
    QMenu* m_mnuHints = nullptr;
    std::array<QAction*, 2> m_mnuHintsItem {};
    QAction* m_mnuHintsAllFaceUp = nullptr;
    QMenu* m_mnuoptions = nullptr;
    std::array<QAction*, 9> m_mnuoptionsitem {};
    QMenu* m_mnuHelp = nullptr;
    std::array<QAction*, 4> m_mnuHelpItem {};

    // Private state.
    bool m_clockRunning = false;
    int64_t m_lastClockSecond = 0;
    bool m_puzzleDone = false;
    int16_t m_busyCount = 0;
    bool m_exitPending = false;
    bool m_placingPiece = false;
    bool m_startingPuzzle = false;
    bool m_firstPuzzle = false;
    bool m_keepDie = false;
    bool m_demoExitPending = false;
    bool m_boxTopWasShown = false;
    int32_t m_savedSecondsBeforeDemo = 0;
    bool m_screenChanged = false;
    bool m_pausedByMinimize = false;
    int32_t m_demoIdleMs = 0;
    QString m_programPath;
    QString m_mediaPath;
    QString m_frontTitle, m_backTitle;
    QString m_frontNote, m_backNote;
    QSize m_screenSize;
    QSize m_outerSizeBeforeFirstPuzzle;
    int32_t m_dieAlbum = 0, m_diePicture = 0, m_dieRotation = 0;

    bool m_activated = false;
    bool m_activationWatched = false;
    bool m_laidOut = false;
    bool m_closing = false;
    bool m_hourglass = false;
    int m_timer1Attempts = 0;
    QString m_lastStatistics;

    // Box top.
    int32_t m_boxTopAlbum = 4;
    int32_t m_boxTopPicture = 0;
    int m_boxTopSide = 0; // 0 front, 1 back
    int16_t m_boxTopPosition = 5; // the box top starts in the table's top-right corner
    bool m_boxTopMoved = false;
};

} // namespace qm::game
