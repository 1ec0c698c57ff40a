#include "game/FrmPuzzle.h"

#include "game/BoxTopPanel.h"
#include "game/ErrorGuard.h"
#include "game/HelpWindow.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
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
constexpr int kStatusBarHeight = 22;
constexpr int kHolderFrame = 2;

QSize ScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

QString WithSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

FrmPuzzle::FrmPuzzle(GameEnvironment environment, QWidget* parent)
    : QMainWindow(parent), m_env(std::move(environment))
{
    setObjectName(QStringLiteral("frmPuzzle"));
    setWindowTitle(QString::fromLatin1(kAppTitle));
    setWindowIcon(QIcon(QStringLiteral(":/qmphoto/icon.png")));
    setMinimumSize(300, 150);
    if (!m_env.windows)
        m_env.windows = MakeBasicPuzzleWindows();
    CreateControls();
    CreateMenus();
    // Until the first puzzle closes it, the splash (topmost) would cover any
    // message box: a missing library, an error report.
    SetBeforeMessageBox([this] { CloseSplash(); });
}

FrmPuzzle::~FrmPuzzle()
{
    SetBeforeMessageBox({});
    Module().SoundsItem = nullptr;
    // The puzzle control's window goes before the control it shows.
    delete m_puzzleWindow;
}

void FrmPuzzle::Guard(const char* subName, const std::function<void()>& body)
{
    RunGuarded(QLatin1String(subName), QLatin1String(kModuleName), body);
}

// --- Controls and menus ---------------------------------------------------------

