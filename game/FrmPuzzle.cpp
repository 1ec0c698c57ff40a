/*
 * The main window builds its controls and menus, connects them to the puzzle session and steers
 * the program from start to exit. The constructor makes the widgets, Load must then find the
 * picture library and read the settings, and the first showing leads once to Activate, which
 * starts the timers and the first puzzle. Closing goes through QueryUnload, which saves and may
 * refuse. Handlers run inside Guard, so an error in one is reported to the player instead of
 * leaving the event loop.
 */
#include "game/FrmPuzzle.h"

#include "game/BoxTopPanel.h"
#include "game/ErrorGuard.h"
#include "game/GamePuzzleWindows.h"
#include "game/HelpWindow.h"
#include "game/OwnPuzzles.h"
#include "game/session/Albums.h"
#include "game/session/CommandLine.h"
#include "module/SaveFile.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace qm::game {

namespace {

constexpr char kModuleName[] = "frmPuzzle";

// An empty folder stays empty; with a slash added it would name the root folder.
QString WithSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

// Runs in the constructor's initialiser list, before the session exists, so the lambdas only
// capture the window and are meant to be called later. It also fills in env.windows when none was
// given; since env is m_env itself, the constructor body, closeEvent and the session all use that
// same object.
PuzzleSession::Surroundings FrmPuzzle::SessionSurroundings(GameEnvironment& env)
{
    if (!env.windows)
        env.windows = MakeGamePuzzleWindows(env.createControl, env.createControlWindow);
    PuzzleSession::Surroundings surroundings;
    surroundings.postMessage = env.postMessage;
    surroundings.clockSeconds = env.clockSeconds;
    surroundings.saveFolder = env.saveFolder;
    surroundings.demoSaveFile = [] { return DemonstrationSaveFile(); };
    surroundings.windows = env.windows;
    // Asked anew at each call, because Load sets m_screenSize long after this runs.
    surroundings.screenWidth = [this] { return m_screenSize.width(); };
    surroundings.playWave = [](const QString& wave, bool wait) {
        PlayWave(wave, wait ? WaveMode::Wait : WaveMode::Async);
    };
    surroundings.checkOwnLibrary = [](const QString& library) { return CheckOwnLibrary(library); };
    surroundings.savedLibraryName = [](const QString& saveFile) { return savefile::SavedLibraryName(saveFile); };
    // Any mouse button held down counts as the table being held, wherever the pointer is.
    surroundings.tableHeld = [] { return QGuiApplication::mouseButtons() != Qt::NoButton; };
    surroundings.writeSettings = [this] { return SaveParameters(*this); };
    surroundings.progressFolder = env.saveFolder;
    surroundings.wallClock = [] { return QDateTime::currentSecsSinceEpoch(); };
    return surroundings;
}

FrmPuzzle::FrmPuzzle(GameEnvironment environment, QWidget* parent)
    : QMainWindow(parent), m_env(std::move(environment)), m_session(*this, SessionSurroundings(m_env))
{
    AttachMainWindow(*m_env.windows, *this);
    setObjectName(QStringLiteral("frmPuzzle"));
    setWindowTitle(QString::fromLatin1(kAppTitle));
    // The installed icon of the menu entry; the build's own while the game
    // runs from the build tree.
    setWindowIcon(QIcon::fromTheme(QStringLiteral(QM_APP_ID), QIcon(QStringLiteral(":/qmphoto/icon.png"))));
    setMinimumSize(300, 150);
    CreateControls();
    CreateMenus();
    CreateViewItems();
    // Until the first puzzle closes it, the splash (topmost) would cover any
    // message box: a missing library, an error report.
    SetBeforeMessageBox([this] { m_session.CloseSplash(); });
}

FrmPuzzle::~FrmPuzzle()
{
    // The hook captures this window, so it is cleared first; a later message box would otherwise
    // call into a destroyed session.
    SetBeforeMessageBox({});
    Module().SoundOn = false;
    // The puzzle control's window goes before the control it shows.
    delete m_puzzleWindow;
}

// Gives the guard this window's module name. It passes no result back, so callers that need one
// set a captured variable, as Load does with loaded and closeEvent with mayClose. The body runs
// before Guard returns, which is why the inner lambdas may capture arguments by reference.
void FrmPuzzle::Guard(const char* subName, const std::function<void()>& body)
{
    RunGuarded(QLatin1String(subName), QLatin1String(kModuleName), body);
}

// --- Controls and menus ---------------------------------------------------------

void FrmPuzzle::CreateControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
    // The client area's events come to this window's eventFilter, as do those of the status bar
    // and the puzzle window further down.
    m_client->installEventFilter(this);
    setCentralWidget(m_client);

