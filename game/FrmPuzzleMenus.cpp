// The actions of the main window's menus, pause and resume, the game timer
// Timer1 (automatic solving, the demonstration, the idle state, a deferred
// exit), the hints, Show All Pieces Face Up, the demonstration's menus and
// help.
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
// Upper limit on how often Timer1Step runs one statement within a tick, shared by quiet overflow
// retries and the player's own Retry answers.
constexpr int kTimer1Attempts = 10;

} // namespace

// --- Puzzle menu ---------------------------------------------------------------------

void FrmPuzzle::mnuPuzzleItem_Click(int index)
{
    // Automatic solving ends before any item of this menu runs.
    if (m_mnuHintsItem[kSolvePuzzle]->isChecked())
        mnuHintsItem_Click(kSolvePuzzle);
    switch (index) {
    case kSelectPuzzle:
        m_session.SelectPuzzle();
        break;
    case kPlayRandomPuzzle:
        m_session.PlayRandomPuzzle();
        break;
    case kReplayPuzzle:
        m_session.ReplayPuzzle();
        break;
    case kPauseResume:
        cmdResume_Click();
        break;
    case kSetAsWallpaper:
        m_env.windows->SavePicture(m_session, Module().WindowsFolder + QStringLiteral("QmPhoto.BMP"));
        break;
    case kDemonstration:
        // One item both enters and leaves the demonstration. Its check mark is not touched here;
        // DemoModeChanged sets it.
        if (Module().DemoMode)
            m_session.ExitDemoMode();
        else
            m_session.EnterDemoMode();
        break;
    case kExitAndSave:
        m_session.ExitAndSave();
        break;
    default:
        break;
    }
}

// --- Pause ------------------------------------------------------------------------------

void FrmPuzzle::cmdResume_Click()
{
    // The button's own hidden flag is the pause state. isHidden, unlike isVisible, does not depend
    // on whether the parent widgets are shown.
    if (!m_cmdResume->isHidden()) {
        m_cmdResume->hide();
        m_session.TimerMode(kRunClock);
    } else {
        m_session.TimerMode(kStopClock);
        // The holder's geometry is taken afresh at each pause, and raise puts the button above its
        // siblings, so it covers the whole holder.
        m_cmdResume->setGeometry(m_picHoldPuzzle->geometry());
        m_cmdResume->show();
        m_cmdResume->raise();
    }
}

// --- Hints -----------------------------------------------------------------------------------

void FrmPuzzle::mnuHintsItem_Click(int index)
{
    // A hint ends a pause first. The test is needed because cmdResume_Click toggles: called while
    // the game runs, it would pause it.
    if (!m_cmdResume->isHidden())
        cmdResume_Click();
    if (index == kPlaceOnePiece)
        PlaceOnePiece();
    else if (index == kSolvePuzzle)
        SetSolving(!m_mnuHintsItem[kSolvePuzzle]->isChecked());
}

// Places one piece, for the menu item and for each Timer1 tick while solving or demonstrating.
// While m_placingPiece is set, arranging and turning all pieces face up are refused. EnterBusy has
// to be paired with one DecrementBusy on both ways out.
void FrmPuzzle::PlaceOnePiece()
{
    m_placingPiece = true;
    m_session.EnterBusy();
    if (!Module().DemoMode)
        m_mnuHintsAllFaceUp->setEnabled(false);
    try {
        m_session.QvrPuzle1().AssembleOnePiece();
    } catch (...) {
        // Both marks are undone before the error travels on to the caller; a flag left set would
        // keep the arranging items refused. The face-up item stays disabled here until a Timer1
        // tick outside solving enables it.
        m_placingPiece = false;
        m_session.DecrementBusy(false);
        throw;
    }
    // A shown panel means that automatic solving is on, and then the item stays disabled between
    // pieces.
    if (!Module().DemoMode && m_picQXWStopSolving->isHidden())
        m_mnuHintsAllFaceUp->setEnabled(true);
    m_placingPiece = false;
    // A pending exit waits for the next tick of Timer1.
    m_session.DecrementBusy(false);
}

