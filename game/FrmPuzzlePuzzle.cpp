// What the puzzle session shows in the main window: the title, the status
// bar's message, level and clock, the menus while a puzzle is set up, the
// hints, the table's colours and the hourglass; and the puzzle control's
// events, which the session answers.
#include "game/FrmPuzzle.h"

#include "game/BoxTopPanel.h"
#include "game/ErrorGuard.h"
#include "game/session/StringsAndNumbers.h"
#include "platform/BuildProgress.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QPushButton>

namespace qm::game {

// --- The status bar and the title ----------------------------------------------------

void FrmPuzzle::TitleChanged(const QString& title) { setWindowTitle(title); }

void FrmPuzzle::MessageChanged(const QString& text) { m_labMessage->setText(text); }

void FrmPuzzle::LevelChanged(int32_t level)
{
    const QString text = LevelText(level);
    if (text.isEmpty())
        return;
    m_labLevel->setText(text);
    FitStatusBar();
}

void FrmPuzzle::ClockChanged(const QString& text, bool ticking)
{
    m_labTime->setText(text);
    if (ticking)
        FitStatusBar();
}

// The clock's tick also shows the progress, so that every join (and every
// new, restored or reassembled puzzle) shows within a tick.
void FrmPuzzle::tmrClock_Timer()
{
    m_session.ClockTick();
    ShowProgress();
}

// --- The table --------------------------------------------------------------------------

void FrmPuzzle::SetBackColour(QWidget* widget, int32_t rgb)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF));
    widget->setPalette(palette);
}

void FrmPuzzle::TableColoursChanged(int32_t stopSolving, int32_t holder, int32_t boxTop)
{
    SetBackColour(m_picQXWStopSolving, stopSolving);
    SetBackColour(m_picHoldPuzzle, holder);
    SetBackColour(m_picBoxTop, boxTop);
}

void FrmPuzzle::ResumeWithdrawn() { m_cmdResume->hide(); }

void FrmPuzzle::HourglassChanged(bool on)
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

// --- The menus while a puzzle is set up ----------------------------------------------------

void FrmPuzzle::ItemsEnabledChanged(bool enabled)
{
    if (!Module().DemoMode) {
        for (QMenu* menu : { m_mnuPuzzle, m_mnuHints, m_mnuoptions })
            menu->menuAction()->setEnabled(enabled);
    }
    if (!enabled) {
        m_mnuHelpItem[kAbout]->setEnabled(false);
        HideBoxTop();
        return;
    }
    if (!Module().DemoMode)
        m_mnuHelpItem[kAbout]->setEnabled(true);
    if (m_session.BoxTopShown())
        ShowBoxTopAnew();
}

void FrmPuzzle::HintsOfferedChanged(bool offered)
{
    // Solving keeps its items as they are.
    if (offered && m_mnuHintsItem[kSolvePuzzle]->isChecked())
        return;
    m_mnuHintsItem[kPlaceOnePiece]->setEnabled(offered);
    m_mnuHintsItem[kSolvePuzzle]->setEnabled(offered);
}

void FrmPuzzle::CloseRequested() { close(); }

// --- The puzzle control's events ------------------------------------------------------------

void FrmPuzzle::QvrPuzle1_LookingAtCompletedSide(bool TopSide)
{
    Guard("QvrPuzle1_LookingAtCompletedSide", [&] {
        if (m_picQXWStopSolving->isVisible() || !m_picQXWStopSolving->isHidden())
            StopSolving();
        m_session.CompletedSide(TopSide);
    });
}

void FrmPuzzle::QvrPuzle1_CutAnotherPiece(double PercentDone)
{
    Guard("QvrPuzle1_CutAnotherPiece", [&] {
        m_session.CutAnotherPiece(PercentDone);
        // A puzzle just built starts where the whole picture shows, whatever
        // the zoom of the one before.
        if (PercentDone == kProgressBuildEnded && m_puzzleWindow
            && m_puzzleWindow->metaObject()->indexOfSlot("zoomToPicture()") >= 0)
            QMetaObject::invokeMethod(m_puzzleWindow, "zoomToPicture");
    });
}

} // namespace qm::game
