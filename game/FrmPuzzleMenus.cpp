// The actions of the main window's menus, pause and resume, the game timer
// Timer1 (automatic solving, the demonstration, the idle state, a deferred
// exit), the hints, Show All Pieces Face Up, the demonstration and help.
#include "game/FrmPuzzle.h"

#include "game/ErrorGuard.h"
#include "game/HelpWindow.h"
#include "platform/MessageBox.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace qm::game {

namespace {

constexpr char kDragMessage[] = "Select a puzzle piece with your mouse and drag it.";
constexpr char kIdleMessage[] = "Choose item from the Puzzle menu to play a puzzle or Exit.";
constexpr int kTimer1Attempts = 10;

} // namespace

// --- Puzzle menu ---------------------------------------------------------------------

void FrmPuzzle::mnuPuzzleItem_Click(int index)
{
    // Automatic solving ends before any item of this menu runs.
    if (m_mnuHintsItem[1]->isChecked())
        mnuHintsItem_Click(1);
    switch (index) {
    case 0:
        SelectPuzzle();
        break;
    case 3:
        TimerMode(0);
        TimerMode(4);
        break;
    case 4:
        ReplayPuzzle();
        break;
    case 5:
        cmdResume_Click();
        break;
    case 7:
        SetWallpaper(Module().WindowsFolder + QStringLiteral("QmPhoto.BMP"));
        break;
    case 10:
        if (Module().DemoMode)
            ExitDemoMode();
        else
            EnterDemoMode();
        break;
    case 11:
        ExitAndSave();
        break;
    default:
        break;
    }
}

void FrmPuzzle::SelectPuzzle()
{
    TimerMode(0);
    FrontPicture = m_puzzle.Long("lFrontPictureIndex");
    BackPicture = m_puzzle.Long("lBackPictureIndex");
    m_env.windows->SelectImage(*this);
    TimerMode(NewFrontPicture < 0 ? 1 : 3);
}

void FrmPuzzle::ReplayPuzzle()
{
    TimerMode(0);
    NewFrontPicture = FrontPicture;
    NewBackPicture = BackPicture;
    NewAlbum = m_puzzle.Long("lBackAlbumIndex");
    m_keepDie = true;
    Hourglass(true);
    TimerMode(3);
}

void FrmPuzzle::ExitAndSave()
{
    if (m_busyCount != 0) {
        m_labMessage->setText(QStringLiteral("Leaving Quiltmark..."));
        m_exitPending = true;
        return;
    }
    ExitAndClose();
}

void FrmPuzzle::SetWallpaper(const QString& bitmapPath)
{
    m_env.windows->SavePicture(*this, bitmapPath);
}

// --- Pause ------------------------------------------------------------------------------

void FrmPuzzle::cmdResume_Click()
{
    if (!m_cmdResume->isHidden()) {
        m_cmdResume->hide();
        TimerMode(1);
    } else {
        TimerMode(0);
        m_cmdResume->setGeometry(m_picHoldPuzzle->geometry());
        m_cmdResume->show();
        m_cmdResume->raise();
    }
}

// --- Hints -----------------------------------------------------------------------------------

void FrmPuzzle::mnuHintsItem_Click(int index)
{
    if (!m_cmdResume->isHidden())
        cmdResume_Click();
    if (index == 0)
        PlaceOnePiece();
    else if (index == 1)
        SetSolving(!m_mnuHintsItem[1]->isChecked());
}

void FrmPuzzle::PlaceOnePiece()
{
    m_placingPiece = true;
    ++m_busyCount;
    if (!Module().DemoMode)
        m_mnuHintsAllFaceUp->setEnabled(false);
    try {
        m_puzzle.Set("lAssembleOnePiece", 1);
    } catch (...) {
        m_placingPiece = false;
        DecrementBusy(false);
        throw;
    }
    if (!Module().DemoMode && m_picQXWStopSolving->isHidden())
        m_mnuHintsAllFaceUp->setEnabled(true);
    m_placingPiece = false;
    // A pending exit waits for the next tick of Timer1.
    DecrementBusy(false);
}