void FrmPuzzle::CreateControls()
{
    m_client = new QWidget(this);
    m_client->setObjectName(QStringLiteral("client"));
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
    m_picQXWStopSolving->resize(m_cmdQXWStopSolving->width() + 8, m_cmdQXWStopSolving->height() + 8);
    m_picQXWStopSolving->hide();
    connect(m_cmdQXWStopSolving, &QPushButton::clicked, this,
            [this] { Guard("cmdQXWStopSolving_Click", [this] { cmdQXWStopSolving_Click(); }); });

    m_picBoxTop = new BoxTopPanel(m_client);
    m_picBoxTop->resize(160, 120);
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
    connect(m_cmdResume, &QPushButton::clicked, this, [this] { Guard("cmdResume_Click", [this] { cmdResume_Click(); }); });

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

    m_tmrClock = new QTimer(this);
    m_tmrClock->setInterval(100);
    connect(m_tmrClock, &QTimer::timeout, this, [this] { Guard("tmrClock_Timer", [this] { tmrClock_Timer(); }); });
    m_timer1 = new QTimer(this);
    m_timer1->setInterval(750);
    connect(m_timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    m_help = new HelpWindow(this);
    CreatePuzzleControls();
}

void FrmPuzzle::CreatePuzzleControls()
{
    if (m_env.createControl) {
        m_puzzleObject = m_env.createControl(QStringLiteral("HGPUZZL.QvrPuzleCtrl.1"));
        m_albumObject = m_env.createControl(QStringLiteral("HGPUZZL.SuperCtrl.1"));
    }
    m_puzzle = ControlRef(m_puzzleObject.get());
    m_album = ControlRef(m_albumObject.get());
    if (m_puzzleObject && m_env.createControlWindow)
        m_puzzleWindow = m_env.createControlWindow(*m_puzzleObject, m_holdClient);
    if (!m_puzzleWindow)
        m_puzzleWindow = new QWidget(m_holdClient);
    m_puzzleWindow->setObjectName(QStringLiteral("QvrPuzle1"));
    m_puzzle.OnEvent("LookingAtCompletedSide(bool)", this, "QvrPuzle1_LookingAtCompletedSide(bool)");
    m_puzzle.OnEvent("CutAnotherPiece(double)", this, "QvrPuzle1_CutAnotherPiece(double)");
    m_puzzle.OnEvent("DisplayChanged(int,int)", this, "QvrPuzle1_DisplayChanged(int,int)");
    m_album.OnEvent("PermReadError(QString)", this, "Super1_PermReadError(QString)");
}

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
        if (action->isCheckable())
            action->setChecked(!action->isChecked());
        onClick();
    });
    return action;
}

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
    for (int i = 0; i < 12; ++i)
        m_mnuPuzzleItem[i] = AddItem(m_mnuPuzzle, QString::fromLatin1(puzzleItems[i].caption), puzzleItems[i].shortcut,
                                     [this, i] { Guard("mnuPuzzleItem_Click", [&] { mnuPuzzleItem_Click(i); }); });
    for (int disabled : { 1, 2, 9 })
        m_mnuPuzzleItem[disabled]->setEnabled(false);
    m_mnuPuzzleItem[10]->setCheckable(true);
    const QString tip = QStringLiteral("Select New Puzzle Picture and Skill Level");
    m_mnuPuzzleItem[0]->setToolTip(tip);
    m_mnuPuzzleItem[0]->setStatusTip(tip);
    m_mnuPuzzle->setToolTipsVisible(true);

    m_mnuHints = menuBar()->addMenu(QStringLiteral("H&ints"));
    m_mnuHintsItem[0] = AddItem(m_mnuHints, QStringLiteral("Place &One Piece"), QKeySequence(Qt::Key_F2),
                                [this] { Guard("mnuHintsItem_Click", [this] { mnuHintsItem_Click(0); }); });
    m_mnuHintsItem[1] = AddItem(m_mnuHints, QStringLiteral("&Solve Puzzle"), QKeySequence(Qt::Key_F4),
                                [this] { Guard("mnuHintsItem_Click", [this] { mnuHintsItem_Click(1); }); });
    m_mnuHintsItem[1]->setCheckable(true);
    m_mnuHints->addSeparator()->setObjectName(QStringLiteral("mnuHintsDiv1"));
    m_mnuHintsAllFaceUp = AddItem(m_mnuHints, QStringLiteral("Show &All Pieces Face Up"), QKeySequence(Qt::Key_F7),
                                  [this] { Guard("mnuHintsAllFaceUp_Click", [this] { mnuHintsAllFaceUp_Click(); }); });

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
        m_mnuoptionsitem[i] = AddItem(m_mnuoptions, QString::fromLatin1(optionItems[i].caption), optionItems[i].shortcut,
                                      [this, i] { Guard("mnuoptionsitem_Click", [&] { mnuoptionsitem_Click(i); }); });
    for (int checkable : { 0, 3, 4, 8 })
        m_mnuoptionsitem[checkable]->setCheckable(true);
    m_mnuoptionsitem[1]->setEnabled(false);
    m_mnuoptionsitem[3]->setChecked(true);
    m_mnuoptionsitem[4]->setChecked(true);
    Module().SoundsItem = m_mnuoptionsitem[0];

    m_mnuHelp = menuBar()->addMenu(QStringLiteral("&Help"));
    const char* helpCaptions[4] = { "Help &Topics", "&History of Jigsaw", "-", "&About" };
    for (int i = 0; i < 4; ++i)
        m_mnuHelpItem[i] = AddItem(m_mnuHelp, QString::fromLatin1(helpCaptions[i]),
                                   i == 0 ? QKeySequence(Qt::Key_F1) : QKeySequence(),
                                   [this, i] { Guard("mnuHelpItem_Click", [&] { mnuHelpItem_Click(i); }); });
}

// --- Load ---------------------------------------------------------------------------

void FrmPuzzle::ParseCommand(const QString& commandLine)
{
    const QStringList words = commandLine.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString word = words[i].trimmed();
        const QString upper = word.toUpper();
        if (upper == QLatin1String("MEDIAPATH")) {
            // Folder names keep their case: this file system tells them apart.
            if (i + 1 < words.size())
                m_mediaPath = words[++i].trimmed();
        } else if (upper.startsWith(QLatin1Char('/'))) {
            bool ok = false;
            const uint32_t handle = upper.mid(1).toUInt(&ok, 16);
            Module().SplashWindow = ok ? handle : 0;
        }
    }
}