    // The holder is a sunken panel with a frame of two pixels; the table
    // window inside it is one pixel larger than its inside, so that the
    // frame clips the table to exactly the size the puzzle is cut for.
    m_picHoldPuzzle = new QFrame(m_client);
    m_picHoldPuzzle->setObjectName(QStringLiteral("picHoldPuzzle"));
    m_picHoldPuzzle->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_picHoldPuzzle->setLineWidth(kHolderFrame);
    m_picHoldPuzzle->setAutoFillBackground(true);
    m_holdClient = new QWidget(m_picHoldPuzzle);
    m_holdClient->setObjectName(QStringLiteral("picHoldPuzzleInside"));

    m_picQXWStopSolving = new QWidget(m_client);
    m_picQXWStopSolving->setObjectName(QStringLiteral("picQXWStopSolving"));
    m_picQXWStopSolving->setAutoFillBackground(true);
    m_cmdQXWStopSolving = new QPushButton(QStringLiteral("Stop Solving"), m_picQXWStopSolving);
    m_cmdQXWStopSolving->setObjectName(QStringLiteral("cmdQXWStopSolving"));
    m_cmdQXWStopSolving->move(4, 4);
    m_cmdQXWStopSolving->adjustSize();
    // The button sits at (4, 4), so 8 more each way leaves a margin of 4 on all sides: a button of
    // 100 x 30 gives a panel of 108 x 38.
    m_picQXWStopSolving->resize(m_cmdQXWStopSolving->width() + 8, m_cmdQXWStopSolving->height() + 8);
    m_picQXWStopSolving->hide();
    connect(m_cmdQXWStopSolving, &QPushButton::clicked, this,
            [this] { Guard("cmdQXWStopSolving_Click", [this] { cmdQXWStopSolving_Click(); }); });

    m_picBoxTop = new BoxTopPanel(m_client);
    m_picBoxTop->resize(160, 120);
    // The two numbers after each picture are the cursor's hot spot, the pixel that counts as the
    // pointer's position.
    m_picBoxTop->SetCursors(QCursor(QPixmap(QStringLiteral(":/qmphoto/boxtop-hover.png")), 16, 18),
                            QCursor(QPixmap(QStringLiteral(":/qmphoto/boxtop-drag.png")), 16, 16));
    m_picBoxTop->hide();
    connect(m_picBoxTop, &BoxTopPanel::pressed, this, [this] { m_timer1->stop(); });
    connect(m_picBoxTop, &BoxTopPanel::dragged, this,
            [this](QPoint by) { Guard("picBoxTop_MouseMove", [&] { BoxTopDragged(by); }); });
    connect(m_picBoxTop, &BoxTopPanel::released, this,
            [this](bool right) { Guard("picBoxTop_MouseUp", [&] { BoxTopReleased(right); }); });
    connect(m_picBoxTop, &BoxTopPanel::doubleClicked, this,
            [this] { Guard("picBoxTop_DblClick", [this] { FlipBoxTop(); }); });

