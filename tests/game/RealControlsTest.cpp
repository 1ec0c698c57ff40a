// The main window with the real controls of the control module on a small
// picture library made here: the first puzzle with and without a save file,
// random puzzles and replays cut by the real cutter, automatic solving to the
// end with the congratulations' statistics, the demonstration around the
// player's own puzzle, an exit asked for while a puzzle is being cut, the
// progress in the status bar and the zoom of the table window.
// What the stand-in tests cannot show: the real control's events arriving in
// the middle of its work, its counters, its save file, its table window.
#include "RecordingWindows.h"

#include "QtPaletteCheck.h"
#include "QtTestApp.h"
#include "fixtures/PuzzlePictures.h"
#include "game/BoxTopPanel.h"
#include "game/BundledPictures.h"
#include "game/ErrorGuard.h"
#include "game/ExitSignals.h"
#include "game/Folders.h"
#include "game/FrmPuzzle.h"
#include "game/OwnPuzzles.h"
#include "game/frmNewPhotos.h"
#include "game/session/OwnPuzzleRules.h"
#include "module/ControlModule.h"
#include "module/OwnLibrary.h"
#include "platform/HandleTable.h"
#include "platform/MessageBox.h"
#include "platform/Palette.h"
#include "render/McoWriter.h"
#include "render/Render.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <random>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace qm::game {
namespace {

using qm::test::Picture15;

// Hears one event of a control by its signature, as a container does: the
// game reaches the controls through the module, not through their classes.
class EventProbe : public QObject {
    Q_OBJECT
public:
    std::function<void(double)> heard;
public slots:
    void Hear(double value) { heard(value); }
};

constexpr int kPictureWidth = 160;
constexpr int kPictureHeight = 120;
// Columns and rows of the die of each level: small puzzles that solve in a
// few ticks.
constexpr int kDieGrid[5][2] = { { 2, 2 }, { 3, 2 }, { 3, 3 }, { 4, 3 }, { 4, 4 } };

mco::PictureSource Source(std::string name, const Picture15& picture)
{
    return { std::move(name), picture.width, picture.height, picture.pixels };
}

// A picture description as the game reads it: fields separated by "`~",
// the title in the first two, the note in the fifth.
std::string Description(int picture)
{
    return "Title " + std::to_string(picture) + "`~Sub " + std::to_string(picture) + "`~`~`~Note "
        + std::to_string(picture);
}

// The albums the game uses by number: 0 names the settings section, album 2
// holds 11 pictures (two for random puzzles), 4/5 the small box tops with
// the descriptions, 6/7 the puzzle pictures, 16/17 the demonstration's
// tables and 20 to 24 one die for each level.
std::vector<mco::AlbumSource> GameAlbums()
{
    std::vector<mco::AlbumSource> albums(25);
    for (size_t a = 0; a < albums.size(); ++a)
        albums[a].name = "album " + std::to_string(a);
    albums[0].name = "  Test Photos  ";
    albums[0].pictures.push_back(Source("settings", qm::test::Plain(8, 8, 0)));
    for (int i = 0; i < 11; ++i)
        albums[2].pictures.push_back(Source("random " + std::to_string(i), qm::test::Plain(8, 8, uint16_t(i))));
    for (int album : { 4, 5 })
        for (int i = 0; i < 3; ++i)
            albums[album].pictures.push_back(Source(Description(i), qm::test::Landscape(40, 30, uint32_t(i))));
    for (int album : { 6, 7 })
        for (int i = 0; i < 3; ++i)
            albums[album].pictures.push_back(
                Source(Description(i), qm::test::Landscape(kPictureWidth, kPictureHeight, uint32_t(i))));
    for (int album : { 16, 17 })
        for (int i = 0; i < 4; ++i)
            albums[album].pictures.push_back(Source("table", qm::test::Gradient(400, 300, i)));
    for (int level = 0; level < 5; ++level)
        albums[20 + level].pictures.push_back(
            Source("die",
                   qm::test::JigsawDie(kPictureWidth, kPictureHeight, kDieGrid[level][0], kDieGrid[level][1],
                                       uint32_t(level + 1))));
    return albums;
}

class RealControlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_library = new QTemporaryDir;
        const auto built = mco::BuildLibrary(GameAlbums());
        ASSERT_TRUE(mco::WriteFile(s_library->filePath("Photos.MCO").toStdString(), built.bytes));
    }
    static void TearDownTestSuite()
    {
        delete s_library;
        s_library = nullptr;
    }

    void SetUp() override
    {
        qm::test::TestApp();
        ResetModule();
        qputenv("QUILTMARK_DISPLAY", "555");
        ASSERT_TRUE(m_data.isValid() && m_settings.isValid());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_settings.path());
        m_previousBox = SetMessageBoxHandler([this](const MessageRequest& r) {
            m_boxes.push_back(r);
            return MessageAnswer::Ignore;
        });
    }
    void TearDown() override
    {
        m_window.reset();
        SetMessageBoxHandler(m_previousBox);
        ResetModule();
        qunsetenv("QUILTMARK_DISPLAY");
    }

    GameEnvironment Environment()
    {
        GameEnvironment env;
        env.programPath = m_programFolder.isEmpty() ? s_library->path() : m_programFolder;
        env.createControl = [](const QString& progId) { return module::CreateControl(progId); };
        env.createControlWindow = [](QObject& control, QWidget* parent) {
            return module::CreateControlWindow(control, parent);
        };
        env.clockSeconds = [this] { return m_now; };
        env.saveFolder = m_saveFolder.isEmpty() ? m_data.path() : m_saveFolder;
        env.windows = m_windows;
        env.arguments = m_arguments;
        return env;
    }

    // Loads the window, shows it and runs the first activation; the timers
    // are ticked by the test.
    void Start()
    {
        m_window = std::make_unique<FrmPuzzle>(Environment());
        ASSERT_TRUE(m_window->Load());
        m_reports = std::make_unique<QSignalSpy>(Puzzle(), SIGNAL(DisplayChanged(int, int)));
        ASSERT_TRUE(m_reports->isValid());
        m_window->resize(900, 700);
        m_window->show();
        m_window->Activate();
        m_window->Timer1()->stop();
        m_window->TmrClock()->stop();
        QTest::qWait(20);
    }

    FrmPuzzle& W() { return *m_window; }
    QObject* Puzzle() { return W().Session().QvrPuzle1().Object(); }
    int Long(const char* name) { return ControlRef(Puzzle()).Long(name); }
    int Pieces() { return Long("lNumberOfPieces"); }
    int DieCells(int level) { return kDieGrid[level][0] * kDieGrid[level][1]; }
    QString SavePath() const { return m_data.filePath("Photos.SAV"); }

    struct PuzzleKey {
        int frontAlbum, front, back, dieAlbum, die, rotation;
        bool operator==(const PuzzleKey&) const = default;
    };
    PuzzleKey Key()
    {
        return { Long("lFrontAlbumIndex"), Long("lFrontPictureIndex"), Long("lBackPictureIndex"),
                 Long("lDieAlbumIndex"),   Long("lDiePictureIndex"),   Long("lDieRotate") };
    }

    // Ticks Timer1 until the puzzle is one piece; answers the ticks.
    int TickUntilSolved(int most = 60)
    {
        int ticks = 0;
        while (Pieces() > 1 && ticks < most) {
            W().Timer1_Timer();
            ++ticks;
        }
        return ticks;
    }

    static QTemporaryDir* s_library;
    QString m_programFolder; // the library's folder when not the shared one
    QStringList m_arguments; // the command line
    QString m_saveFolder;    // the player's data folder when not m_data
    QTemporaryDir m_data, m_settings;
    std::shared_ptr<RecordingWindows> m_windows = std::make_shared<RecordingWindows>();
    std::unique_ptr<FrmPuzzle> m_window;
    std::unique_ptr<QSignalSpy> m_reports;
    int64_t m_now = 5000;
    std::vector<MessageRequest> m_boxes;
    MessageBoxHandler m_previousBox;
};

QTemporaryDir* RealControlsTest::s_library = nullptr;