void FrmPuzzle::SetSolving(bool solving)
{
    m_mnuHintsItem[1]->setChecked(solving);
    TimerMode(0);
    m_picQXWStopSolving->setVisible(solving);
    if (solving)
        m_picQXWStopSolving->raise();
    m_mnuHintsItem[0]->setEnabled(!m_puzzleDone);
    m_mnuHintsAllFaceUp->setEnabled(!solving);
    m_labMessage->setText(solving
                              ? QStringLiteral("Automatically Solving Puzzle for you.  Click 'Stop Solving' to end auto solving.")
                              : QLatin1String(kDragMessage));
    TimerMode(1);
}

void FrmPuzzle::StopSolving()
{
    TimerMode(0);
    mnuHintsItem_Click(1);
}

void FrmPuzzle::cmdQXWStopSolving_Click()
{
    StopSolving();
}

void FrmPuzzle::mnuHintsAllFaceUp_Click()
{
    if (m_placingPiece)
        return;
    Hourglass(true);
    // Restoring with a face-up mode turns every piece face up.
    m_puzzle.Set("lScatterRightSideUp", 1);
    m_puzzle.Set("sSaveFileName", SaveFilePath());
    m_puzzle.Set("lShutDown", 1);
    m_puzzle.Set("lRefreshWindow", 1);
    m_puzzle.Set("sRestoreFileName", SaveFilePath());
    Hourglass(false);
}

// --- Options menu --------------------------------------------------------------------------------

void FrmPuzzle::mnuoptionsitem_Click(int index)
{
    switch (index) {
    case 0: {
        QAction* sounds = m_mnuoptionsitem[0];
        sounds->setChecked(!sounds->isChecked());
        m_puzzle.Set("lSoundOn", sounds->isChecked() ? -1 : 0);
        break;
    }
    case 3:
        ShowBoxTopClick();
        break;
    case 4: {
        QAction* timer = m_mnuoptionsitem[4];
        timer->setChecked(!timer->isChecked());
        m_labTime->setVisible(timer->isChecked());
        FitStatusBar();
        break;
    }
    case 6: {
        TimerMode(0);
        m_env.windows->Options(*this, true);
        if (Module().OptionsChanged) {
            DisableItems();
            Hourglass(true);
            SetPuzzleOptions();
            m_puzzle.Set("sSaveFileName", SaveFilePath());
            m_puzzle.Set("lShutDown", 1);
            m_puzzle.Set("lRefreshWindow", 1);
            m_puzzle.Set("sRestoreFileName", SaveFilePath());
            Hourglass(false);
            EnableItems();
        }
        TimerMode(1);
        break;
    }
    case 8:
        ZoomBoxTopClick();
        break;
    default:
        break;
    }
}

// --- Help menu ----------------------------------------------------------------------------------

void FrmPuzzle::mnuHelpItem_Click(int index)
{
    switch (index) {
    case 0:
        ShowHelp(QStringLiteral("QmHelp.html"), kHelpFinder, 0);
        break;
    case 1:
        ShowHelp(QStringLiteral("JHistory.html"), kHelpForceFile, 0);
        break;
    case 3:
        TimerMode(0);
        m_env.windows->About(*this);
        TimerMode(1);
        break;
    default:
        break;
    }
}

void FrmPuzzle::ShowHelp(const QString& file, int command, int context)
{
    m_help->Command(m_programPath + file, command, context);
}

// --- Timer1 ----------------------------------------------------------------------------------------

bool FrmPuzzle::Timer1Step(const std::function<void()>& statement)
{
    // Overflow is retried quietly up to ten times; other errors ask the
    // player. Either way a statement that keeps failing is skipped. False
    // ends the tick (Abort).
    for (int attempt = 1;; ++attempt) {
        CaughtError caught;
        try {
            statement();
            return true;
        } catch (...) {
            caught = DescribeCurrentException();
        }
        if (caught.number == kErrOverflow) {
            if (attempt < kTimer1Attempts)
                continue;
            return true;
        }
        MessageRequest request;
        request.text = (caught.description + QStringLiteral("\n\n") + SupportLines()).toStdString();
        request.caption = kAppTitle;
        request.buttons = MessageButtons::AbortRetryIgnore;
        request.icon = MessageIcon::Question;
        switch (ShowMessageBox(request)) {
        case MessageAnswer::Abort:
            return false;
        case MessageAnswer::Retry:
            if (attempt < kTimer1Attempts)
                continue;
            return true;
        default:
            return true;
        }
    }
}

