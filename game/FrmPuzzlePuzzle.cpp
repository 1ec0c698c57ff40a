// The puzzle's life in the main window: TimerMode and the puzzles it starts
// or takes over, the die, the clock, completion, the progress of a cut and
// the busy guard that defers an exit.
#include "game/FrmPuzzle.h"

#include "game/BoxTopPanel.h"
#include "game/ErrorGuard.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <limits>

namespace qm::game {

namespace {

constexpr char kDescriptionSeparator[] = "`~";
constexpr int kSecondsPerDay = 86400;

// Blanks off both ends, and nothing else: line breaks stay.
QString TrimSpaces(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text[start] == QLatin1Char(' '))
        ++start;
    while (end > start && text[end - 1] == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}

QString LineOf(const QString& text, int line)
{
    return StringField(text, line, QStringLiteral("\n"));
}

QString TimeOfDay(int32_t seconds)
{
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

// --- TimerMode ---------------------------------------------------------------------

void FrmPuzzle::TimerMode(int16_t timerSetting)
{
    switch (timerSetting) {
    case 0:
    case 2:
        m_clockRunning = false;
        break;
    case 1:
        m_lastClockSecond = 0;
        m_clockRunning = m_puzzle.Long("lNumberOfPieces") > 1;
        break;
    case 3:
        StartNewPuzzle();
        break;
    case 4:
        StartRandomPuzzle();
        break;
    case 5:
        TakeOverRestoredPuzzle();
        break;
    default:
        break;
    }
}

void FrmPuzzle::StartNewPuzzle()
{
    m_startingPuzzle = true;
    FrontPicture = NewFrontPicture;
    BackPicture = NewBackPicture;
    PictureAlbum = NewAlbum;
    setWindowTitle(QString::fromLatin1(kAppTitle));
    if (!m_keepDie) {
        SetNewDie(Module().DemoMode, 0, 0);
    } else {
        // A replay cuts the same die the same way again.
        m_dieAlbum = m_puzzle.Long("lDieAlbumIndex");
        m_diePicture = m_puzzle.Long("lDiePictureIndex");
        m_dieRotation = m_puzzle.Long("lDieRotate");
        m_keepDie = false;
    }
    SecondsUsed = 0;
    m_lastClockSecond = 0;
    m_puzzleDone = false;
    ++m_busyCount;
    try {
        SetupPuzzleField(1);
    } catch (...) {
        m_startingPuzzle = false;
        DecrementBusy(false);
        throw;
    }
    m_startingPuzzle = false;
    m_clockRunning = true;
    DecrementBusy(true);
}

void FrmPuzzle::StartRandomPuzzle()
{
    const int32_t count = Module().RandomPictureCount;
    NewAlbum = Module().HighColour ? 6 : 7;
    NewFrontPicture = static_cast<int32_t>(Rnd() * (count - 1) + 1);
    NewBackPicture = count;
    TimerMode(3);
}

void FrmPuzzle::TakeOverRestoredPuzzle()
{
    m_startingPuzzle = true;
    try {
        SetupPuzzleField(0);
    } catch (...) {
        m_startingPuzzle = false;
        throw;
    }
    m_startingPuzzle = false;
    m_clockRunning = m_puzzle.Long("lNumberOfPieces") > 1;
    m_lastClockSecond = 0;
}

// --- The die and the puzzle's options ----------------------------------------------------

void FrmPuzzle::SetNewDie(bool fromRandom, int32_t size, int32_t orientation)
{
    Module().CurrentLevel = static_cast<int16_t>(fromRandom ? GetRandomNumber(0, 4) : Module().PuzzleLevel);
    m_dieAlbum = Module().CurrentLevel + 20 + size * 5 + orientation * 10;
    m_album.Set("lAlbumIndex", m_dieAlbum);
    SetLevelCaption(Module().CurrentLevel);
    m_diePicture = static_cast<int32_t>(Rnd() * m_album.Long("lNumberOfPictures"));
    m_dieRotation = static_cast<int32_t>(Rnd() * 4);
}

void FrmPuzzle::SetLevelCaption(int32_t level)
{
    static const char* const kLevels[] = { "Level=Easy", "Level=Moderate", "Level=Difficult", "Level=Shattered Glass",
                                           "Level=Impossible???" };
    if (level < 0 || level > 4)
        return;
    m_labLevel->setText(QLatin1String(kLevels[level]));
    FitStatusBar();
}

void FrmPuzzle::SetPuzzleOptions()
{
    const ModuleState& m = Module();
    m_puzzle.Set("lShowBoxTop", m.GhostPuzzle * 5);
    m_puzzle.Set("lNoGrayEdge", m.ShowShadow != 0 ? 0 : 1);
    m_puzzle.Set("lScatterRightSideUp", m.PiecesFaceUp);
    if (m.DemoMode) {
        // The demonstration plays on a wooden table picture that fits the screen.
        const int screenWidth = m_screenSize.width();
        m_puzzle.Set("lTableAlbumIndex", m.HighColour ? 16 : 17);
        m_puzzle.Set("lTablePictureIndex", screenWidth > 1024 ? 3 : screenWidth > 800 ? 2 : screenWidth > 640 ? 1 : 0);
        SetTableColours(0);
    } else {
        m_puzzle.Set("lTableColor", RGBto555(m.TableColor));
        SetBackColour(m_picQXWStopSolving, Five55toRGB(m_puzzle.Long("lTableColor")));
        SetBackColour(m_picHoldPuzzle, m.TableColor);
        SetBackColour(m_picBoxTop, m.TableColor);
    }
}

// --- Setting up the table ------------------------------------------------------------------

void FrmPuzzle::SetupPuzzleField(int mode)
{
    DisableItems();
    Hourglass(true);
    try {
        m_cmdResume->hide();
        HideBoxTop();
        m_labMessage->setText(QStringLiteral("Emptying Puzzle Pieces on the desktop..."));
        CurrentSeconds = SecondsUsed;
        if (mode != 0) {
            SetPuzzleOptions();
            m_puzzle.Set("lShutDown", 1);
            m_puzzle.Set("lRefreshWindow", 1);
            m_puzzle.Set("lDieAlbumIndex", m_dieAlbum);
            m_puzzle.Set("lDiePictureIndex", m_diePicture);
            m_puzzle.Set("lDieRotate", m_dieRotation);
            m_puzzle.Set("lFrontAlbumIndex", PictureAlbum);
            m_puzzle.Set("lFrontPictureIndex", FrontPicture);
            m_puzzle.Set("lBackAlbumIndex", PictureAlbum);
            m_puzzle.Set("lBackPictureIndex", BackPicture);
            m_puzzle.Set("lTableX", SaveTableX);
            m_puzzle.Set("lTableY", SaveTableY);
            SetPuzzleOptions();
            if (!m_firstPuzzle) {
                CloseSplash();
                m_env.windows->BusyStartAnimation(*this);
            }
            m_puzzle.Set("lStartUp", 1);
            // A cut that failed before its end never said so: no busy window stays.
            if (m_env.windows->BusyVisible())
                m_env.windows->BusyStopAnimation();
            TotalPieces = m_puzzle.Long("lNumberOfPieces");
        }
        m_firstPuzzle = false;
        FrontPicture = m_puzzle.Long("lFrontPictureIndex");
        BackPicture = m_puzzle.Long("lBackPictureIndex");
        PictureAlbum = m_puzzle.Long("lFrontAlbumIndex");
        m_labMessage->setText(QStringLiteral("Select a puzzle piece with your mouse and drag it."));
        CloseSplash();
        m_puzzle.Set("lRefreshWindow", 1);
        ReadTitles();
        setWindowTitle(QString::fromLatin1(kAppTitle) + QStringLiteral(": ") + Module().SettingsSection
                       + QStringLiteral(" - ") + LineOf(m_frontTitle, 1) + QLatin1Char(' ') + LineOf(m_frontTitle, 2));
    } catch (...) {
        Hourglass(false);
        DecrementBusy(false);
        throw;
    }
    Hourglass(false);
    m_puzzleDone = m_puzzle.Long("lNumberOfPieces") <= 1;
    if (!m_mnuHintsItem[1]->isChecked() && !Module().DemoMode) {
        m_mnuHintsItem[0]->setEnabled(true);
        m_mnuHintsItem[1]->setEnabled(true);
    }
    m_labTime->setText(FormatClock(CurrentSeconds));
    m_boxTopSide = 0;
    EnableItems();
    if (m_demoExitPending)
        ExitDemoMode();
}

void FrmPuzzle::ReadTitles()
{
    const QString separator = QLatin1String(kDescriptionSeparator);
    const auto read = [&](int32_t picture, QString& title, QString& note) {
        m_album.Set("lPictureIndex", picture);
        const QString description = m_album.String("sPictureDescription");
        title = TrimSpaces(StringField(description, 1, separator) + QLatin1Char('\n')
                           + StringField(description, 2, separator));
        note = TrimSpaces(StringField(description, 5, separator));
    };
    m_album.Set("lAlbumIndex", 4);
    read(BackPicture, m_backTitle, m_backNote);
    read(FrontPicture, m_frontTitle, m_frontNote);
}

// --- Restoring -----------------------------------------------------------------------------

bool FrmPuzzle::LoadPuzzle(const QString& file)
{
    TimerMode(0);
    if (Module().DemoMode)
        return false;
    m_puzzle.Set("sRestoreFileName", file);
    if (m_puzzle.Long("lRestoreRc") != 0)
        return false;
    const int32_t tableX = m_puzzle.Long("lTableX");
    const int32_t tableY = m_puzzle.Long("lTableY");
    if (tableX != 0 && tableY != 0 && (tableX < SaveTableX || tableY < SaveTableY)) {
        GrowTable();
        m_puzzle.Set("sSaveFileName", file);
        m_puzzle.Set("sRestoreFileName", file);
        if (m_puzzle.Long("lRestoreRc") != 0)
            return false;
    }
    return true;
}

void FrmPuzzle::GrowTable()
{
    if (m_puzzle.Long("lTableX") < SaveTableX)
        m_puzzle.Set("lTableX", SaveTableX);
    if (m_puzzle.Long("lTableY") < SaveTableY)
        m_puzzle.Set("lTableY", SaveTableY);
}

void FrmPuzzle::AfterRestore()
{
    SetTableColours(Five55toRGB(m_puzzle.Long("lTableColor")));
    SetLevelCaption(m_puzzle.Long("lDieAlbumIndex") % 5);
    TimerMode(5);
}

void FrmPuzzle::CloseSplash()
{
    ModuleState& m = Module();
    if (m.SplashWindow == 0)
        return;
    if (m_env.postMessage)
        m_env.postMessage(m.SplashWindow, kCloseSplashMessage);
    m.SplashWindow = 0;
}

// --- The clock -----------------------------------------------------------------------------

QString FrmPuzzle::FormatClock(int32_t seconds)
{
    seconds = std::max(seconds, 0);
    if (seconds <= kSecondsPerDay)
        return TimeOfDay(seconds % kSecondsPerDay);
    seconds = std::min(seconds, 100 * kSecondsPerDay);
    const int32_t days = seconds / kSecondsPerDay;
    return QString::number(days) + (days == 1 ? QStringLiteral(" Day ") : QStringLiteral(" Days "))
        + TimeOfDay(seconds % kSecondsPerDay);
}

void FrmPuzzle::tmrClock_Timer()
{
    if (!m_clockRunning || m_puzzle.Long("lNumberOfPieces") <= 1)
        return;
    const int64_t now = m_env.clockSeconds();
    if (now == m_lastClockSecond)
        return;
    // The time read from the settings may be anything up to the largest
    // number the settings hold: the clock stops there.
    if (m_lastClockSecond != 0)
        CurrentSeconds = static_cast<int32_t>(std::clamp<int64_t>(int64_t(CurrentSeconds) + (now - m_lastClockSecond),
                                                                  std::numeric_limits<int32_t>::min(),
                                                                  std::numeric_limits<int32_t>::max()));
    m_lastClockSecond = now;
    m_labTime->setText(FormatClock(CurrentSeconds));
    FitStatusBar();
}

// --- Completion and progress -------------------------------------------------------------------

void FrmPuzzle::QvrPuzle1_LookingAtCompletedSide(bool TopSide)
{
    Guard("QvrPuzle1_LookingAtCompletedSide", [&] {
        if (m_picQXWStopSolving->isVisible() || !m_picQXWStopSolving->isHidden())
            StopSolving();
        m_puzzle.Set("lRefreshWindow", 1);
        const int32_t picture = TopSide ? FrontPicture : BackPicture;
        const QString wave = QStringLiteral("Wave%1.wav").arg(picture, 3, 10, QLatin1Char('0'));
        if (Module().DemoMode) {
            PlayWave(wave, WaveMode::Wait);
            return;
        }
        PlayWave(wave, WaveMode::Async);
        TimerMode(0);
        if (!m_puzzleDone) {
            m_puzzleDone = true;
            m_mnuHintsItem[0]->setEnabled(false);
            m_mnuHintsItem[1]->setEnabled(false);
            ShowFanFair(TopSide ? m_frontTitle : m_backTitle, TopSide ? m_frontNote : m_backNote);
        }
    });
}

void FrmPuzzle::ShowFanFair(const QString& title, const QString& note)
{
    int32_t joins = m_puzzle.Long("lNumberOfPlayerSnicks") + 1;
    if (joins == 1)
        joins = 0;
    const int32_t hints = m_puzzle.Long("lNumberOfComputerAssists");
    const int32_t pieces = m_puzzle.Long("lOriginalNumberOfPieces");
    const QString line2 = LineOf(title, 2);
    m_lastStatistics = QStringLiteral("You have solved ") + LineOf(title, 1)
        + (line2.isEmpty() ? QString() : QLatin1Char(' ') + line2) + QStringLiteral("!\n\nYou connected ")
        + QString::number(joins) + QStringLiteral(" out of ") + QString::number(pieces) + QStringLiteral(" pieces with ")
        + QString::number(hints) + QStringLiteral(" hints in ") + m_labTime->text() + QLatin1Char('.');
    m_album.Set("lAlbumIndex", 4);
    m_env.windows->FanFair(*this, m_lastStatistics, note);
}

void FrmPuzzle::QvrPuzle1_CutAnotherPiece(double PercentDone)
{
    Guard("QvrPuzle1_CutAnotherPiece", [&] {
        PuzzleWindows& windows = *m_env.windows;
        if (PercentDone >= 200 && windows.BusyVisible())
            windows.BusyStopAnimation();
        if (PercentDone == 200 && m_puzzle.Long("lNumberOfPieces") > 1)
            PlayWave(QStringLiteral("puzzfall.wav"), WaveMode::Async);
        else if (windows.BusyVisible())
            windows.BusyStep();
    });
}

// --- The busy guard ------------------------------------------------------------------------------

void FrmPuzzle::DisableItems()
{
    ++m_busyCount;
    if (!Module().DemoMode) {
        for (QMenu* menu : { m_mnuPuzzle, m_mnuHints, m_mnuoptions })
            menu->menuAction()->setEnabled(false);
    }
    m_mnuHelpItem[3]->setEnabled(false);
    HideBoxTop();
}

void FrmPuzzle::EnableItems()
{
    if (!Module().DemoMode) {
        for (QMenu* menu : { m_mnuPuzzle, m_mnuHints, m_mnuoptions })
            menu->menuAction()->setEnabled(true);
        m_mnuHelpItem[3]->setEnabled(true);
    }
    if (m_mnuoptionsitem[3]->isChecked())
        ShowBoxTopAnew();
    DecrementBusy(true);
}

void FrmPuzzle::DecrementBusy(bool checkExit)
{
    if (m_busyCount > 0)
        --m_busyCount;
    if (checkExit && m_busyCount == 0 && m_exitPending)
        ExitAndClose();
}

void FrmPuzzle::unloadallformsButMe()
{
    m_env.windows->CloseAll();
}

void FrmPuzzle::Hourglass(bool on)
{
    if (on && !m_hourglass) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_hourglass = true;
    } else if (!on && m_hourglass) {
        // The error report may have put the pointer back already.
        if (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        m_hourglass = false;
    }
}

} // namespace qm::game