bool FrmPuzzle::FindLibrary()
{
    const QString folder = m_mediaPath.isEmpty() ? m_programPath : WithSlash(m_mediaPath);
    QDir dir(folder);
    const QStringList found = dir.entryList({ QStringLiteral("*.MCO") }, QDir::Files | QDir::Readable, QDir::Name);
    if (found.isEmpty()) {
        const QString where = m_mediaPath.isEmpty() ? m_programPath
                                                    : QStringLiteral("Command line setting: MediaPath ") + m_mediaPath;
        MessageRequest request;
        request.text = (SupportLines() + QStringLiteral("\nImage File not found in:\n") + where).toStdString();
        request.caption = kAppTitle;
        request.icon = MessageIcon::Warning;
        ShowMessageBox(request);
        return false;
    }
    const QString name = found.first();
    Module().SaveFileName = name.left(name.size() - 4) + QStringLiteral(".SAV");
    Module().LibraryFile = folder + name;
    return true;
}

void FrmPuzzle::ReadLibraryAlbums()
{
    m_album.Set("sMcoName", Module().LibraryFile);
    m_puzzle.Set("lSuperHandle", m_album.Long("lSuperHandle"));
    m_puzzle.Set("lMcoHandle", m_album.Long("lMcoHandle"));
    m_puzzle.Set("lPaletteHandle", m_album.Long("lPaletteHandle"));
    m_album.Set("lAlbumIndex", 0);
    Module().SettingsSection = m_album.String("sAlbumDescription").trimmed();
    m_album.Set("lAlbumIndex", 2);
    Module().RandomPictureCount = static_cast<int16_t>(m_album.Long("lNumberOfPictures") - 1 - 8);
}

bool FrmPuzzle::Load()
{
    bool loaded = false;
    Guard("Form_Load", [&] {
        m_firstPuzzle = true;
        m_busyCount = 1;
        RandomizeFromTimer();
        m_programPath = WithSlash(QDir::cleanPath(m_env.programPath));
        ParseCommand(m_env.commandLine);
        Module().WindowsFolder = sGetWindowsDirectory();
        Module().TempFolder = sGetTempDirectory();
        Module().WavesFolder = (m_mediaPath.isEmpty() ? m_programPath : WithSlash(m_mediaPath)) + QStringLiteral("WAVES/");
        if (!FindLibrary())
            return;
        ReadLibraryAlbums();
        GetSettings(*this);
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

QString FrmPuzzle::SaveFilePath() const
{
    // The save file lives in the player's own data folder: the program's
    // folder may be read-only.
    const QString folder = m_env.saveFolder;
    QDir().mkpath(folder);
    return WithSlash(folder) + Module().SaveFileName;
}

// --- First activation -------------------------------------------------------------------

void FrmPuzzle::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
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
    QTimer::singleShot(0, this, [this] { Activate(); });
}

void FrmPuzzle::Activate()
{
    if (m_activated)
        return;
    m_activated = true;
    m_tmrClock->start();
    m_timer1->start();
    Guard("Form_Activate", [this] { FirstActivation(); });
}

void FrmPuzzle::FirstActivation()
{
    CheckStatus(m_album.Long("lGetBitmapType"));
    ScreenColorChange = 0;
    m_puzzle.Set("lShutDown", 1);
    m_puzzle.Set("lRefreshWindow", 1);
    TimerMode(0);
    if (!LoadPuzzle(SaveFilePath())) {
        TimerMode(4);
    } else {
        AfterRestore();
    }
    if (m_env.firstPuzzleShown)
        m_env.firstPuzzleShown(*this);
    if (ReadSetting(QStringLiteral("FIRSTUSAGE")).isEmpty())
        ShowHelp(QStringLiteral("QmHelp.html"), kHelpContext, 0);
    DecrementBusy(true);
}

// --- Layout and display changes -------------------------------------------------------------

void FrmPuzzle::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_activated || m_laidOut)
        Guard("Form_Resize", [this] { ResizeLayout(); });
}

