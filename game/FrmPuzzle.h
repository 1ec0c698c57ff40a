// frmPuzzle, the game's main window: the puzzle table (QvrPuzle1) in its
// holder, the hidden album control (Super1), the status bar with the message,
// level and clock, the box top, the menus and the two timers. The rules of
// the puzzle on the table live in its PuzzleSession (game/PuzzleSession.h);
// the window shows them and turns the player's menus, keys and timers into
// the session's flows.
//
// Every event handler runs under the game's error guard (game/ErrorGuard.h);
// Timer1 has its own handling.
//
// The sources are split by concern:
//   FrmPuzzle.cpp        construction, controls and menus, load, first
//                        activation, settings, exit
//   FrmPuzzleLayout.cpp  the layout of the window and display changes
//   FrmPuzzlePuzzle.cpp  what the session shows: the status bar, the menus
//                        while a puzzle is set up, the table's colours;
//                        the control's events
//   FrmPuzzleMenus.cpp   the menu actions, pause, Timer1, hints, face up,
//                        the demonstration's menus, help
//   FrmPuzzleBoxTop.cpp  the box top
//   FrmPuzzlePhotos.cpp  New Puzzle from Photos: its menu item and image
//                        files dropped on the window
#pragma once
#include "game/QmUtilities.h"
#include "game/session/OwnPuzzleRules.h"
#include "game/session/PuzzleSession.h"

#include <QFrame>
#include <QMainWindow>
#include <QPointer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QMimeData;
class QPushButton;
class QTimer;
class QWidget;

namespace qm::game {

class BoxTopPanel;
class FrmPuzzle;
class HelpWindow;

// What the main window needs from its surroundings; tests give their own.
struct GameEnvironment {
    // The folder of the program's files: the program's own folder, or the
    // data folder of an installed tree (GameFilesFolder).
    QString programPath;
    QString commandLine; // the arguments, joined by blanks
    // The arguments as the system handed them over (names with blanks stay
    // whole); when empty, the words of commandLine.
    QStringList arguments;
    // The choices for the photos of the command line (--pieces, --size);
    // without them the level's number of pieces and the standard size.
    std::optional<int> photoPieces;
    std::optional<PuzzleSize> photoSize;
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
// window port, the per-user data folder, the game's own windows.
GameEnvironment DefaultEnvironment(const QStringList& arguments);

class FrmPuzzle : public QMainWindow, public SettingsWindow, private PuzzleSession::Observer {
    Q_OBJECT
public:
    // The items of the design's menus, by their place in their menu.
    enum PuzzleMenuItem : int {
        kSelectPuzzle,
        kSavePuzzle,
        kResumePuzzle,
        kPlayRandomPuzzle,
        kReplayPuzzle,
        kPauseResume,
        kPuzzleDivider1,
        kSetAsWallpaper,
        kPuzzleDivider2,
        kHighScores,
        kDemonstration,
        kExitAndSave
    };
    enum HintsMenuItem : int { kPlaceOnePiece, kSolvePuzzle };
    enum OptionsMenuItem : int {
        kSounds,
        kMusic,
        kOptionsDivider1,
        kShowBoxTop,
        kShowTimer,
        kOptionsDivider2,
        kPuzzleFeatures,
        kOptionsDivider3,
        kZoomBoxTop
    };
    enum HelpMenuItem : int { kHelpTopics, kHistoryOfJigsaw, kHelpDivider, kAbout };

    explicit FrmPuzzle(GameEnvironment environment, QWidget* parent = nullptr);
    ~FrmPuzzle() override;

    // The load of the window (before it is shown). False when the program
    // must end (no picture library; the message has been shown).
    bool Load();

    // The puzzle on the table: TimerMode, the pictures, the clock and the
    // flows of the puzzle menu.
    PuzzleSession& Session() { return m_session; }
    const PuzzleSession& Session() const { return m_session; }

    // SettingsWindow
    void ApplySettings(const WindowSettings& settings) override;
    WindowSettings CurrentSettings() const override;