TEST_F(RealControlsTest, WithoutASaveFileARandomEasyPuzzleFillsTheTable)
{
    Start();
    EXPECT_EQ(Module().SettingsSection, "Test Photos");
    EXPECT_EQ(Module().RandomPictureCount, 2);
    EXPECT_TRUE(Module().HighColour);
    EXPECT_FALSE(W().Session().FirstPuzzle());
    EXPECT_EQ(Key().frontAlbum, 6);
    EXPECT_EQ(Key().front, 1);
    EXPECT_EQ(Key().back, 2);
    EXPECT_EQ(Key().dieAlbum, 20);
    EXPECT_EQ(Pieces(), DieCells(0));
    EXPECT_EQ(Long("lOriginalNumberOfPieces"), DieCells(0));
    EXPECT_EQ(W().Session().TotalPieces, DieCells(0));
    EXPECT_EQ(Long("lTableX"), W().Session().SaveTableX);
    EXPECT_EQ(Long("lTableY"), W().Session().SaveTableY);
    EXPECT_EQ(W().windowTitle(), "Quiltmark: Test Photos - Title 1 Sub 1");
    EXPECT_EQ(W().LabLevel()->text(), "Level=Easy");
    EXPECT_EQ(W().LabMessage()->text(), "Select a puzzle piece with your mouse and drag it.");
    EXPECT_TRUE(W().Session().ClockRunning());
    EXPECT_EQ(W().Session().BusyCount(), 0);
    EXPECT_TRUE(m_boxes.empty());
    // The table window shows the whole table and no more, also after the
    // window has grown: the control never reports a view larger than its
    // table (and so never skips a paint).
    W().resize(W().size() + QSize(100, 50));
    QTest::qWait(20);
    W().Session().QvrPuzle1().RefreshWindow();
    EXPECT_EQ(m_reports->count(), 0);
    EXPECT_EQ(W().PuzzleWindow()->visibleRegion().boundingRect().size(),
              QSize(W().Session().SaveTableX, W().Session().SaveTableY));
}