void FrmPuzzle::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && m_laidOut)
        Guard("Form_Resize", [this] { ResizeLayout(); });
}

void FrmPuzzle::ResizeLayout()
{
    m_picStatusBar->hide();
    if (isMinimized()) {
        if (!m_cmdResume->isVisible() && m_activated) {
            cmdResume_Click();
            m_pausedByMinimize = true;
        }
        return;
    }
    if (m_pausedByMinimize) {
        m_pausedByMinimize = false;
        if (m_cmdResume->isVisible())
            cmdResume_Click();
    }

    // Until the first puzzle is on the table every layout is a first one:
    // the window takes its shown (maximised) size only after the load, and
    // the first puzzle is cut for the table that fills it.
    bool fitAnew = !m_laidOut || m_firstPuzzle;
    const QSize screen = ScreenSize();
    if (screen != m_screenSize) {
        m_screenChanged = true;
        if (!isMaximized()) {
            showMaximized();
            return;
        }
        fitAnew = true;
    }
    if (isMaximized() && m_outerSizeBeforeFirstPuzzle.isValid() && frameGeometry().size() != m_outerSizeBeforeFirstPuzzle
        && !m_firstPuzzle) {
        m_outerSizeBeforeFirstPuzzle = QSize();
        m_screenChanged = true;
        fitAnew = true;
    }
    if (fitAnew)
        m_screenSize = screen;

    const int clientW = m_client->width();
    const int clientH = m_client->height();
    const int tableAreaH = clientH - kStatusBarHeight;
    QSize hold(clientW - 4, tableAreaH - 4);
    if (!fitAnew)
        hold = QSize(std::min(SaveTableX + 4, clientW - 4), std::min(SaveTableY + 4, tableAreaH - 4));
    m_picHoldPuzzle->setGeometry(2, 2, std::max(hold.width(), 2 * kHolderFrame + 1),
                                 std::max(hold.height(), 2 * kHolderFrame + 1));
    m_holdClient->setGeometry(m_picHoldPuzzle->contentsRect());
    m_puzzleWindow->setGeometry(0, 0, m_picHoldPuzzle->width() - 3, m_picHoldPuzzle->height() - 3);
    m_laidOut = true;
    PositionBoxTop();

    if (isMaximized() || fitAnew) {
        SaveTableX = std::max(700, clientW - 8);
        SaveTableY = std::max(500, tableAreaH - 8);
    }

    m_picQXWStopSolving->move(m_puzzleWindow->mapTo(m_client, QPoint(0, 0)));
    m_picQXWStopSolving->raise();
    m_picStatusBar->setGeometry(0, clientH - kStatusBarHeight, clientW, kStatusBarHeight);
    m_cmdResume->setGeometry(m_picHoldPuzzle->geometry());
    m_cmdResume->raise();
    m_picStatusBar->show();
    FitStatusBar();

    bool colourChanged = false;
    if (m_album && m_album.Object()) {
        colourChanged = CheckStatus(m_album.Long("lGetBitmapType"));
        if (colourChanged)
            ScreenColorChange = 1;
    }
    if (m_screenChanged || colourChanged || ScreenColorChange != 0) {
        CheckPuzzleSize();
        m_screenChanged = false;
    }
}

void FrmPuzzle::FitStatusBar()
{
    const int w = m_picStatusBar->width();
    const int h = m_picStatusBar->height() - 1;
    const int timeW = m_labTime->sizeHint().width();
    const int timeX = !m_labTime->isHidden() ? w - 4 - timeW : w + 10;
    m_labTime->setGeometry(timeX, 0, timeW, h);
    const int levelW = m_labLevel->sizeHint().width();
    const int levelX = std::min(timeX, w) - 4 - levelW;
    m_labLevel->setGeometry(levelX, 0, levelW, h);
    m_labMessage->setGeometry(4, 0, std::max(0, levelX - 8 - 4), h);
}