    // --- For the tests and the other windows: controls and state ---
    QAction* PuzzleItem(int i) const { return m_mnuPuzzleItem[i]; }
    QAction* HintsItem(int i) const { return m_mnuHintsItem[i]; }
    QAction* HintsAllFaceUp() const { return m_mnuHintsAllFaceUp; }
    // The items after the design's own in the Hints menu: Arrange Selected,
    // Gather Edge Pieces, Gather Face-Down Pieces, Gather Face-Up Pieces.
    QAction* ArrangeItem(int i) const { return m_arrangeItems[size_t(i)]; }
    QAction* OptionsItem(int i) const { return m_mnuoptionsitem[i]; }
    QAction* HelpItem(int i) const { return m_mnuHelpItem[i]; }
    QAction* NewFromPhotosItem() const { return m_mnuNewFromPhotos; }
    QMenu* PuzzleMenu() const { return m_mnuPuzzle; }
    QMenu* HintsMenu() const { return m_mnuHints; }
    QMenu* OptionsMenu() const { return m_mnuoptions; }
    QMenu* HelpMenu() const { return m_mnuHelp; }
    QLabel* LabTime() const { return m_labTime; }
    QLabel* LabLevel() const { return m_labLevel; }
    QLabel* LabMessage() const { return m_labMessage; }
    QLabel* LabProgress() const { return m_labProgress; }
    // Zoom In, Zoom Out, Actual Size, Zoom to Fit Window (Options menu).
    QAction* ZoomItem(int i) const { return m_zoomItems[size_t(i)]; }
    // The table window's zoom in percent (100 without a zooming window).
    int ZoomPercent() const;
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
    QString ProgramPath() const { return m_programPath; }
    QString MediaPath() const { return m_mediaPath; }

    // Runs the first activation now, if it has not run yet.
    void Activate();
    // The procedures behind the menus and timers, as the handlers run them.
    void mnuPuzzleItem_Click(int index);
    void mnuHintsItem_Click(int index);
    void mnuHintsAllFaceUp_Click();
    void AddArrangeItems();
    void ArrangeItem_Click(int index);
    void mnuoptionsitem_Click(int index);
    void mnuHelpItem_Click(int index);
    // New Puzzle from Photos, with the files (front, back) chosen already.
    void NewPuzzleFromPhotos(const QStringList& files);
    // Whether photos may open New Puzzle from Photos now (as a drop would).
    bool TakesPhotos() const;
    // New Puzzle from Photos under the error guard, as for a drop.
    void OpenPhotos(const QStringList& files);
    // The image files of a drop that opens New Puzzle from Photos: local
    // files Qt reads as images, at most two; empty when the drop is refused.
    static QStringList DroppedPhotos(const QMimeData& data);
    void cmdResume_Click();
    void cmdQXWStopSolving_Click();
    void tmrClock_Timer();
    void Timer1_Timer();
    void ParseCommand(const QStringList& arguments);
    // A command line given as one text: its words between blanks.
    void ParseCommand(const QString& commandLine);
    bool StartPhotosOfCommandLine();
    void ResizeLayout();
    void PositionBoxTop();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void QvrPuzle1_LookingAtCompletedSide(bool TopSide);
    void QvrPuzle1_CutAnotherPiece(double PercentDone);
    void QvrPuzle1_DisplayChanged(int nID, int lParam);
    void Super1_PermReadError(const QString& MessageText);

private:
    // FrmPuzzle.cpp
    PuzzleSession::Surroundings SessionSurroundings(GameEnvironment& env);
    void CreateControls();
    void CreatePuzzleControls();
    void CreateMenus();
    // FrmPuzzlePhotos.cpp: the menu item and the drops.
    void AddNewFromPhotos();
    QAction* AddItem(QMenu* menu, const QString& caption, const QKeySequence& shortcut, std::function<void()> onClick);
    bool FindLibrary();
    void ReadLibraryAlbums();
    void FirstActivation();
    bool QueryUnload();
    void ReportExitSaveFailure(bool puzzleSaved, bool settingsSaved);
    void Guard(const char* subName, const std::function<void()>& body);

    // FrmPuzzleLayout.cpp
    static constexpr int kStatusBarHeight = 22;
    static constexpr int kHolderFrame = 2;
    static QSize ScreenSize();
    bool PauseWhileMinimized();
    // Whether the table fits the window anew (a first layout or a new
    // screen); none while the window is being maximised for a new screen.
    std::optional<bool> FitAnew();
    void PlaceTable(bool fitAnew);
    void PlaceOverlays();
    void CheckColourClass();
    void PaintCheck();