TEST_F(RealControlsTest, OnAnEightBitDisplayThePaletteAlbumsArePlayedToTheEnd)
{
    qputenv("QUILTMARK_DISPLAY", "8");
    Start();
    EXPECT_FALSE(Module().HighColour);
    EXPECT_EQ(RenderGetBitmapType(), RENDER_BITMAP_8);
    EXPECT_EQ(Key().frontAlbum, 7);
    EXPECT_EQ(Key().dieAlbum, 20);
    EXPECT_EQ(Pieces(), 4);
    // The table is drawn in the colours of the palette the puzzle control
    // was handed, reached as the game hands it: through its token.
    const auto* handed =
        static_cast<const Palette*>(handles::Lookup(handles::HandleKind::Palette, Long("lPaletteHandle")));
    ASSERT_NE(handed, nullptr);
    std::set<QRgb> palette;
    for (const PaletteEntry& entry : handed->entries)
        palette.insert(qRgb(entry.red, entry.green, entry.blue) & 0xFFFFFF);
    EXPECT_GT(palette.size(), 200u);
    EXPECT_EQ(qm::test::PixelsOutsideThePalette(W().PuzzleWindow()->grab().toImage(), palette), 0);

    // Solve Puzzle places a piece a tick, joining the four into one: three
    // joins, however many pieces a placed one meets.
    W().mnuHintsItem_Click(1);
    const int ticks = TickUntilSolved();
    EXPECT_LE(ticks, 4);
    EXPECT_EQ(Pieces(), 1);
    EXPECT_EQ(Long("lNumberOfComputerSnicks"), 3);
    EXPECT_TRUE(W().Session().PuzzleDone());
    ASSERT_EQ(m_windows->fanFairs.size(), 1u);
    EXPECT_EQ(m_windows->fanFairs[0].statistics,
              QString("You have solved Title 1 Sub 1!\n\nYou connected 0 out of 4 pieces with %1 hints in 00:00:00.")
                  .arg(ticks));
    QTest::qWait(20);
    EXPECT_EQ(qm::test::PixelsOutsideThePalette(W().PuzzleWindow()->grab().toImage(), palette), 0);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(RealControlsTest, AReadErrorOfThePictureLibraryEndsTheProgramBeforeAnythingElse)
{
    // A library of its own, cut short while the game has it open.
    QTemporaryDir program;
    ASSERT_TRUE(QFile::copy(s_library->filePath("Photos.MCO"), program.filePath("Photos.MCO")));
    m_programFolder = program.path();
    Start();
    ASSERT_EQ(Pieces(), DieCells(0));
    ASSERT_TRUE(QFile::resize(program.filePath("Photos.MCO"), 64));

    std::vector<size_t> boxesAtEnd; // the message boxes shown before each end
    const ProgramEnd previousEnd = SetProgramEnd([&] { boxesAtEnd.push_back(m_boxes.size()); });
    W().PuzzleItem(3)->trigger(); // a new random puzzle reads its pictures
    SetProgramEnd(previousEnd);
    ASSERT_FALSE(boxesAtEnd.empty());
    EXPECT_EQ(boxesAtEnd[0], 0u);
}

TEST_F(RealControlsTest, ExitSavesThePuzzleAndTheNextStartTakesItOver)
{
    Start();
    const PuzzleKey key = Key();
    W().mnuHintsItem_Click(0); // one piece carried home
    ASSERT_EQ(Long("lNumberOfComputerAssists"), 1);
    m_now += 65;
    W().Session().TimerMode(kRunClock);
    W().tmrClock_Timer();
    m_now += 65;
    W().tmrClock_Timer();
    ASSERT_EQ(W().Session().CurrentSeconds, 65);
    W().mnuPuzzleItem_Click(11); // Exit and Save
    EXPECT_FALSE(W().isVisible());
    ASSERT_TRUE(QFile::exists(SavePath()));
    m_window.reset();
    ResetModule();

    Start();
    EXPECT_EQ(Key(), key);
    EXPECT_EQ(Long("lNumberOfComputerAssists"), 1);
    EXPECT_EQ(Pieces(), DieCells(0));
    EXPECT_EQ(W().Session().CurrentSeconds, 65);
    EXPECT_EQ(W().LabTime()->text(), "00:01:05");
    EXPECT_EQ(W().LabLevel()->text(), "Level=Easy");
    EXPECT_EQ(W().windowTitle(), "Quiltmark: Test Photos - Title 1 Sub 1");
    EXPECT_TRUE(W().Session().ClockRunning());
    EXPECT_FALSE(W().Session().PuzzleDone());
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(RealControlsTest, ReplayCutsTheSameDieTheSameWayAgain)
{
    Start();
    W().mnuHintsItem_Click(0);
    W().mnuHintsItem_Click(0);
    const PuzzleKey key = Key();
    ASSERT_EQ(Long("lNumberOfComputerAssists"), 2);

    W().mnuPuzzleItem_Click(4);
    EXPECT_EQ(Key(), key);
    EXPECT_EQ(Pieces(), DieCells(0));
    EXPECT_EQ(Long("lNumberOfComputerAssists"), 0);
    EXPECT_EQ(W().Session().CurrentSeconds, 0);
    EXPECT_FALSE(W().Session().PuzzleDone());
    // Not the first puzzle: the busy window ran during the cut, one frame
    // for each progress report, and is gone.
    EXPECT_EQ(m_windows->busyStarts, 1);
    EXPECT_GE(m_windows->busySteps, DieCells(0));
    EXPECT_FALSE(m_windows->busy);
    EXPECT_EQ(W().Session().BusyCount(), 0);
}

TEST_F(RealControlsTest, SolvePuzzlePlacesOnePiecePerTickToTheEndAndSwitchesItselfOff)
{
    Start();
    W().mnuHintsItem_Click(1);
    ASSERT_TRUE(W().HintsItem(1)->isChecked());
    EXPECT_FALSE(W().PicQXWStopSolving()->isHidden());
    EXPECT_FALSE(W().HintsAllFaceUp()->isEnabled());

    int ticks = 0;
    while (Pieces() > 1 && ticks < 30) {
        const int assists = Long("lNumberOfComputerAssists");
        W().Timer1_Timer();
        ++ticks;
        ASSERT_EQ(Long("lNumberOfComputerAssists"), assists + 1) << "tick " << ticks;
    }
    ASSERT_EQ(Pieces(), 1);
    EXPECT_LE(ticks, DieCells(0));

    EXPECT_FALSE(W().HintsItem(1)->isChecked());
    EXPECT_TRUE(W().PicQXWStopSolving()->isHidden());
    EXPECT_FALSE(W().HintsItem(0)->isEnabled());
    EXPECT_FALSE(W().HintsItem(1)->isEnabled());
    EXPECT_TRUE(W().Session().PuzzleDone());
    EXPECT_FALSE(W().Session().ClockRunning());
    ASSERT_EQ(m_windows->fanFairs.size(), 1u);
    EXPECT_EQ(m_windows->fanFairs[0].statistics,
              QString("You have solved Title 1 Sub 1!\n\nYou connected 0 out of %1 pieces with %2 hints in 00:00:00.")
                  .arg(DieCells(0))
                  .arg(ticks));
    EXPECT_EQ(m_windows->fanFairs[0].description, "Note 1");

    // Later ticks leave the finished puzzle alone.
    W().Timer1_Timer();
    W().Timer1_Timer();
    EXPECT_EQ(Long("lNumberOfComputerAssists"), ticks);
    EXPECT_EQ(m_windows->fanFairs.size(), 1u);
    EXPECT_EQ(W().LabMessage()->text(), "Choose item from the Puzzle menu to play a puzzle or Exit.");
}

TEST_F(RealControlsTest, TheDemonstrationPlaysOnAndGivesThePlayerTheirPuzzleBack)
{
    Start();
    W().mnuHintsItem_Click(0);
    m_now += 30;
    W().Session().TimerMode(kRunClock);
    W().tmrClock_Timer();
    m_now += 30;
    W().tmrClock_Timer();
    const PuzzleKey player = Key();
    const int seconds = W().Session().CurrentSeconds;
    ASSERT_EQ(seconds, 30);

    W().mnuPuzzleItem_Click(10);
    ASSERT_TRUE(Module().DemoMode);
    EXPECT_EQ(Long("lTableAlbumIndex"), 16);
    EXPECT_EQ(Long("lNumberOfComputerAssists"), 0);
    EXPECT_EQ(Pieces(), Long("lOriginalNumberOfPieces"));
    const int demoLevel = Long("lDieAlbumIndex") - 20;
    ASSERT_GE(demoLevel, 0);
    ASSERT_LE(demoLevel, 4);
    EXPECT_EQ(Pieces(), DieCells(demoLevel));

    // Timer1 solves the demonstration's puzzle, then starts another one a
    // second after it is complete.
    TickUntilSolved();
    ASSERT_EQ(Pieces(), 1);
    EXPECT_TRUE(m_windows->fanFairs.empty());
    QSignalSpy cuts(Puzzle(), SIGNAL(CutAnotherPiece(double)));
    W().Timer1_Timer(); // 750 ms
    EXPECT_EQ(cuts.count(), 0);
    W().Timer1_Timer(); // 1500 ms
    EXPECT_GT(cuts.count(), 0);
    EXPECT_GT(Pieces(), 1);

    W().mnuPuzzleItem_Click(10);
    EXPECT_FALSE(Module().DemoMode);
    EXPECT_EQ(Key(), player);
    EXPECT_EQ(Long("lNumberOfComputerAssists"), 1);
    EXPECT_EQ(Long("lTableAlbumIndex"), 0);
    EXPECT_EQ(W().Session().SecondsUsed, seconds);
    EXPECT_EQ(W().Session().CurrentSeconds, seconds);
    EXPECT_TRUE(W().HintsMenu()->isEnabled());

    // The player's puzzle is the one saved at exit.
    W().mnuPuzzleItem_Click(11);
    m_window.reset();
    ResetModule();
    Start();
    EXPECT_EQ(Key(), player);
    EXPECT_EQ(Long("lNumberOfComputerAssists"), 1);
}

// The demonstration saves its puzzle for a moment when the display changes.
// Links planted at its save's old place in the shared temporary folder and at
// its new name point at a file of the player's, which must stay as it was.
TEST_F(RealControlsTest, TheDemonstrationsSaveFollowsNoPlantedLink)
{
    QTemporaryDir shared;
    ASSERT_TRUE(shared.isValid());
    qputenv("TMPDIR", QFile::encodeName(shared.path()));
    const QString victim = m_data.filePath(QStringLiteral("victim.txt"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the player's own file");
    }
    const QString demoFile = DemonstrationSaveFile();
    QFile::remove(demoFile);
    ASSERT_TRUE(QFile::link(victim, demoFile));
    ASSERT_TRUE(QFile::link(victim, shared.filePath(QStringLiteral("QmDemo.SAV"))));
    EXPECT_EQ(QFileInfo(QFileInfo(demoFile).absolutePath()).permissions() & 0x0077, 0) << "the folder is not private";

    Start();
    W().mnuPuzzleItem_Click(10);
    ASSERT_TRUE(Module().DemoMode);
    W().Session().ScreenColorChange = 1;
    W().Session().CheckPuzzleSize();

    EXPECT_TRUE(m_boxes.empty()) << m_boxes.front().text;
    EXPECT_GT(Pieces(), 1);
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the player's own file");
    EXPECT_TRUE(QFileInfo(demoFile).isFile() && !QFileInfo(demoFile).isSymLink());
    W().mnuPuzzleItem_Click(10);
    QFile::remove(demoFile);
    qunsetenv("TMPDIR");
}

TEST_F(RealControlsTest, ExitDuringTheDemonstrationSavesThePlayersPuzzle)
{
    Start();
    W().mnuHintsItem_Click(0);
    const PuzzleKey player = Key();
    W().mnuPuzzleItem_Click(10);
    TickUntilSolved(3);
    W().mnuPuzzleItem_Click(11);
    EXPECT_FALSE(W().isVisible());
    m_window.reset();
    ResetModule();

    Start();
    EXPECT_FALSE(Module().DemoMode);
    EXPECT_EQ(Key(), player);
    EXPECT_EQ(Long("lNumberOfComputerAssists"), 1);
}

TEST_F(RealControlsTest, AnExitAskedForWhileAPuzzleIsCutWaitsForTheCutAndSavesTheNewPuzzle)
{
    Start();
    W().mnuHintsItem_Click(0); // the old puzzle has one hint, the new one none
    QObject* control = Puzzle();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->inherits("qm::puzzle::CQvrPuzleCtrl"));
    // The player closes the window in the middle of the cut: the control
    // lets pending window messages through while it cuts.
    int asked = 0;
    double last = 0;
    bool closed = true;
    QString message;
    EventProbe probe;
    ASSERT_TRUE(QObject::connect(control, SIGNAL(CutAnotherPiece(double)), &probe, SLOT(Hear(double))));
    probe.heard = [&](double progress) {
        last = progress;
        if (asked++ == 0 && progress < 100) {
            closed = W().close();
            message = W().LabMessage()->text();
        }
    };
    W().mnuPuzzleItem_Click(3);
    ASSERT_GT(asked, DieCells(0));
    EXPECT_EQ(last, 999);
    EXPECT_FALSE(closed);
    EXPECT_EQ(message, "Leaving Quiltmark...");
    // The cut went on to its end (its last report is 999), then the window
    // saved the puzzle and closed.
    EXPECT_FALSE(W().isVisible());
    EXPECT_FALSE(m_windows->busy);
    EXPECT_GE(m_windows->closes, 1);
    const PuzzleKey cut = Key();
    m_window.reset();
    ResetModule();

    Start();
    EXPECT_EQ(Key(), cut);
    EXPECT_EQ(Long("lNumberOfComputerAssists"), 0);
    EXPECT_EQ(Pieces(), DieCells(0));
}

// The progress counts the joins made: none at the start, one per group
// gone, all that are needed when done, none again for a new puzzle.
TEST_F(RealControlsTest, TheStatusBarShowsHowManyJoinsAreMade)
{
    Start();
    const int total = DieCells(0);
    W().tmrClock_Timer();
    EXPECT_EQ(W().LabProgress()->text(), QString("0 of %1 joins made").arg(total - 1));
    while (Pieces() == total && Long("lNumberOfComputerAssists") < total)
        W().mnuHintsItem_Click(0);
    ASSERT_LT(Pieces(), total);
    W().tmrClock_Timer();
    EXPECT_EQ(W().LabProgress()->text(), QString("%1 of %2 joins made").arg(total - Pieces()).arg(total - 1));
    EXPECT_GE(W().LabProgress()->x(), W().LabMessage()->geometry().right() + 8);
    EXPECT_LE(W().LabProgress()->geometry().right() + 8, W().LabLevel()->x());
    for (int hints = 0; Pieces() > 1 && hints < 2 * total; ++hints)
        W().mnuHintsItem_Click(0);
    ASSERT_EQ(Pieces(), 1);
    W().tmrClock_Timer();
    EXPECT_EQ(W().LabProgress()->text(), QString("%1 of %1 joins made").arg(total - 1));
    W().mnuPuzzleItem_Click(3);
    W().tmrClock_Timer();
    EXPECT_EQ(W().LabProgress()->text(), QString("0 of %1 joins made").arg(Long("lOriginalNumberOfPieces") - 1));
}

// The zoom items stand below the Options menu's own; their shortcuts and
// the items change the table window's zoom.
TEST_F(RealControlsTest, TheZoomItemsAndTheirShortcutsZoomTheTable)
{
    Start();
    const QList<QAction*> items = W().OptionsMenu()->actions();
    ASSERT_EQ(items.size(), 9 + 1 + 4);
    EXPECT_EQ(items[8]->text(), "&Zoom Box Top");
    EXPECT_TRUE(items[9]->isSeparator());
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(items[10 + i], W().ZoomItem(i));
    W().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&W()));
    const struct {
        Qt::Key key;
        int percent;
    } keys[] = { { Qt::Key_Plus, 125 }, { Qt::Key_Equal, 150 }, { Qt::Key_Minus, 125 }, { Qt::Key_0, 100 } };
    for (const auto& k : keys) {
        QTest::keyClick(&W(), k.key, Qt::ControlModifier);
        EXPECT_EQ(W().ZoomPercent(), k.percent) << QKeySequence(k.key).toString().toStdString();
    }
    W().ZoomItem(1)->trigger();
    EXPECT_EQ(W().ZoomPercent(), 75);
    // The table the game cuts fills its holder: fitted, it shows at 100 %.
    W().ZoomItem(3)->trigger();
    EXPECT_EQ(W().ZoomPercent(), 100);
    W().ZoomItem(0)->trigger();
    EXPECT_EQ(W().ZoomPercent(), 125);
    W().ZoomItem(2)->trigger();
    EXPECT_EQ(W().ZoomPercent(), 100);
    EXPECT_TRUE(m_boxes.empty());
}