bool FrmPuzzle::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        if (!m_activated)
            QTimer::singleShot(0, this, [this] { Activate(); });
    }
    if (watched == m_client && event->type() == QEvent::Paint)
        QTimer::singleShot(0, this, [this] { Guard("Form_Paint", [this] { PaintCheck(); }); });
    if (watched == m_picStatusBar && event->type() == QEvent::Resize)
        FitStatusBar();
    return QMainWindow::eventFilter(watched, event);
}

void FrmPuzzle::QvrPuzle1_DisplayChanged(int, int)
{
    // A change of the screen's size or depth repaints every window, and the
    // main window's paint is where the game notices it. The check runs after
    // the control's own handling (it may report from inside its paint).
    QTimer::singleShot(0, this, [this] { Guard("QvrPuzle1_DisplayChanged", [this] { PaintCheck(); }); });
}

void FrmPuzzle::PaintCheck()
{
    if (!m_laidOut || m_closing)
        return;
    if (m_firstPuzzle)
        m_outerSizeBeforeFirstPuzzle = frameGeometry().size();
    if (ScreenSize() == m_screenSize) {
        if (m_album.Object() && CheckStatus(m_album.Long("lGetBitmapType"))) {
            ScreenColorChange = 1;
            m_screenChanged = true;
            ResizeLayout();
        } else {
            m_screenChanged = false;
        }
    } else {
        m_screenChanged = true;
        showMaximized();
    }
}

void FrmPuzzle::CheckPuzzleSize()
{
    if (m_firstPuzzle) {
        ScreenColorChange = 0;
        return;
    }
    const bool tooSmall = m_puzzle.Long("lTableX") < SaveTableX || m_puzzle.Long("lTableY") < SaveTableY;
    if (!tooSmall && ScreenColorChange == 0)
        return;
    GrowTable();
    SetTableColours(Five55toRGB(m_puzzle.Long("lTableColor")));
    if (ScreenColorChange != 0) {
        // The pictures move to the album pair's other half: even for high colour.
        for (const char* album : { "lFrontAlbumIndex", "lBackAlbumIndex" }) {
            const int32_t index = m_puzzle.Long(album);
            if (Module().HighColour && index % 2 != 0)
                m_puzzle.Set(album, index - 1);
            else if (!Module().HighColour && index % 2 == 0)
                m_puzzle.Set(album, index + 1);
        }
    }
    ScreenColorChange = 0;
    // The demonstration's puzzle never takes the place of the player's.
    const QString file = Module().DemoMode ? Module().TempFolder + QStringLiteral("QmDemo.SAV") : SaveFilePath();
    m_puzzle.Set("sSaveFileName", file);
    m_puzzle.Set("sRestoreFileName", file);
    if (m_puzzle.Long("lRestoreRc") != 0) {
        MessageRequest request;
        request.text = "Error Occurred During Screen Settings Change.  Starting New Puzzle";
        request.caption = kAppTitle;
        ShowMessageBox(request);
        TimerMode(4);
    } else {
        TimerMode(5);
    }
}

void FrmPuzzle::SetBackColour(QWidget* widget, int32_t rgb)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
    widget->setPalette(palette);
}

void FrmPuzzle::SetTableColours(int32_t colour)
{
    for (QWidget* widget : { m_picQXWStopSolving, static_cast<QWidget*>(m_picHoldPuzzle), static_cast<QWidget*>(m_picBoxTop) })
        SetBackColour(widget, colour);
}

// --- Keys -------------------------------------------------------------------------------------