    m_cmdResume = new QPushButton(QStringLiteral("Puzzle Paused - Press F3 to Resume"), m_client);
    m_cmdResume->setObjectName(QStringLiteral("cmdResume"));
    QFont resumeFont(QStringLiteral("MS Sans Serif"), 18);
    resumeFont.setBold(true);
    m_cmdResume->setFont(resumeFont);
    m_cmdResume->hide();
    connect(m_cmdResume, &QPushButton::clicked, this,
            [this] { Guard("cmdResume_Click", [this] { cmdResume_Click(); }); });

    m_picStatusBar = new QWidget(m_client);
    m_picStatusBar->setObjectName(QStringLiteral("picStatusBar"));
    m_picStatusBar->hide();
    m_picStatusBar->installEventFilter(this);
    const QString blanks(23, QLatin1Char(' '));
    m_labTime = new QLabel(blanks, m_picStatusBar);
    m_labTime->setObjectName(QStringLiteral("labTime"));
    m_labTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_labLevel = new QLabel(blanks, m_picStatusBar);
    m_labLevel->setObjectName(QStringLiteral("labLevel"));
    m_labMessage = new QLabel(m_picStatusBar);
    m_labMessage->setObjectName(QStringLiteral("labMessage"));

    // The timers are only set up here. Activate starts them and closeEvent stops them, so no tick
    // comes before the first activation. The clock ticks ten times a second, the other timer every
    // 750 milliseconds.
    m_tmrClock = new QTimer(this);
    m_tmrClock->setInterval(100);
    connect(m_tmrClock, &QTimer::timeout, this, [this] { Guard("tmrClock_Timer", [this] { tmrClock_Timer(); }); });
    m_timer1 = new QTimer(this);
    m_timer1->setInterval(750);
    connect(m_timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    m_help = new HelpWindow(this);
    CreatePuzzleControls();
}

// Makes the puzzle and album controls and hands them to the session. The wrappers get plain
// pointers, so the objects held by this window must outlive their use in the session. Without a
// factory the pointers are null, yet the rest of the window is still built.
void FrmPuzzle::CreatePuzzleControls()
{
    if (m_env.createControl) {
        m_puzzleObject = m_env.createControl(QStringLiteral("HGPUZZL.QvrPuzleCtrl.1"));
        m_albumObject = m_env.createControl(QStringLiteral("HGPUZZL.SuperCtrl.1"));
    }
    m_session.SetControls(QvrPuzleControl(m_puzzleObject.get()), SuperControl(m_albumObject.get()));
    // The player's own picture library has an album control of its own,
    // made when an own puzzle first needs it.
    m_session.SetOwnAlbumMaker([this] {
        // Made on the first call and kept; later calls wrap the same object. Without a factory the
        // wrapper holds null.
        if (!m_ownAlbumObject && m_env.createControl)
            m_ownAlbumObject = m_env.createControl(QStringLiteral("HGPUZZL.SuperCtrl.1"));
        return SuperControl(m_ownAlbumObject.get());
    });
    if (m_puzzleObject && m_env.createControlWindow)
        m_puzzleWindow = m_env.createControlWindow(*m_puzzleObject, m_holdClient);
    // A plain widget takes the place when no control window could be made, so m_puzzleWindow is
    // never null for the lines below.
    if (!m_puzzleWindow)
        m_puzzleWindow = new QWidget(m_holdClient);
    m_puzzleWindow->setObjectName(QStringLiteral("QvrPuzle1"));
    // Each release on the table ends a move or a turn-over: the session saves it in time.
    m_puzzleWindow->installEventFilter(this);
    const QvrPuzleControl& puzzle = m_session.QvrPuzle1();
    // The handlers are named by text, so the compiler does not notice a renamed slot or a changed
    // parameter; these strings must be changed along with the declarations.
    puzzle.OnLookingAtCompletedSide(this, "QvrPuzle1_LookingAtCompletedSide(bool)");
    puzzle.OnCutAnotherPiece(this, "QvrPuzle1_CutAnotherPiece(double)");
    puzzle.OnDisplayChanged(this, "QvrPuzle1_DisplayChanged(int,int)");
    m_session.Super1().OnPermReadError(this, "Super1_PermReadError(QString)");
}

// Adds one item, or a separator for the caption "-", whose shortcut and handler are dropped. The
// separator is returned as well, so it fills its place in the caller's array and the items after
// it keep their numbers.
QAction* FrmPuzzle::AddItem(QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                            std::function<void()> onClick)
{
    if (caption == QLatin1String("-"))
        return menu->addSeparator();
    QAction* action = menu->addAction(caption);
    action->setShortcut(shortcut);
    // A disabled menu keeps its items' shortcuts from acting too. Items with
    // a check mark toggle it in their handler, as a click does.
    connect(action, &QAction::triggered, this, [menu, action, onClick = std::move(onClick)] {
        if (!menu->menuAction()->isEnabled())
            return;
        // Qt has already toggled a checkable item when triggered arrives. This toggles it back, so
        // the handler sees the state before the click: an unticked item is ticked by Qt, unticked
        // here, and then ticked by its handler. Checkability is tested at the click, because
        // callers set it after AddItem returns.
        if (action->isCheckable())
            action->setChecked(!action->isChecked());
        onClick();
    });
    return action;
}

// Builds the menus from tables in which the row number is the item's identity: it indexes the
// array and is passed to the click handler. The constants such as kSavePuzzle index the same
// arrays, so a row added or moved, separators included, shifts the ones after it and the constants
// must follow.
void FrmPuzzle::CreateMenus()
{
    m_mnuPuzzle = menuBar()->addMenu(QStringLiteral("&Puzzle"));
    const struct {
        const char* caption;
        QKeySequence shortcut;
    } puzzleItems[12] = {
        { "&Select Puzzle...", QKeySequence(Qt::CTRL | Qt::Key_S) },
        { "&Save Puzzle", {} },
        { "&Resume Puzzle", {} },
        { "&Play Random Puzzle", QKeySequence(Qt::CTRL | Qt::Key_P) },
        { "&Replay Puzzle", QKeySequence(Qt::CTRL | Qt::Key_R) },
        { "Pause/Resume", QKeySequence(Qt::Key_F3) },
        { "-", {} },
        { "Set as &Wallpaper...", {} },
        { "-", {} },
        { "&High Scores", {} },
        { "&Demonstration", {} },
        { "E&xit && Save", {} },
    };
    // The row number is captured by value, since the click comes long after the loop has ended.
    for (int i = 0; i < 12; ++i)
        m_mnuPuzzleItem[i] = AddItem(m_mnuPuzzle, QString::fromLatin1(puzzleItems[i].caption), puzzleItems[i].shortcut,
                                     [this, i] { Guard("mnuPuzzleItem_Click", [&] { mnuPuzzleItem_Click(i); }); });
    for (int disabled : { kSavePuzzle, kResumePuzzle, kHighScores })
        m_mnuPuzzleItem[disabled]->setEnabled(false);
    m_mnuPuzzleItem[kDemonstration]->setCheckable(true);
    const QString tip = QStringLiteral("Select New Puzzle Picture and Skill Level");
    m_mnuPuzzleItem[kSelectPuzzle]->setToolTip(tip);
    m_mnuPuzzleItem[kSelectPuzzle]->setStatusTip(tip);
    // Qt menus hide the tool tips of their items unless this is switched on.
    m_mnuPuzzle->setToolTipsVisible(true);
    AddNewFromPhotos();

    m_mnuHints = menuBar()->addMenu(QStringLiteral("H&ints"));
    m_mnuHintsItem[kPlaceOnePiece] =
        AddItem(m_mnuHints, QStringLiteral("Place &One Piece"), QKeySequence(Qt::Key_F2),
                [this] { Guard("mnuHintsItem_Click", [this] { mnuHintsItem_Click(kPlaceOnePiece); }); });
    m_mnuHintsItem[kSolvePuzzle] =
        AddItem(m_mnuHints, QStringLiteral("&Solve Puzzle"), QKeySequence(Qt::Key_F4),
                [this] { Guard("mnuHintsItem_Click", [this] { mnuHintsItem_Click(kSolvePuzzle); }); });
    m_mnuHintsItem[kSolvePuzzle]->setCheckable(true);
    m_mnuHints->addSeparator()->setObjectName(QStringLiteral("mnuHintsDiv1"));
    m_mnuHintsAllFaceUp = AddItem(m_mnuHints, QStringLiteral("Show &All Pieces Face Up"), QKeySequence(Qt::Key_F7),
                                  [this] { Guard("mnuHintsAllFaceUp_Click", [this] { mnuHintsAllFaceUp_Click(); }); });
    AddArrangeItems();

    m_mnuoptions = menuBar()->addMenu(QStringLiteral("&Options"));
    const struct {
        const char* caption;
        QKeySequence shortcut;
    } optionItems[9] = {
        { "&Sounds", QKeySequence(Qt::Key_F5) },
        { "&Music", QKeySequence(Qt::Key_F6) },
        { "-", {} },
        { "Show &Box Top", QKeySequence(Qt::CTRL | Qt::Key_B) },
        { "Show &Timer", QKeySequence(Qt::CTRL | Qt::Key_T) },
        { "-", {} },
        { "Puzzle &Features...", {} },
        { "-", {} },
        { "&Zoom Box Top", QKeySequence(Qt::CTRL | Qt::Key_Z) },
    };
    for (int i = 0; i < 9; ++i)
        m_mnuoptionsitem[i] =
            AddItem(m_mnuoptions, QString::fromLatin1(optionItems[i].caption), optionItems[i].shortcut,
                    [this, i] { Guard("mnuoptionsitem_Click", [&] { mnuoptionsitem_Click(i); }); });
    for (int checkable : { kSounds, kShowBoxTop, kShowTimer, kZoomBoxTop })
        m_mnuoptionsitem[checkable]->setCheckable(true);
    m_mnuoptionsitem[kMusic]->setEnabled(false);
    // These ticks are the state until ApplySettings or a handler changes them. setChecked does not
    // emit triggered, so no click handler runs here.
    m_mnuoptionsitem[kShowBoxTop]->setChecked(true);
    m_mnuoptionsitem[kShowTimer]->setChecked(true);
    BindSoundsItem(*m_mnuoptionsitem[kSounds]);

    m_mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    const char* helpCaptions[4] = { "Help &Topics", "&History of Jigsaw", "-", "&About" };
    for (int i = 0; i < 4; ++i)
        m_mnuHelpItem[i] = AddItem(m_mnuHelp, QString::fromLatin1(helpCaptions[i]),
                                   i == kHelpTopics ? QKeySequence(Qt::Key_F1) : QKeySequence(),
                                   [this, i] { Guard("mnuHelpItem_Click", [&] { mnuHelpItem_Click(i); }); });
}

// --- Load ---------------------------------------------------------------------------

void FrmPuzzle::ParseCommand(const QStringList& arguments)
{
    const CommandLine parsed = ParseArguments(arguments);
    if (!parsed.mediaPath.isEmpty())
        m_mediaPath = parsed.mediaPath;
    if (parsed.splashWindow)
        Module().SplashWindow = *parsed.splashWindow;
    m_photos = parsed.photos;
}

void FrmPuzzle::ParseCommand(const QString& commandLine) { ParseCommand(WordsOf(commandLine)); }

// Looks for the picture library in the media path or, when none was given, in the program's
// folder; a wrong media path does not fall back to the program's folder. On success it sets the
// library's path and the save file's name, otherwise it tells the player where it looked. Load
// must have set m_programPath before.
bool FrmPuzzle::FindLibrary()
{
    const QString folder = m_mediaPath.isEmpty() ? m_programPath : WithSlash(m_mediaPath);
    QDir dir(folder);
    const QStringList found = dir.entryList({ QStringLiteral("*.MCO") }, QDir::Files | QDir::Readable, QDir::Name);
    if (found.isEmpty()) {
        const QString where =
            m_mediaPath.isEmpty() ? m_programPath : QStringLiteral("Command line setting: MediaPath ") + m_mediaPath;
        MessageRequest request;
        request.text = (SupportLines() + QStringLiteral("\nImage File not found in:\n") + where).toStdString();
        request.caption = kAppTitle;
        request.icon = MessageIcon::Warning;
        ShowMessageBox(request);
        return false;
    }
    // The list is sorted by name, so with several libraries the first by name is used. Four
    // characters are cut for the extension: "QUILT.MCO" gives "QUILT.SAV".
    const QString& name = found.first();
    Module().SaveFileName = name.left(name.size() - 4) + QStringLiteral(".SAV");
    // Joined without a slash, as both possible folders already end in one.
    Module().LibraryFile = folder + name;
    return true;
}

void FrmPuzzle::ReadLibraryAlbums()
{
    const QvrPuzleControl& puzzle = m_session.QvrPuzle1();
    const SuperControl& album = m_session.Super1();
    // The library's name is set before the handles are fetched and passed on, so that the puzzle
    // control gets those belonging to this library.
    album.SetMcoName(Module().LibraryFile);
    puzzle.SetSuperHandle(album.SuperHandle());
    puzzle.SetMcoHandle(album.McoHandle());
    puzzle.SetPaletteHandle(album.PaletteHandle());
    album.SetAlbumIndex(kSettingsAlbum);
    Module().SettingsSection = album.AlbumDescription().trimmed();
    album.SetAlbumIndex(kRandomCountAlbum);
    // An album of 60 pictures gives 51. StartPhotosOfCommandLine uses the result as the picture
    // number of the back. The album selected here stays the current one.
    Module().RandomPictureCount = static_cast<int16_t>(album.NumberOfPictures() - 1 - 8);
}

// Prepares everything that must be ready before the window is shown, and returns true only when
// the last step was reached. A missing library returns early and an error left with Ignore skips
// the rest; both leave loaded false. After Retry the whole sequence starts again.
bool FrmPuzzle::Load()
{
    bool loaded = false;
    Guard("Form_Load", [&] {
        m_session.BeginLoad();
        RandomizeFromTimer();
        m_programPath = WithSlash(QDir::cleanPath(m_env.programPath));
        // Separate arguments are preferred, since they need no splitting into words; the single
        // command line is read only when there are none.
        if (m_env.arguments.isEmpty())
            ParseCommand(m_env.commandLine);
        else
            ParseCommand(m_env.arguments);
        Module().WindowsFolder = sGetWindowsDirectory();
        Module().TempFolder = sGetTempDirectory();
        Module().WavesFolder =
            (m_mediaPath.isEmpty() ? m_programPath : WithSlash(m_mediaPath)) + QStringLiteral("WAVES/");
        // The folders and the library's name have to be known before ReadLibraryAlbums opens it,
        // and that in turn fills in the settings section before GetSettings is called.
        if (!FindLibrary())
            return;
        if (!m_env.saveFolder.isEmpty())
            Module().OwnLibraryFile = WithSlash(m_env.saveFolder) + QString::fromLatin1(kOwnLibraryName);
        ReadLibraryAlbums();
        GetSettings(*this);
        // Three quarters of the screen each way, so 1920 x 1080 gives 1440 x 810. The size is set
        // before centring, which depends on it.
        resize(ScreenSize() * 3 / 4);
        CenterForm(*this);
        // The client area takes its size now, not first when the window shows.
        layout()->activate();
        m_screenSize = ScreenSize();
        m_picBoxTop->resize(160, 120);
        PositionBoxTop();
        ResizeLayout();
        loaded = true;
    });
    return loaded;
}

// --- First activation -------------------------------------------------------------------

void FrmPuzzle::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // A window can be shown more than once; only the first showing may lead to the activation.
    if (m_activated || m_activationWatched)
        return;
    // The first activation waits until the window is on the screen: by then
    // the window manager has given it its maximised size, which the first
    // puzzle's table is cut for.
    QWindow* window = windowHandle();
    if (window && !window->isExposed()) {
        m_activationWatched = true;
        window->installEventFilter(this);
        return;
    }
    // Posted to the event loop, so the show event is finished before the first puzzle is built.
    QTimer::singleShot(0, this, [this] { Activate(); });
}