// --- The player's own puzzles --------------------------------------------------------------

// A photo file of its own pixels: a gradient with a mark in its top-left corner.
QString WritePhoto(const QString& file, QSize size, const char* format = nullptr)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / size.width(), y * 255 / size.height(), 90));
    image.save(file, format);
    return file;
}

QByteArray Contents(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class OwnPuzzleTest : public RealControlsTest {
protected:
    OwnPuzzleChoice Choice(const QString& front, const QString& back = QString(), int pieces = 20)
    {
        OwnPuzzleChoice choice;
        choice.front.kind = PhotoSide::Kind::File;
        choice.front.file = front;
        choice.back.kind = back.isEmpty() ? PhotoSide::Kind::Bundled : PhotoSide::Kind::File;
        choice.back.file = back;
        choice.back.album = 6;
        choice.back.picture = 2;
        choice.pieces = pieces;
        return choice;
    }
    QString Own() const { return Module().OwnLibraryFile; }
    QString Mco() { return ControlRef(Puzzle()).String("sMcoName"); }
    // The own puzzles' folders, one per puzzle, in the order of their imports.
    QString Puzzles() const { return OwnPuzzlesFolder(Own()); }
    QStringList PuzzleFolders() const
    {
        return QDir(Puzzles()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The library of the own puzzle on the table, in full.
    QString OnTable() { return QDir(m_saveFolder.isEmpty() ? m_data.path() : m_saveFolder).absoluteFilePath(Mco()); }
    QTemporaryDir m_photos;
};

TEST_F(OwnPuzzleTest, AnOwnTwoSidedPuzzleComesBackAfterARestartWithItsPieces)
{
    Start();
    const QString front = WritePhoto(m_photos.filePath("beach day.jpg"), { 1024, 768 });
    const QString back = WritePhoto(m_photos.filePath("family.png"), { 600, 900 });
    ASSERT_EQ(StartOwnPuzzle(W().Session(), Choice(front, back)), QString());
    EXPECT_TRUE(W().Session().OwnPuzzleOnTable());
    EXPECT_TRUE(IsOwnPuzzleFile(Mco(), Puzzles())) << Mco().toStdString();
    EXPECT_EQ(Key().frontAlbum, kOwnPictureAlbum);
    EXPECT_EQ(Key().dieAlbum, kOwnDieAlbum);
    EXPECT_GE(Long("lOriginalNumberOfPieces"), 18);
    EXPECT_LE(Long("lOriginalNumberOfPieces"), 22);
    EXPECT_EQ(W().windowTitle(), "Quiltmark: Test Photos - beach day ");
    // Two hints carry pieces home; the restored puzzle has them there.
    W().mnuHintsItem_Click(0);
    W().mnuHintsItem_Click(0);
    const int pieces = Pieces();
    const PuzzleKey key = Key();
    ASSERT_EQ(Long("lNumberOfComputerAssists"), 2);
    ASSERT_EQ(W().Session().SaveForExit(), PuzzleSession::ExitSave::Saved);
    m_window.reset();
    ResetModule();

    Start();
    EXPECT_TRUE(W().Session().OwnPuzzleOnTable());
    EXPECT_EQ(Key(), key);
    EXPECT_EQ(Pieces(), pieces);
    EXPECT_EQ(Long("lNumberOfComputerAssists"), 2);
    EXPECT_EQ(W().windowTitle(), "Quiltmark: Test Photos - beach day ");
    // Replay cuts the same own die again; a random puzzle goes back to the bundled library.
    W().mnuPuzzleItem_Click(4);
    EXPECT_TRUE(W().Session().OwnPuzzleOnTable());
    EXPECT_EQ(Key().die, key.die);
    EXPECT_EQ(Long("lOriginalNumberOfPieces"), Pieces());
    W().mnuPuzzleItem_Click(3);
    EXPECT_FALSE(W().Session().OwnPuzzleOnTable());
    EXPECT_EQ(Mco(), QString());
    EXPECT_EQ(Key().frontAlbum, 6);
    EXPECT_EQ(Pieces(), DieCells(0));
    EXPECT_TRUE(m_boxes.empty());
}

// Puzzles in progress: a bundled puzzle of every level and an own puzzle,
// each played a little, then each put back on the table after the others.
TEST_F(OwnPuzzleTest, EveryKindOfPuzzleResumesAsItWasLeftAfterOthersWerePlayed)
{
    Start();
    struct Left {
        QString id;
        PuzzleKey key;
        int pieces, assists;
        QString level;
        bool own;
    };
    std::vector<Left> left;
    const auto playALittle = [&](bool own) {
        W().mnuHintsItem_Click(0);
        ASSERT_EQ(W().Session().SaveWhilePlaying(), PuzzleSession::PlaySave::Written);
        left.push_back({ W().Session().ProgressId(), Key(), Pieces(), Long("lNumberOfComputerAssists"),
                         W().LabLevel()->text(), own });
    };
    for (int level = 0; level < 5; ++level) {
        Module().PuzzleLevel = static_cast<int16_t>(level);
        W().mnuPuzzleItem_Click(3); // Play Random Puzzle
        playALittle(false);
    }
    Module().PuzzleLevel = 2;
    ASSERT_EQ(StartOwnPuzzle(W().Session(), Choice(WritePhoto(m_photos.filePath("pier.jpg"), { 800, 600 }))),
              QString());
    playALittle(true);
    W().mnuPuzzleItem_Click(3);
    // Every puzzle played is kept; the one just cut and never touched is not.
    ASSERT_EQ(W().Session().InProgress()->List().size(), left.size());

    for (const Left& puzzle : left) {
        SCOPED_TRACE(puzzle.level.toStdString() + (puzzle.own ? " own" : " bundled"));
        ASSERT_TRUE(W().Session().ResumePuzzle(puzzle.id));
        EXPECT_EQ(Key(), puzzle.key);
        EXPECT_EQ(Pieces(), puzzle.pieces);
        EXPECT_EQ(Long("lNumberOfComputerAssists"), puzzle.assists);
        EXPECT_EQ(W().LabLevel()->text(), puzzle.level);
        EXPECT_EQ(W().Session().OwnPuzzleOnTable(), puzzle.own);
    }
    EXPECT_TRUE(m_boxes.empty());
}

// An own puzzle of more than 100 pieces is poured with no piece over another,
// on a table grown for it; a small one and the bundled puzzles keep the
// cut's own scatter.
TEST_F(OwnPuzzleTest, BigOwnPuzzlesArePouredApartAndTheOthersScattered)
{
    Start();
    const QString front = WritePhoto(m_photos.filePath("wide.png"), { 1024, 768 });
    ASSERT_EQ(StartOwnPuzzle(W().Session(), Choice(front, QString(), 300)), QString());
    EXPECT_GT(Long("lOriginalNumberOfPieces"), 100);
    EXPECT_EQ(Long("lPourApartAbove"), kOwnPourApartAbove);
    const int32_t width = Long("lTableX"), height = Long("lTableY");
    EXPECT_LE(std::max(width, height), 2990);
    // The replay pours apart too, on the table the puzzle had (grown again
    // if its new angles need more room).
    W().mnuPuzzleItem_Click(4);
    EXPECT_EQ(Long("lPourApartAbove"), kOwnPourApartAbove);
    EXPECT_GE(Long("lTableX"), width);
    EXPECT_GE(Long("lTableY"), height);
    W().mnuPuzzleItem_Click(3); // a random bundled puzzle
    EXPECT_FALSE(W().Session().OwnPuzzleOnTable());
    EXPECT_EQ(Long("lPourApartAbove"), 0);
    EXPECT_TRUE(m_boxes.empty());
}

// The player's data folder as it may be found: with a double quote in its
// name, longer than a name of the save file's header can be, moved or
// renamed since the save (a backup restored elsewhere), or holding a save of
// an older version that named the library in full.
struct DataFolderCase {
    const char* what;
    QString folder;   // under the test's data folder
    QString movedTo;  // renamed to this before the restart; empty: stays
    bool oldFullName; // the save rewritten to name the library in full
};

class OwnPuzzleDataFolderTest : public OwnPuzzleTest, public ::testing::WithParamInterface<DataFolderCase> {};

// A name of `count` folders of 200 bytes each.
QString LongFolder(int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << QString(200, QLatin1Char('a' + i));
    return parts.join(QLatin1Char('/'));
}

TEST_P(OwnPuzzleDataFolderTest, AnOwnPuzzleSavedThereComesBackWithItsPieces)
{
    const DataFolderCase& c = GetParam();
    m_saveFolder = m_data.filePath(c.folder);
    ASSERT_TRUE(QDir().mkpath(m_saveFolder));
    Start();
    ASSERT_EQ(StartOwnPuzzle(W().Session(), Choice(WritePhoto(m_photos.filePath("a.png"), { 400, 300 }))), QString());
    W().mnuHintsItem_Click(0);
    const int pieces = Pieces();
    const PuzzleKey key = Key();
    ASSERT_EQ(W().Session().SaveForExit(), PuzzleSession::ExitSave::Saved);
    const QString save = W().Session().SaveFilePath();
    m_window.reset();
    ResetModule();
    QByteArray bytes = Contents(save);
    // The puzzle's library below the save's folder is named from there.
    ASSERT_TRUE(bytes.contains(",\"OwnPuzzles/")) << bytes.left(200).toStdString();
    ASSERT_FALSE(bytes.contains(QFile::encodeName(m_saveFolder)));
    if (c.oldFullName) {
        bytes.replace(",\"OwnPuzzles/", ",\"" + QFile::encodeName(m_saveFolder) + "/OwnPuzzles/");
        QFile rewritten(save);
        ASSERT_TRUE(rewritten.open(QIODevice::WriteOnly | QIODevice::Truncate));
        rewritten.write(bytes);
    }
    if (!c.movedTo.isEmpty()) {
        const QString moved = m_data.filePath(c.movedTo);
        ASSERT_TRUE(QDir().rename(m_saveFolder, moved));
        m_saveFolder = moved;
    }

    Start();
    EXPECT_TRUE(W().Session().OwnPuzzleOnTable());
    EXPECT_EQ(Key(), key);
    EXPECT_EQ(Pieces(), pieces);
    EXPECT_EQ(Long("lNumberOfComputerAssists"), 1);
    EXPECT_TRUE(m_boxes.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Folders, OwnPuzzleDataFolderTest,
    ::testing::Values(DataFolderCase { "Quote", QStringLiteral("the \"best\" home"), {}, false },
                      DataFolderCase { "Long", LongFolder(3), {}, false },
                      DataFolderCase { "Renamed", QStringLiteral("home"), QStringLiteral("home restored"), false },
                      DataFolderCase { "OldSaveNamingTheLibraryInFull", QStringLiteral("home"), {}, true }),
    [](const auto& info) { return std::string(info.param.what); });

// A saved own puzzle whose library has gone: the player is told, and a
// puzzle of the bundled library takes its place.
// A new puzzle starts at the zoom that shows its whole picture, not at the
// last puzzle's: from a Huge puzzle of 999 pieces looked at from 50 % to
// a Standard one of 30.
TEST_F(OwnPuzzleTest, ANewPuzzleStartsAtTheZoomThatShowsItsPicture)
{
    Start();
    const QString photo = WritePhoto(m_photos.filePath("harbour.png"), { 1600, 1200 });
    OwnPuzzleChoice huge = Choice(photo, QString(), 999);
    huge.size = PuzzleSize::Huge;
    ASSERT_EQ(StartOwnPuzzle(W().Session(), huge), QString());
    ASSERT_EQ(Long("lOriginalNumberOfPieces"), 999);
    W().PuzzleWindow()->setProperty("zoomPercent", 50);
    ASSERT_EQ(W().ZoomPercent(), 50);

    ASSERT_EQ(StartOwnPuzzle(W().Session(), Choice(photo, QString(), 30)), QString());
    ASSERT_EQ(Long("lOriginalNumberOfPieces"), 30);
    // The room is what the table's holder shows.
    const QSize room = W().PuzzleWindow()->parentWidget()->size();
    const auto fits = [room](int percent) {
        return (800 * percent + 99) / 100 <= room.width() && (600 * percent + 99) / 100 <= room.height();
    };
    const int percent = W().ZoomPercent();
    EXPECT_NE(percent, 50);
    EXPECT_LE(percent, 100);
    EXPECT_TRUE(fits(percent)) << percent << " in " << room.width() << " x " << room.height();
    // No larger step up to actual size would show it whole.
    for (int step : { 67, 75, 100 }) {
        if (step > percent) {
            EXPECT_FALSE(fits(step)) << step;
        }
    }
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(OwnPuzzleTest, ASavedOwnPuzzleWithoutItsLibraryIsNamedAndANewPuzzleStarts)
{
    Start();
    ASSERT_EQ(StartOwnPuzzle(W().Session(), Choice(WritePhoto(m_photos.filePath("a.png"), { 400, 300 }))), QString());
    const QString own = OnTable();
    ASSERT_EQ(W().Session().SaveForExit(), PuzzleSession::ExitSave::Saved);
    m_window.reset();
    ResetModule();
    ASSERT_TRUE(QFile::remove(own));

    Start();
    EXPECT_FALSE(W().Session().OwnPuzzleOnTable());
    EXPECT_EQ(Key().frontAlbum, 6);
    EXPECT_GT(Pieces(), 1);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes[0].caption, "Quiltmark");
    EXPECT_NE(m_boxes[0].text.find(own.toStdString()), std::string::npos) << m_boxes[0].text;
}

TEST_F(OwnPuzzleTest, OwnPuzzlesAreListedStartedAgainAndRemovedEachInItsOwnFolder)
{
    Start();
    const QString first = WritePhoto(m_photos.filePath("ünïcode \"quoted\" 'name'.png"), { 400, 300 });
    ASSERT_EQ(StartOwnPuzzle(W().Session(), Choice(first)), QString());
    const QString firstLibrary = OnTable();
    const QByteArray firstBytes = Contents(firstLibrary);
    ASSERT_EQ(StartOwnPuzzle(W().Session(), Choice(WritePhoto(m_photos.filePath("second.png"), { 300, 400 }))),
              QString());
    ASSERT_EQ(StartOwnPuzzle(W().Session(), Choice(WritePhoto(m_photos.filePath("third.jpg"), { 640, 480 }))),
              QString());
    // Each import wrote a folder of its own and left the others' as they were.
    const QStringList folders = PuzzleFolders();
    ASSERT_EQ(folders.size(), 3);
    for (const QString& folder : folders) {
        const QDir dir(QDir(Puzzles()).filePath(folder));
        EXPECT_EQ(dir.entryList(QDir::Files, QDir::Name), (QStringList { "Puzzle.MCO", "Thumbnail.png" }));
    }
    EXPECT_EQ(Contents(firstLibrary), firstBytes);
    EXPECT_FALSE(QFileInfo::exists(Own())); // no shared library is written any more

    // Listed in the order of the imports, from the thumbnails: the front alone
    // (the bundled back is no puzzle of the player's).
    QList<OwnPicture> pictures = OwnLibraryPictures();
    ASSERT_EQ(pictures.size(), 3);
    EXPECT_EQ(pictures[0].title, "ünïcode \"quoted\" 'name'");
    EXPECT_EQ(pictures[1].title, "second");
    EXPECT_EQ(pictures[2].title, "third");
    EXPECT_EQ(pictures[0].library, firstLibrary);
    EXPECT_EQ(pictures[2].library, OnTable());
    EXPECT_EQ(pictures[0].thumbnail.width(), 80);

    // What is on the table stays; another puzzle starts again with a new die beside its first.
    EXPECT_FALSE(RemoveOwnPicture(pictures[2]).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(pictures[2].library));
    ASSERT_EQ(StartOwnPicturePuzzle(W().Session(), pictures[0]), QString());
    EXPECT_EQ(OnTable(), firstLibrary);
    EXPECT_EQ(Key().front, pictures[0].picture);
    EXPECT_EQ(Key().back, 0);
    EXPECT_EQ(Key().die, 1);
    // Removing the second frees its whole folder and touches no other.
    const QByteArray thirdBytes = Contents(pictures[2].library);
    EXPECT_EQ(RemoveOwnPicture(pictures[1]), QString());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(pictures[1].library).absolutePath()));
    EXPECT_EQ(Contents(pictures[2].library), thirdBytes);
    pictures = OwnLibraryPictures();
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[1].title, "third");
    // The first is on the table now; once a bundled puzzle is, it goes too.
    EXPECT_FALSE(RemoveOwnPicture(pictures[0]).isEmpty());
    W().mnuPuzzleItem_Click(3);
    EXPECT_EQ(RemoveOwnPicture(pictures[0]), QString());
    EXPECT_EQ(OwnLibraryPictures().size(), 1);
    EXPECT_EQ(PuzzleFolders().size(), 1);
    EXPECT_TRUE(m_boxes.empty());
}

TEST_F(OwnPuzzleTest, ADamagedOwnLibraryIsMovedAsideOnceAndANewOneStarted)
{
    Start();
    QDir().mkpath(QFileInfo(Own()).absolutePath());
    {
        QFile damaged(Own());
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray(300, 'x'));
    }
    EXPECT_TRUE(OwnLibraryPictures().isEmpty());
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].text.find("could not be read"), std::string::npos);
    EXPECT_EQ(QDir(QFileInfo(Own()).absolutePath()).entryList({ "OwnPhotos.MCO.damaged-*" }).size(), 1);
    const QString front = WritePhoto(m_photos.filePath("a.png"), { 400, 300 });
    ASSERT_EQ(StartOwnPuzzle(W().Session(), Choice(front)), QString());
    EXPECT_EQ(OwnLibraryPictures().size(), 1);
    EXPECT_EQ(m_boxes.size(), 1u);
    // The bundled library keeps working.
    W().mnuPuzzleItem_Click(3);
    EXPECT_EQ(Pieces(), DieCells(0));
}