// Turns automatic solving on or off without placing a piece itself: Timer1_Timer reads the check
// mark and places one piece a tick. The check mark and the stop panel must change together, since
// StopSolving's callers go by the panel and the timer by the mark.
void FrmPuzzle::SetSolving(bool solving)
{
    m_mnuHintsItem[kSolvePuzzle]->setChecked(solving);
    m_session.TimerMode(kStopClock);
    m_picQXWStopSolving->setVisible(solving);
    if (solving)
        m_picQXWStopSolving->raise();
    m_mnuHintsItem[kPlaceOnePiece]->setEnabled(!m_session.PuzzleDone());
    m_mnuHintsAllFaceUp->setEnabled(!solving);
    m_labMessage->setText(
        solving ? QStringLiteral("Automatically Solving Puzzle for you.  Click 'Stop Solving' to end auto solving.")
                : QLatin1String(kDragMessage));
    m_session.TimerMode(kRunClock);
}

// Ends solving through the menu item, which toggles, so it may be called only while solving is on;
// otherwise it would start it. SetSolving finishes with kRunClock, so the clock does not stay
// stopped.
void FrmPuzzle::StopSolving()
{
    m_session.TimerMode(kStopClock);
    mnuHintsItem_Click(kSolvePuzzle);
}

void FrmPuzzle::cmdQXWStopSolving_Click() { StopSolving(); }

void FrmPuzzle::mnuHintsAllFaceUp_Click()
{
    // The flag is set only during PlaceOnePiece, so this catches a click that arrives before that
    // call has returned.
    if (m_placingPiece)
        return;
    m_session.TurnAllPiecesFaceUp();
}

// --- Arranging pieces (after the design's items of the Hints menu) ------------------------------

void FrmPuzzle::AddArrangeItems()
{
    // The order is fixed: an entry's position is the index that ArrangeItem_Click switches on.
    const struct {
        const char* caption;
        QKeySequence shortcut;
    } items[4] = {
        { "A&rrange Selected", QKeySequence(Qt::Key_R) },
        { "Gather &Edge Pieces", {} },
        { "Gather Face-&Down Pieces", {} },
        { "Gather Face-&Up Pieces", {} },
    };
    m_mnuHints->addSeparator()->setObjectName(QStringLiteral("mnuArrangeDiv"));
    // i is captured by value because the action fires long after the loop has ended.
    for (int i = 0; i < 4; ++i)
        m_arrangeItems[size_t(i)] = AddItem(m_mnuHints, QString::fromLatin1(items[i].caption), items[i].shortcut,
                                            [this, i] { Guard("ArrangeItem_Click", [&] { ArrangeItem_Click(i); }); });
}

// Arranging only moves pieces on the table; it waits while a hint carries
// a piece or the game is paused.
void FrmPuzzle::ArrangeItem_Click(int index)
{
    // A click in either state is dropped, not kept for later.
    if (m_placingPiece || !m_cmdResume->isHidden())
        return;
    const QvrPuzleControl& puzzle = m_session.QvrPuzle1();
    switch (index) {
    case 0:
        puzzle.ArrangeSelected();
        break;
    case 1:
        puzzle.GatherEdgePieces();
        break;
    case 2:
        puzzle.GatherFaceDownPieces();
        break;
    case 3:
        puzzle.GatherFaceUpPieces();
        break;
    default:
        break;
    }
}

// --- Options menu --------------------------------------------------------------------------------

void FrmPuzzle::mnuoptionsitem_Click(int index)
{
    switch (index) {
    case kSounds: {
        QAction* sounds = m_mnuoptionsitem[kSounds];
        sounds->setChecked(!sounds->isChecked());
        // The control is given -1 for on and 0 for off, read from the mark just turned.
        m_session.QvrPuzle1().SetSoundOn(sounds->isChecked() ? -1 : 0);
        break;
    }
    // The mark is not turned here; it follows in BoxTopShownChanged once the session announces the
    // change.
    case kShowBoxTop:
        ShowBoxTopClick();
        break;
    case kShowTimer: {
        QAction* timer = m_mnuoptionsitem[kShowTimer];
        timer->setChecked(!timer->isChecked());
        m_labTime->setVisible(timer->isChecked());
        // The other labels are placed from the clock's left edge, so they move when it comes or
        // goes. In a bar 800 wide, a clock 50 wide starts at 746 and the level ends at 742; with
        // the clock hidden the level ends at 796.
        FitStatusBar();
        break;
    }
    case kPuzzleFeatures: {
        m_session.TimerMode(kStopClock);
        m_env.windows->Options(m_session, true);
        // Read only after the options window call returns, and applied before the clock runs
        // again.
        if (Module().OptionsChanged)
            m_session.ApplyChangedOptions();
        m_session.TimerMode(kRunClock);
        break;
    }
    case kZoomBoxTop:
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
    case kHelpTopics:
        ShowHelp(QStringLiteral("QmHelp.html"), kHelpFinder, 0);
        break;
    case kHistoryOfJigsaw:
        ShowHelp(QStringLiteral("JHistory.html"), kHelpForceFile, 0);
        break;
    case kAbout:
        m_session.TimerMode(kStopClock);
        m_env.windows->About(m_session);
        m_session.TimerMode(kRunClock);
        break;
    default:
        break;
    }
}