void FrmPuzzle::Activate()
{
    if (m_activated)
        return;
    // Set before the work starts: a message box or a show event during the first activation runs
    // the event loop, and must not start it a second time.
    m_activated = true;
    m_tmrClock->start();
    m_timer1->start();
    Guard("Form_Activate", [this] { FirstActivation(); });
}

void FrmPuzzle::FirstActivation()
{
    // The colour class is settled first, because the choice of the back's album in
    // StartPhotosOfCommandLine reads HighColour.
    CheckStatus(m_session.Super1().GetBitmapType());
    m_session.ScreenColorChange = 0;
    m_session.QvrPuzle1().ShutDown();
    m_session.QvrPuzle1().RefreshWindow();
    // When the photos cannot be used the player is told why, and the usual first puzzle is shown
    // instead.
    if (!StartPhotosOfCommandLine())
        m_session.ShowFirstPuzzle();
    if (m_env.firstPuzzleShown)
        m_env.firstPuzzleShown(*this);
    // An empty setting is taken as the first use of the program, and the help opens.
    if (ReadSetting(QStringLiteral("FIRSTUSAGE")).isEmpty())
        ShowHelp(QStringLiteral("QmHelp.html"), kHelpContext, 0);
    m_session.DecrementBusy(true);
}

// Photos named on the command line make the first puzzle, at the current
// level, cropped to their largest centred frame; the quilt back of the
// random puzzles is the back when only one photo is named.
bool FrmPuzzle::StartPhotosOfCommandLine()
{
    if (m_photos.isEmpty())
        return false;
    OwnPuzzleChoice choice;
    // With no number of pieces given, 0 is passed on.
    choice.pieces = m_env.photoPieces.value_or(0);
    choice.size = m_env.photoSize.value_or(PuzzleSize::Standard);
    choice.front.kind = PhotoSide::Kind::File;
    choice.front.file = m_photos.first();
    // The second photo becomes the back; further ones are not used.
    if (m_photos.size() > 1) {
        choice.back.kind = PhotoSide::Kind::File;
        choice.back.file = m_photos[1];
    } else {
        choice.back.kind = PhotoSide::Kind::Bundled;
        choice.back.album = PuzzleAlbum(Module().HighColour);
        choice.back.picture = Module().RandomPictureCount;
    }
    // An empty text means that the puzzle was started.
    const QString error = StartOwnPuzzle(m_session, choice);
    if (error.isEmpty())
        return true;
    MessageRequest request;
    request.text = error.toStdString();
    request.caption = kAppTitle;
    request.icon = MessageIcon::Warning;
    ShowMessageBox(request);
    return false;
}