TEST_F(OwnPuzzleTest, PhotosNamedOnTheCommandLineAreTheFirstPuzzle)
{
    const QString front = WritePhoto(m_photos.filePath("holiday at sea.jpg"), { 640, 480 });
    m_arguments = { QStringLiteral("/1a2b3c4d"), front };
    Start();
    EXPECT_TRUE(W().Session().OwnPuzzleOnTable());
    EXPECT_EQ(W().windowTitle(), "Quiltmark: Test Photos - holiday at sea ");
    EXPECT_GT(Pieces(), 1);
    EXPECT_TRUE(m_boxes.empty());
}

// Bad input: a clear message, nothing written, the puzzle on the table stays.
struct BadPhoto {
    const char* name;
    std::function<QString(const QDir&)> make; // the file to import
    const char* message;                      // a part of the message
};

class OwnPuzzleBadInput : public OwnPuzzleTest, public ::testing::WithParamInterface<BadPhoto> {};

TEST_P(OwnPuzzleBadInput, IsRefusedWithAMessageLeavingTableAndLibraryAsTheyWere)
{
    Start();
    ASSERT_EQ(StartOwnPuzzle(W().Session(), Choice(WritePhoto(m_photos.filePath("good.png"), { 400, 300 }))),
              QString());
    const QByteArray library = Contents(OnTable());
    const QStringList folders = PuzzleFolders();
    const PuzzleKey key = Key();
    const int pieces = Pieces();
    const QString error = StartOwnPuzzle(W().Session(), Choice(GetParam().make(QDir(m_photos.path()))));
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().message))) << error.toStdString();
    EXPECT_EQ(Contents(OnTable()), library);
    EXPECT_EQ(PuzzleFolders(), folders);
    EXPECT_EQ(QDir(QFileInfo(Own()).absolutePath()).entryList({ "*.new-*" }), QStringList());
    EXPECT_EQ(Key(), key);
    EXPECT_EQ(Pieces(), pieces);
}