// The file name is appended as it is, so m_programPath has to end with a separator.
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
        // Declared outside the try so that the message box opens after the handler has ended.
        CaughtError caught;
        try {
            statement();
            return true;
        } catch (...) {
            caught = DescribeCurrentException();
        }
        if (caught.number == kErrOverflow) {
            // Failures one to nine run the statement again; the tenth gives it up and lets the
            // tick go on.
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
        // Ignore also returns true, so true does not mean that the statement succeeded.
        default:
            return true;
        }
    }
}

void FrmPuzzle::Timer1_Timer()
{
    // Zero stands if the count fails and is skipped; the tick then goes on as if no puzzle were in
    // play.
    int32_t pieces = 0;
    if (!Timer1Step([&] { pieces = m_session.QvrPuzle1().NumberOfPieces(); }))
        return;
    if (pieces > 1) {
        if (Module().DemoMode || m_mnuHintsItem[kSolvePuzzle]->isChecked()) {
            if (!Timer1Step([this] { PlaceOnePiece(); }))
                return;
        } else {
            m_mnuHintsItem[kPlaceOnePiece]->setEnabled(true);
            m_mnuHintsItem[kSolvePuzzle]->setEnabled(true);
            if (m_picQXWStopSolving->isHidden())
                m_mnuHintsAllFaceUp->setEnabled(true);
        }
        m_demoIdleMs = 0;
    } else if (Module().DemoMode) {
        // Idle time is summed from timer intervals. At 250 ms the fifth tick makes 1250 and starts
        // a random puzzle; 1000 is not yet enough. While a puzzle is starting the sum keeps
        // growing.
        m_demoIdleMs += m_timer1->interval();
        if (m_demoIdleMs > 1000 && !m_session.StartingPuzzle()) {
            m_demoIdleMs = 0;
            if (!Timer1Step([this] { m_session.TimerMode(kRandomPuzzle); }))
                return;
        }
    } else {
        // Solving is cleared directly, not through SetSolving, which would set the clock running
        // again.
        m_mnuHintsItem[kSolvePuzzle]->setChecked(false);
        m_picQXWStopSolving->hide();
        m_mnuHintsItem[kPlaceOnePiece]->setEnabled(false);
        m_mnuHintsItem[kSolvePuzzle]->setEnabled(false);
        m_mnuHintsAllFaceUp->setEnabled(true);
        // This branch can run tick after tick, so the text is set only when it differs.
        if (m_labMessage->text() != QLatin1String(kIdleMessage))
            m_labMessage->setText(QLatin1String(kIdleMessage));
        m_labTime->setText(PuzzleSession::FormatClock(m_session.CurrentSeconds));
        m_session.TimerMode(kStopClock);
    }
    // Comes last, when PlaceOnePiece has given back its busy count. An Abort earlier in the tick
    // leaves the exit pending for a later one.
    if (m_session.ExitPending())
        Timer1Step([this] { m_session.ExitAndClose(); });
}

// --- The demonstration ----------------------------------------------------------------------------

void FrmPuzzle::DemoModeChanged(bool demo)
{
    for (int item : { kSelectPuzzle, kPlayRandomPuzzle, kReplayPuzzle, kPauseResume, kSetAsWallpaper })
        m_mnuPuzzleItem[item]->setEnabled(!demo);
    // This also makes TakesPhotos refuse dropped files during the demonstration.
    m_mnuNewFromPhotos->setEnabled(!demo);
    if (demo)
        m_mnuPuzzleItem[kDemonstration]->setEnabled(true);
    m_mnuPuzzleItem[kDemonstration]->setChecked(demo);
    m_mnuPuzzleItem[kExitAndSave]->setText(demo ? QStringLiteral("E&xit") : QStringLiteral("E&xit && Save"));
    for (QMenu* menu : { m_mnuHints, m_mnuoptions, m_mnuHelp })
        menu->menuAction()->setEnabled(!demo);
    // ItemsEnabledChanged leaves the menus alone in demo mode, so a puzzle menu disabled
    // beforehand would stay so, and Demonstration and Exit would be out of reach.
    if (demo)
        m_mnuPuzzle->menuAction()->setEnabled(true);
}

} // namespace qm::game