void FrmPuzzle::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Pause && !Module().DemoMode) {
        Guard("Form_KeyDown", [this] { mnuPuzzleItem_Click(5); });
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// --- Settings ----------------------------------------------------------------------------------

void FrmPuzzle::ApplySettings(const WindowSettings& settings)
{
    m_mnuoptionsitem[0]->setChecked(settings.Sound);
    m_puzzle.Set("lSoundOn", settings.Sound ? 1 : 0);
    m_mnuoptionsitem[8]->setChecked(settings.BoxTopZoom);
    m_mnuoptionsitem[3]->setChecked(settings.BoxTop);
    m_mnuoptionsitem[4]->setChecked(settings.Timer);
    m_labTime->setVisible(settings.Timer);
    TotalPieces = settings.TotalPieces;
    SecondsUsed = settings.TimeUsed;
}

WindowSettings FrmPuzzle::CurrentSettings() const
{
    WindowSettings settings;
    settings.Sound = m_mnuoptionsitem[0]->isChecked();
    // During the demonstration the player's own box top and time are kept.
    settings.BoxTop = Module().DemoMode ? m_boxTopWasShown : m_mnuoptionsitem[3]->isChecked();
    settings.BoxTopZoom = m_mnuoptionsitem[8]->isChecked();
    settings.Timer = m_mnuoptionsitem[4]->isChecked();
    settings.TotalPieces = TotalPieces;
    settings.TimeUsed = Module().DemoMode ? m_savedSecondsBeforeDemo : CurrentSeconds;
    return settings;
}

// --- Exit ----------------------------------------------------------------------------------------

void FrmPuzzle::closeEvent(QCloseEvent* event)
{
    bool mayClose = true;
    Guard("Form_QueryUnload", [&] { mayClose = QueryUnload(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    m_closing = true;
    m_tmrClock->stop();
    m_timer1->stop();
    unloadallformsButMe();
    event->accept();
}

bool FrmPuzzle::QueryUnload()
{
    m_labMessage->setText(QStringLiteral("Leaving Quiltmark..."));
    m_labMessage->repaint();
    if (m_busyCount != 0) {
        m_exitPending = true;
        return false;
    }
    TimerMode(0);
    const bool puzzleSaved = Module().DemoMode || SavePuzzleForExit();
    DisableItems();
    m_mnuHelp->menuAction()->setEnabled(false);
    repaint();
    m_puzzle.Set("lShutDown", 1);
    m_puzzle.Set("lRefreshWindow", 1);
    const bool settingsSaved = SaveParameters(*this);
    ReportExitSaveFailure(puzzleSaved, settingsSaved);
    for (const char* file : { "QmHelp.html", "JHistory.html" })
        m_help->Command(m_programPath + QLatin1String(file), kHelpQuit, 0);
    PlayWave(QStringLiteral("Stop.wav"), WaveMode::Wait);
    hide();
    return true;
}

bool FrmPuzzle::SavePuzzleForExit()
{
    m_puzzle.Set("sSaveFileName", SaveFilePath());
    // 1: not opened, 2: not written; the file saved before stays either way.
    return m_puzzle.Long("lSaveRc") <= 0;
}

void FrmPuzzle::ReportExitSaveFailure(bool puzzleSaved, bool settingsSaved)
{
    if (puzzleSaved && settingsSaved)
        return;
    QString text;
    if (!puzzleSaved)
        text += QStringLiteral("The puzzle could not be saved to:\n") + SaveFilePath()
            + QStringLiteral("\nThe puzzle saved before is kept.\n");
    if (!settingsSaved)
        text += QStringLiteral("The settings could not be saved; those saved before are kept.\n");
    MessageRequest request;
    request.text = text.toStdString();
    request.caption = kAppTitle;
    request.icon = MessageIcon::Warning;
    ShowMessageBox(request);
}

void FrmPuzzle::ExitAndClose()
{
    TimerMode(0);
    unloadallformsButMe();
    close();
}

void FrmPuzzle::Super1_PermReadError(QString)
{
    // The picture library cannot be read any more: nothing can go on.
    EndProgram();
}

} // namespace qm::game