QString WriteBytes(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return file;
}

// A PNG that claims 30000 x 30000 pixels: 3.6 GB once decoded.
const unsigned char kBombPng[] = { 0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                                   0x48, 0x44, 0x52, 0x00, 0x00, 0x75, 0x30, 0x00, 0x00, 0x75, 0x30, 0x08, 0x02,
                                   0x00, 0x00, 0x00, 0xe9, 0x45, 0x6f, 0xed, 0x00, 0x00, 0x00, 0x11, 0x49, 0x44,
                                   0x41, 0x54, 0x78, 0x9c, 0x63, 0x60, 0x18, 0x05, 0xa3, 0x60, 0x14, 0x0c, 0x77,
                                   0x00, 0x00, 0x03, 0xe8, 0x00, 0x01, 0xb3, 0xa6, 0xd3, 0x46, 0x00, 0x00, 0x00,
                                   0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82 };

// A GIF whose screen and picture are 0 x 0.
const unsigned char kEmptyGif[] = { 'G',  'I',  'F',  '8',  '9',  'a',  0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                                    0x2c, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x3b };

INSTANTIATE_TEST_SUITE_P(
    Photos, OwnPuzzleBadInput,
    ::testing::Values(
        BadPhoto { "NotAnImage", [](const QDir& d) { return WriteBytes(d.filePath("notes.jpg"), "just some text\n"); },
                   "is not a picture" },
        BadPhoto { "TruncatedJpeg",
                   [](const QDir& d) {
                       const QByteArray whole = Contents(WritePhoto(d.filePath("whole.jpg"), { 640, 480 }));
                       return WriteBytes(d.filePath("cut short.jpg"), whole.left(whole.size() / 2));
                   },
                   "cut short" },
        BadPhoto { "DecompressionBomb",
                   [](const QDir& d) {
                       return WriteBytes(d.filePath("bomb.png"),
                                         QByteArray(reinterpret_cast<const char*>(kBombPng), sizeof kBombPng));
                   },
                   "too large" },
        BadPhoto { "EmptyPicture",
                   [](const QDir& d) {
                       return WriteBytes(d.filePath("empty.gif"),
                                         QByteArray(reinterpret_cast<const char*>(kEmptyGif), sizeof kEmptyGif));
                   },
                   "\"empty.gif\"" },
        BadPhoto { "VanishedFile", [](const QDir& d) { return d.filePath("gone 'away'.jpg"); }, "cannot be found" },
        BadPhoto { "AFolder",
                   [](const QDir& d) {
                       d.mkdir("folder.jpg");
                       return d.filePath("folder.jpg");
                   },
                   "cannot be found" }),
    [](const ::testing::TestParamInfo<BadPhoto>& info) { return std::string(info.param.name); });

TEST_F(OwnPuzzleTest, AFullDiskWhileANewPuzzleIsWrittenLeavesNothingOfItAndTheOthersAsTheyWere)
{
    Start();
    ASSERT_EQ(StartOwnPuzzle(W().Session(), Choice(WritePhoto(m_photos.filePath("good.png"), { 400, 300 }))),
              QString());
    const QString onTable = OnTable();
    const QByteArray library = Contents(onTable);
    const QStringList folders = PuzzleFolders();
    const QString next = WritePhoto(m_photos.filePath("next.png"), { 400, 300 });
    // The disk fills up: no file may grow past a few kilobytes.
    rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    const rlimit full { rlim_t(4000), old.rlim_max };
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &full), 0);
    const QString error = StartOwnPuzzle(W().Session(), Choice(next));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(error.contains("cannot be written")) << error.toStdString();
    EXPECT_EQ(Contents(onTable), library);
    EXPECT_EQ(OnTable(), onTable);
    EXPECT_EQ(PuzzleFolders(), folders);
}

// A photo of one colour.
QString WriteSolid(const QString& file, const QColor& colour)
{
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(colour);
    image.save(file);
    return file;
}

const QColor kRed(220, 40, 40);
const QColor kBlue(40, 40, 220);

// Near enough for 5-5-5 pixels.
bool Near(QRgb pixel, const QColor& colour)
{
    return std::abs(qRed(pixel) - colour.red()) < 16 && std::abs(qGreen(pixel) - colour.green()) < 16
        && std::abs(qBlue(pixel) - colour.blue()) < 16;
}

class OwnPuzzleBoxTopTest : public OwnPuzzleTest {
protected:
    QRgb BoxTopCentre()
    {
        const QImage& drawn = W().PicBoxTop()->Backing();
        return drawn.isNull() ? 0 : drawn.pixel(drawn.width() / 2, drawn.height() / 2);
    }
    // Turns the box top over, as a right click does.
    void TurnBoxTop()
    {
        emit W().PicBoxTop()->released(true);
        W().Timer1()->stop();
    }
    void Restart()
    {
        ASSERT_EQ(W().Session().SaveForExit(), PuzzleSession::ExitSave::Saved);
        m_window.reset();
        ResetModule();
        m_arguments.clear();
        Start();
    }
};