    // FrmPuzzlePuzzle.cpp: what the session announces.
    void TitleChanged(const QString& title) override;
    void MessageChanged(const QString& text) override;
    void LevelChanged(int32_t level) override;
    void ClockChanged(const QString& text, bool ticking) override;
    void TableColoursChanged(int32_t stopSolving, int32_t holder, int32_t boxTop) override;
    void HourglassChanged(bool on) override;
    void ResumeWithdrawn() override;
    void ItemsEnabledChanged(bool enabled) override;
    void HintsOfferedChanged(bool offered) override;
    void BoxTopTurnedToFront() override;
    void BoxTopShownChanged(bool shown) override;
    void DemoModeChanged(bool demo) override;
    void CloseRequested() override;
    void FitStatusBar();
    void SetBackColour(QWidget* widget, int32_t rgb);

    // FrmPuzzleMenus.cpp
    void PlaceOnePiece();
    void SetSolving(bool solving);
    void StopSolving();
    void ShowHelp(const QString& file, int command, int context);
    bool Timer1Step(const std::function<void()>& statement);

    // FrmPuzzleView.cpp
    void CreateViewItems();
    void ShowProgress();

    // FrmPuzzleBoxTop.cpp
    void BoxTopZoomIn();
    void BoxTopZoomOut();
    void ShowBoxTopClick();
    void ShowBoxTop(bool shown);
    void ZoomBoxTopClick();
    void ShowBoxTopAnew();
    void HideBoxTop();
    void FlipBoxTop();
    void PaintBoxTop();
    void BoxTopDragged(QPoint moveBy);
    void BoxTopReleased(bool rightButton);
    QSize BoxTopPictureSize() const;
    // The album control, album and picture the box top shows now, or an own side's plain colour.
    PuzzleSession::BoxTopSource BoxTopSource(int32_t bundledAlbum) const;

    GameEnvironment m_env;
    PuzzleSession m_session;

    // Controls.
    // The album controls outlive the puzzle control, which works on their
    // render contexts and libraries: members end in the reverse order.
    std::unique_ptr<QObject> m_ownAlbumObject;
    std::unique_ptr<QObject> m_albumObject;
    std::unique_ptr<QObject> m_puzzleObject;
    QStringList m_photos; // named on the command line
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
    QLabel* m_labProgress = nullptr;
    QTimer* m_timer1 = nullptr;
    HelpWindow* m_help = nullptr;

    // Menus.
    QMenu* m_mnuPuzzle = nullptr;
    std::array<QAction*, 12> m_mnuPuzzleItem {};
    QAction* m_mnuNewFromPhotos = nullptr;
    QMenu* m_mnuHints = nullptr;
    std::array<QAction*, 2> m_mnuHintsItem {};
    QAction* m_mnuHintsAllFaceUp = nullptr;
    std::array<QAction*, 4> m_arrangeItems {};
    QMenu* m_mnuoptions = nullptr;
    std::array<QAction*, 9> m_mnuoptionsitem {};
    QMenu* m_mnuHelp = nullptr;
    std::array<QAction*, 4> m_mnuHelpItem {};
    std::array<QAction*, 4> m_zoomItems {};

    // Private state.
    bool m_placingPiece = false;
    bool m_screenChanged = false;
    bool m_pausedByMinimize = false;
    int32_t m_demoIdleMs = 0;
    QString m_programPath;
    QString m_mediaPath;
    QSize m_screenSize;
    QSize m_outerSizeBeforeFirstPuzzle;

    bool m_activated = false;
    bool m_activationWatched = false;
    bool m_laidOut = false;
    bool m_closing = false;
    bool m_hourglass = false;

    // Box top.
    int32_t m_boxTopAlbum = 4;
    int32_t m_boxTopPicture = 0;
    int m_boxTopSide = 0;         // 0 front, 1 back
    int16_t m_boxTopPosition = 5; // the box top starts in the table's top-right corner
    bool m_boxTopMoved = false;
};

} // namespace qm::game