void FrmPuzzle::Timer1_Timer()
{
    int32_t pieces = 0;
    if (!Timer1Step([&] { pieces = m_puzzle.Long("lNumberOfPieces"); }))
        return;
    if (pieces > 1) {
        if (Module().DemoMode || m_mnuHintsItem[1]->isChecked()) {
            if (!Timer1Step([this] { PlaceOnePiece(); }))
                return;
        } else {
            m_mnuHintsItem[0]->setEnabled(true);
            m_mnuHintsItem[1]->setEnabled(true);
            if (m_picQXWStopSolving->isHidden())
                m_mnuHintsAllFaceUp->setEnabled(true);
        }
        m_demoIdleMs = 0;
    } else if (Module().DemoMode) {
        m_demoIdleMs += m_timer1->interval();
        if (m_demoIdleMs > 1000 && !m_startingPuzzle) {
            m_demoIdleMs = 0;
            if (!Timer1Step([this] { TimerMode(4); }))
                return;
        }
    } else {
        m_mnuHintsItem[1]->setChecked(false);
        m_picQXWStopSolving->hide();
        m_mnuHintsItem[0]->setEnabled(false);
        m_mnuHintsItem[1]->setEnabled(false);
        m_mnuHintsAllFaceUp->setEnabled(true);
        if (m_labMessage->text() != QLatin1String(kIdleMessage))
            m_labMessage->setText(QLatin1String(kIdleMessage));
        m_labTime->setText(FormatClock(CurrentSeconds));
        TimerMode(0);
    }
    if (m_exitPending)
        Timer1Step([this] { ExitAndClose(); });
}

// --- The demonstration ----------------------------------------------------------------------------

void FrmPuzzle::EnterDemoMode()
{
    Module().DemoMode = true;
    for (int item : { 0, 3, 4, 5, 7 })
        m_mnuPuzzleItem[item]->setEnabled(false);
    m_mnuPuzzleItem[10]->setEnabled(true);
    m_mnuPuzzleItem[10]->setChecked(true);
    m_mnuPuzzleItem[11]->setText(QStringLiteral("E&xit"));
    for (QMenu* menu : { m_mnuHints, m_mnuoptions, m_mnuHelp })
        menu->menuAction()->setEnabled(false);
    m_mnuPuzzle->menuAction()->setEnabled(true);
    m_savedSecondsBeforeDemo = CurrentSeconds;
    TimerMode(0);
    m_boxTopWasShown = m_mnuoptionsitem[3]->isChecked();
    if (m_boxTopWasShown)
        ShowBoxTopClick();
    ++m_busyCount;
    try {
        m_puzzle.Set("sSaveFileName", SaveFilePath());
        TimerMode(4);
    } catch (...) {
        DecrementBusy(false);
        throw;
    }
    DecrementBusy(true);
}

void FrmPuzzle::ExitDemoMode()
{
    if (m_puzzle.Long("lStartUp") == 1) {
        m_demoExitPending = true;
        return;
    }
    Module().DemoMode = false;
    for (int item : { 0, 3, 4, 5, 7 })
        m_mnuPuzzleItem[item]->setEnabled(true);
    m_mnuPuzzleItem[10]->setChecked(false);
    m_mnuPuzzleItem[11]->setText(QStringLiteral("E&xit && Save"));
    for (QMenu* menu : { m_mnuHints, m_mnuoptions, m_mnuHelp })
        menu->menuAction()->setEnabled(true);
    SecondsUsed = m_savedSecondsBeforeDemo;
    if (m_boxTopWasShown)
        ShowBoxTopClick();
    m_demoExitPending = false;
    if (!LoadPuzzle(SaveFilePath()))
        TimerMode(4);
    else
        AfterRestore();
}

} // namespace qm::game