// The box top shows the own puzzle's front (its back when turned) however
// the puzzle came on the table, and the restored puzzle's level is its own.
TEST_F(OwnPuzzleBoxTopTest, ShowsTheOwnPicturesFromEveryPathAndTheRestoredLevelIsTheDies)
{
    const QString red = WriteSolid(m_photos.filePath("red.png"), kRed);
    const QString blue = WriteSolid(m_photos.filePath("blue.png"), kBlue);
    m_arguments = { QStringLiteral("/1a2b3c4d"), red };
    Start();
    ASSERT_TRUE(W().Session().OwnPuzzleOnTable());
    ASSERT_TRUE(W().PicBoxTop()->isVisible());
    EXPECT_TRUE(Near(BoxTopCentre(), kRed)) << "command line " << std::hex << BoxTopCentre();

    Module().PuzzleLevel = 2;
    ASSERT_EQ(StartOwnPuzzle(W().Session(), Choice(red, blue)), QString());
    EXPECT_TRUE(Near(BoxTopCentre(), kRed)) << "new import " << std::hex << BoxTopCentre();
    TurnBoxTop();
    EXPECT_TRUE(Near(BoxTopCentre(), kBlue)) << "turned over " << std::hex << BoxTopCentre();
    TurnBoxTop();
    EXPECT_TRUE(Near(BoxTopCentre(), kRed)) << "turned back " << std::hex << BoxTopCentre();
    EXPECT_EQ(W().LabLevel()->text(), "Level=Difficult");

    W().mnuPuzzleItem_Click(3);
    EXPECT_FALSE(W().Session().OwnPuzzleOnTable());
    const QList<OwnPicture> pictures = OwnLibraryPictures();
    ASSERT_EQ(pictures.size(), 2);
    ASSERT_EQ(StartOwnPicturePuzzle(W().Session(), pictures[1]), QString());
    EXPECT_TRUE(Near(BoxTopCentre(), kRed)) << "Select Puzzle " << std::hex << BoxTopCentre();
    TurnBoxTop();
    EXPECT_TRUE(Near(BoxTopCentre(), kBlue)) << "Select Puzzle, turned " << std::hex << BoxTopCentre();

    // The next start reads the saved puzzle's library alone: not even a
    // damaged library of an earlier version beside it.
    WriteBytes(Own(), QByteArray(300, 'x'));
    Restart();
    ASSERT_TRUE(W().Session().OwnPuzzleOnTable());
    EXPECT_TRUE(Near(BoxTopCentre(), kRed)) << "restored " << std::hex << BoxTopCentre();
    EXPECT_EQ(W().LabLevel()->text(), "Level=Difficult");
    EXPECT_TRUE(QFileInfo::exists(Own()));
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text);
}

// A side of plain colour is kept as its colour, never as a picture; a picture
// (a photo or a bundled one) is kept in that one puzzle's library alone.
TEST_F(OwnPuzzleTest, EachPuzzlesLibraryHoldsItsOwnSidesAndItsDieAlone)
{
    struct Case {
        const char* what;
        PhotoSide::Kind back;
        int pictures;
    };
    const Case cases[] = { { "bundled back", PhotoSide::Kind::Bundled, 2 },
                           { "colour back", PhotoSide::Kind::Colour, 1 },
                           { "photo back", PhotoSide::Kind::File, 2 } };
    Start();
    const QString front = WriteSolid(m_photos.filePath("red.png"), kRed);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OwnPuzzleChoice choice = Choice(front, WriteSolid(m_photos.filePath("blue.png"), kBlue));
        choice.back.kind = c.back;
        choice.back.colour = kBlue;
        ASSERT_EQ(StartOwnPuzzle(W().Session(), choice), QString());
        const ownlib::LibraryContents contents = ownlib::ReadLibrary(OnTable());
        ASSERT_EQ(contents.error, QString());
        ASSERT_EQ(contents.albums.size(), 2u);
        EXPECT_EQ(contents.albums[0].pictureNames.size(), c.pictures);
        EXPECT_EQ(contents.albums[1].pictureNames.size(), 1);
        if (c.back == PhotoSide::Kind::Colour) {
            // The box top shows the colour of a plain back.
            emit W().PicBoxTop()->released(true);
            W().Timer1()->stop();
            EXPECT_TRUE(Near(W().PicBoxTop()->ShownColour().rgb(), kBlue));
            emit W().PicBoxTop()->released(true);
            W().Timer1()->stop();
            EXPECT_FALSE(W().PicBoxTop()->ShownColour().isValid());
        }
    }
    EXPECT_EQ(PuzzleFolders().size(), 3);
    EXPECT_FALSE(QFileInfo::exists(Own()));
}

// The library of an earlier version, all own puzzles in one file beside the
// save: still listed, its save still restores, and it is read where it is.
TEST_F(OwnPuzzleTest, TheEarlierVersionsSingleLibraryIsStillListedAndItsSaveRestores)
{
    Start();
    ASSERT_EQ(StartOwnPuzzle(W().Session(), Choice(WriteSolid(m_photos.filePath("red.png"), kRed))), QString());
    W().mnuHintsItem_Click(0);
    const PuzzleKey key = Key();
    const int pieces = Pieces();
    const QString puzzleFile = OnTable();
    ASSERT_EQ(W().Session().SaveForExit(), PuzzleSession::ExitSave::Saved);
    const QString save = W().Session().SaveFilePath();
    m_window.reset();
    ResetModule();
    // What the earlier version left: one library beside the save, named by it.
    const QString legacy = m_data.filePath(QStringLiteral("OwnPhotos.MCO"));
    ASSERT_TRUE(QFile::copy(puzzleFile, legacy));
    ASSERT_TRUE(QDir(m_data.filePath(QStringLiteral("OwnPuzzles"))).removeRecursively());
    QByteArray bytes = Contents(save);
    const QByteArray named = "\"" + QFile::encodeName(QDir(m_data.path()).relativeFilePath(puzzleFile)) + "\"";
    ASSERT_TRUE(bytes.contains(named));
    WriteBytes(save, bytes.replace(named, "\"OwnPhotos.MCO\""));
    const QByteArray old = Contents(legacy);

    Start();
    EXPECT_TRUE(W().Session().OwnPuzzleOnTable());
    EXPECT_EQ(Mco(), "OwnPhotos.MCO");
    EXPECT_EQ(Key(), key);
    EXPECT_EQ(Pieces(), pieces);
    QList<OwnPicture> pictures = OwnLibraryPictures();
    // Its front; the bundled back copied in with it is no picture of the player's.
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0].library, legacy);
    EXPECT_EQ(pictures[0].picture, key.front);
    EXPECT_EQ(pictures[0].title, "red");
    EXPECT_EQ(pictures[0].thumbnail.width(), 80);
    EXPECT_FALSE(RemoveOwnPicture(pictures[0]).isEmpty()); // on the table
    // A new puzzle goes into a folder of its own; the old library stays as it is.
    ASSERT_EQ(StartOwnPuzzle(W().Session(), Choice(WritePhoto(m_photos.filePath("new.png"), { 400, 300 }))), QString());
    EXPECT_EQ(Contents(legacy), old);
    pictures = OwnLibraryPictures();
    ASSERT_EQ(pictures.size(), 2);
    EXPECT_EQ(pictures[1].title, "new");
    // Played again, the old picture gets its new die in the old library.
    ASSERT_EQ(StartOwnPicturePuzzle(W().Session(), pictures[0]), QString());
    EXPECT_EQ(Mco(), legacy);
    EXPECT_EQ(Key().front, key.front);
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text);
}

// A damaged puzzle file or thumbnail costs that puzzle alone: the player is
// told which file, the others stay as they were.
TEST_F(OwnPuzzleTest, ADamagedPuzzleFileOrThumbnailCostsThatPuzzleAlone)
{
    Start();
    ASSERT_EQ(StartOwnPuzzle(W().Session(), Choice(WritePhoto(m_photos.filePath("a.png"), { 400, 300 }))), QString());
    ASSERT_EQ(StartOwnPuzzle(W().Session(), Choice(WritePhoto(m_photos.filePath("b.png"), { 400, 300 }))), QString());
    QList<OwnPicture> pictures = OwnLibraryPictures();
    ASSERT_EQ(pictures.size(), 2);
    const OwnPicture a = pictures[0], b = pictures[1];
    ASSERT_EQ(OnTable(), b.library);
    ASSERT_EQ(W().Session().SaveForExit(), PuzzleSession::ExitSave::Saved);
    m_window.reset();
    ResetModule();
    const QString thumbnailOf_a = QFileInfo(a.library).absolutePath() + "/Thumbnail.png";
    const QByteArray bytesOf_a = Contents(a.library);
    WriteBytes(b.library, QByteArray(300, 'x'));
    WriteBytes(QFileInfo(b.library).absolutePath() + "/Thumbnail.png", "not a picture");
    WriteBytes(thumbnailOf_a, QByteArray(100, '\0'));

    Start();
    EXPECT_FALSE(W().Session().OwnPuzzleOnTable());
    EXPECT_GT(Pieces(), 1);
    ASSERT_EQ(m_boxes.size(), 1u);
    EXPECT_NE(m_boxes[0].text.find(b.library.toStdString()), std::string::npos) << m_boxes[0].text;
    EXPECT_TRUE(QFileInfo::exists(b.library)); // left for the player to remove
    m_boxes.clear();

    pictures = OwnLibraryPictures();
    ASSERT_EQ(pictures.size(), 2);
    // a's thumbnail is made again from its library, which stays as it was.
    EXPECT_EQ(pictures[0].title, "a");
    EXPECT_EQ(pictures[0].thumbnail.width(), 80);
    EXPECT_EQ(QImage(thumbnailOf_a).width(), 80);
    EXPECT_EQ(Contents(a.library), bytesOf_a);
    EXPECT_EQ(pictures[1].title, "Damaged puzzle");
    const QString error = StartOwnPicturePuzzle(W().Session(), pictures[1]);
    EXPECT_TRUE(error.contains("cannot be read")) << error.toStdString();
    EXPECT_TRUE(error.contains(b.library)) << error.toStdString();
    EXPECT_FALSE(W().Session().OwnPuzzleOnTable());
    EXPECT_EQ(RemoveOwnPicture(pictures[1]), QString());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(b.library).absolutePath()));
    ASSERT_EQ(StartOwnPicturePuzzle(W().Session(), pictures[0]), QString());
    EXPECT_EQ(OnTable(), a.library);
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text);
}