// --- Keys -------------------------------------------------------------------------------------

void FrmPuzzle::keyPressEvent(QKeyEvent* event)
{
    // The Pause key does the same as the menu item. In the demonstration it is left to the base
    // class.
    if (event->key() == Qt::Key_Pause && !Module().DemoMode) {
        Guard("Form_KeyDown", [this] { mnuPuzzleItem_Click(kPauseResume); });
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// --- Settings ----------------------------------------------------------------------------------

void FrmPuzzle::ApplySettings(const WindowSettings& settings)
{
    m_mnuoptionsitem[kSounds]->setChecked(settings.Sound);
    m_session.QvrPuzle1().SetSoundOn(settings.Sound ? 1 : 0);
    m_mnuoptionsitem[kZoomBoxTop]->setChecked(settings.BoxTopZoom);
    m_session.SetBoxTopShown(settings.BoxTop);
    m_mnuoptionsitem[kShowTimer]->setChecked(settings.Timer);
    m_labTime->setVisible(settings.Timer);
    m_session.TotalPieces = settings.TotalPieces;
    m_session.SecondsUsed = settings.TimeUsed;
}

WindowSettings FrmPuzzle::CurrentSettings() const
{
    WindowSettings settings;
    // The ticks in the menus are themselves the record of these choices; no separate copy is kept
    // here.
    settings.Sound = m_mnuoptionsitem[kSounds]->isChecked();
    // During the demonstration the player's own box top and time are kept.
    settings.BoxTop = m_session.BoxTopToKeep();
    settings.BoxTopZoom = m_mnuoptionsitem[kZoomBoxTop]->isChecked();
    settings.Timer = m_mnuoptionsitem[kShowTimer]->isChecked();
    settings.TotalPieces = m_session.TotalPieces;
    settings.TimeUsed = m_session.SecondsToKeep();
    return settings;
}

// --- Exit ----------------------------------------------------------------------------------------

void FrmPuzzle::closeEvent(QCloseEvent* event)
{
    // Starts as true, so that an error in QueryUnload which the player ignores still lets the
    // window close. Only a clear refusal keeps it open.
    bool mayClose = true;
    Guard("Form_QueryUnload", [&] { mayClose = QueryUnload(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    // From here on closing is certain: the timers stop before the other windows are closed, so no
    // tick runs in between.
    m_closing = true;
    m_tmrClock->stop();
    m_timer1->stop();
    m_env.windows->CloseAll();
    event->accept();
}

// Saves the puzzle and the settings and shuts the puzzle control down; false means that the window
// has to stay open. Nothing is shut down before the save has been tried.
bool FrmPuzzle::QueryUnload()
{
    m_labMessage->setText(QStringLiteral("Leaving Quiltmark..."));
    // The save keeps the event loop busy, so a text that is merely set would not be drawn until it
    // was over; repaint draws it at once.
    m_labMessage->repaint();
    const PuzzleSession::ExitSave save = m_session.SaveForExit();
    // A deferred save leaves before the Help menu and the puzzle control are touched, so play can
    // go on.
    if (save == PuzzleSession::ExitSave::Deferred)
        return false;
    m_mnuHelp->menuAction()->setEnabled(false);
    repaint();
    m_session.QvrPuzle1().ShutDown();
    m_session.QvrPuzle1().RefreshWindow();
    const bool settingsSaved = SaveParameters(*this);
    // Reported only after both saves were tried, so one box can name both failures and a failed
    // puzzle save does not keep the settings from being saved.
    ReportExitSaveFailure(save == PuzzleSession::ExitSave::Saved, settingsSaved);
    for (const char* file : { "QmHelp.html", "JHistory.html" })
        m_help->Command(m_programPath + QLatin1String(file), kHelpQuit, 0);
    // Waits for the sound to end, since the program may be gone right after this.
    PlayWave(QStringLiteral("Stop.wav"), WaveMode::Wait);
    hide();
    return true;
}

void FrmPuzzle::ReportExitSaveFailure(bool puzzleSaved, bool settingsSaved)
{
    if (puzzleSaved && settingsSaved)
        return;
    QString text;
    if (!puzzleSaved)
        text += QStringLiteral("The puzzle could not be saved to:\n") + m_session.SaveFilePath()
            + QStringLiteral("\nThe puzzle saved before is kept.\n");
    if (!settingsSaved)
        text += QStringLiteral("The settings could not be saved; those saved before are kept.\n");
    MessageRequest request;
    request.text = text.toStdString();
    request.caption = kAppTitle;
    request.icon = MessageIcon::Warning;
    ShowMessageBox(request);
}

// Runs outside Guard, so the player is not offered Retry or Ignore. The program's end does not
// pass through closeEvent, so the save at exit is not made.
void FrmPuzzle::Super1_PermReadError(const QString&)
{
    // The picture library cannot be read any more: nothing can go on.
    EndProgram();
}

} // namespace qm::game