TEST_F(RealControlsTest, NewPuzzleFromAPhotoAndAColourPutsThePiecesChosenOnTheTable)
{
    Start();
    Module().OwnLibraryFile = m_data.filePath(QStringLiteral("OwnPhotos.MCO"));
    QTemporaryDir photos;
    QImage photo(320, 200, QImage::Format_RGB32);
    photo.fill(QColor(40, 120, 200));
    const QString file = photos.filePath(QStringLiteral("my photo.png"));
    ASSERT_TRUE(photo.save(file));

    frmNewPhotos window([this](const OwnPuzzleChoice& choice) { return StartOwnPuzzle(W().Session(), choice); },
                        BundledLibraryOf(W().Session().Super1()), Module().PuzzleLevel, &W());
    ASSERT_EQ(window.ChooseFile(0, file), "");
    window.ChooseColour(1, QColor(200, 30, 30));
    window.SetPieces(12);
    window.show();
    window.OkButton()->click();
    EXPECT_TRUE(m_boxes.empty()) << (m_boxes.empty() ? "" : m_boxes[0].text);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(Pieces(), 12);
    EXPECT_TRUE(W().Session().OwnPuzzleOnTable());
    EXPECT_TRUE(QFile::exists(QDir(m_data.path()).absoluteFilePath(ControlRef(Puzzle()).String("sMcoName"))));
}

// --- Saves while playing -------------------------------------------------------------------------
// The game plays in a forked child; the parent restores what the child left
// on disk, as the next start would.

class PlaySaveChild : public RealControlsTest {
protected:
    // The child's reports, one line each: "pieces seconds".
    struct Report {
        int pieces = -1, seconds = -1;
    };
    void TearDown() override
    {
        EndReports();
        RealControlsTest::TearDown();
    }
    void EndReports()
    {
        if (m_report[0] >= 0)
            close(m_report[0]);
        m_report[0] = -1;
    }
    // -1 when the child could not be started.
    pid_t Fork(const std::function<void()>& play)
    {
        EndReports();
        if (pipe(m_report.data()) != 0)
            return -1;
        const pid_t child = fork();
        if (child == 0) {
            close(m_report[0]);
            play();
            _exit(0);
        }
        close(m_report[1]);
        return child;
    }
    void Say(int pieces, int seconds)
    {
        const std::string line = std::to_string(pieces) + ' ' + std::to_string(seconds) + '\n';
        [[maybe_unused]] const ssize_t written = write(m_report[1], line.data(), line.size());
    }
    // The child's reports until it ends or `most` have come.
    std::vector<Report> Heard(size_t most = SIZE_MAX)
    {
        std::vector<Report> reports;
        while (reports.size() < most) {
            std::string line;
            char c = 0;
            while (read(m_report[0], &c, 1) == 1 && c != '\n')
                line += c;
            Report report;
            if (std::sscanf(line.c_str(), "%d %d", &report.pieces, &report.seconds) != 2)
                break;
            reports.push_back(report);
        }
        return reports;
    }
    // The puzzle the next start takes over: its pieces and its clock.
    Report Restored()
    {
        m_window.reset();
        ResetModule();
        Start();
        return { Pieces(), W().Session().CurrentSeconds };
    }
    // Places pieces home until one joins (a piece placed first may meet none).
    void JoinOne()
    {
        const int before = Pieces();
        for (int tries = 0; tries < 20 && Pieces() == before; ++tries)
            W().Session().QvrPuzle1().AssembleOnePiece();
    }
    // Runs the clock on from the start of a puzzle.
    void RunClock()
    {
        W().Session().TimerMode(kRunClock);
        W().tmrClock_Timer();
    }
    std::array<int, 2> m_report { -1, -1 };
};

class ExitSignalTest : public PlaySaveChild, public ::testing::WithParamInterface<int> {};

TEST_P(ExitSignalTest, SavesTheMovedPiecesAndTheClockThenCloses)
{
    const pid_t child = Fork([this] {
        Start();
        RunClock();
        m_now += 65;
        W().tmrClock_Timer();
        // A join no tick has seen yet: only the save at the signal holds it.
        JoinOne();
        Say(Pieces(), W().Session().CurrentSeconds);
        const auto exitSignals = CloseOnExitSignals(W());
        if (!exitSignals->Installed())
            _exit(2);
        raise(GetParam());
        for (int wait = 0; wait < 500 && W().isVisible(); ++wait)
            QTest::qWait(10);
        _exit(W().isVisible() ? 3 : 0);
    });
    ASSERT_GT(child, 0);
    const std::vector<Report> said = Heard();
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the signal killed the child";
    ASSERT_EQ(WEXITSTATUS(status), 0);
    ASSERT_EQ(said.size(), 1u);
    ASSERT_LT(said[0].pieces, DieCells(0));
    ASSERT_EQ(said[0].seconds, 65);
    const Report restored = Restored();
    EXPECT_EQ(restored.pieces, said[0].pieces);
    EXPECT_EQ(restored.seconds, said[0].seconds);
}

INSTANTIATE_TEST_SUITE_P(Signals, ExitSignalTest, ::testing::Values(SIGTERM, SIGHUP, SIGINT), [](const auto& info) {
    return std::string(info.param == SIGTERM ? "TERM" : info.param == SIGHUP ? "HUP" : "INT");
});

// Killed with SIGKILL at random moments of play, the game loses no join a
// tick has seen and at most the last half minute of the clock.
TEST_F(PlaySaveChild, AKillAtAnyMomentOfPlayKeepsEveryJoinATickSaw)
{
    constexpr int kRuns = 6;
    constexpr int kSecondsPerStep = 4;
    std::mt19937 random(std::random_device {}());
    int worstSeconds = 0;
    for (int run = 0; run < kRuns; ++run) {
        QFile::remove(SavePath());
        m_window.reset();
        ResetModule();
        const pid_t child = Fork([this] {
            Start();
            Module().PuzzleLevel = 4;
            W().Session().PlayRandomPuzzle();
            RunClock();
            // A join, then a click on the table, in turn, each a few seconds of play.
            for (int step = 0; Pieces() > 2; ++step) {
                m_now += kSecondsPerStep;
                if (step % 2 == 0)
                    JoinOne();
                else
                    QTest::mouseClick(W().PuzzleWindow(), Qt::LeftButton, {}, QPoint(3, 3));
                W().tmrClock_Timer();
                Say(Pieces(), W().Session().CurrentSeconds);
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            QTest::qWait(10000);
        });
        ASSERT_GT(child, 0);
        std::uniform_int_distribution<size_t> reports(1, 12);
        std::vector<Report> said = Heard(reports(random));
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(0, 3000)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        for (const Report& late : Heard())
            said.push_back(late);
        ASSERT_FALSE(said.empty());
        const Report restored = Restored();
        ASSERT_EQ(Long("lOriginalNumberOfPieces"), DieCells(4)) << "run " << run << ": the puzzle played was not saved";
        EXPECT_LE(restored.pieces, said.back().pieces) << "run " << run << ": a join seen by a tick was lost";
        EXPECT_GE(restored.pieces, 2);
        const int lost = said.back().seconds - restored.seconds;
        EXPECT_LE(lost, int(PuzzleSession::kSecondsBetweenMoveSaves)) << "run " << run;
        worstSeconds = std::max(worstSeconds, lost);
    }
    std::cout << kRuns << " kills at random moments of play: every join a tick saw was kept, at most " << worstSeconds
              << " s of the clock lost\n";
}

} // namespace
} // namespace qm::game

#include "RealControlsTest.moc"
