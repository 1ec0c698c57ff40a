// What the puzzle session shows in the main window: the title, the status
// bar's message, level and clock, the menus while a puzzle is set up, the
// hints, the table's colours and the hourglass; and the puzzle control's
// events, which the session answers.
#include "game/FrmPuzzle.h"

#include "game/BoxTopPanel.h"
#include "game/ErrorGuard.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

namespace qm::game {

// --- The status bar and the title ----------------------------------------------------

void FrmPuzzle::SetTitle(const QString& title) { setWindowTitle(title); }

void FrmPuzzle::ShowMessage(const QString& text) { m_labMessage->setText(text); }

void FrmPuzzle::ShowLevel(int32_t level)
{
    static const char* const kLevels[] = { "Level=Easy", "Level=Moderate", "Level=Difficult", "Level=Shattered Glass",
                                           "Level=Impossible???" };
    if (level < 0 || level > 4)
        return;
    m_labLevel->setText(QLatin1String(kLevels[level]));
    FitStatusBar();
}

void FrmPuzzle::ShowTime(const QString& text) { m_labTime->setText(text); }

QString FrmPuzzle::TimeShown() const { return m_labTime->text(); }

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

void FrmPuzzle::SetTableColours(int32_t stopSolving, int32_t holder, int32_t boxTop)
{
    SetBackColour(m_picQXWStopSolving, stopSolving);
    SetBackColour(m_picHoldPuzzle, holder);
    SetBackColour(m_picBoxTop, boxTop);
}

int FrmPuzzle::ScreenWidth() const { return m_screenSize.width(); }

void FrmPuzzle::HideResume() { m_cmdResume->hide(); }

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

// --- The menus while a puzzle is set up ----------------------------------------------------

void FrmPuzzle::DisableMenus()
{
    if (!Module().DemoMode) {
        for (QMenu* menu : { m_mnuPuzzle, m_mnuHints, m_mnuoptions })
            menu->menuAction()->setEnabled(false);
    }
    m_mnuHelpItem[3]->setEnabled(false);
    HideBoxTop();
}

void FrmPuzzle::EnableMenus()
{
    if (!Module().DemoMode) {
        for (QMenu* menu : { m_mnuPuzzle, m_mnuHints, m_mnuoptions })
            menu->menuAction()->setEnabled(true);
        m_mnuHelpItem[3]->setEnabled(true);
    }
    if (m_mnuoptionsitem[3]->isChecked())
        ShowBoxTopAnew();
}

void FrmPuzzle::OfferHints()
{
    if (m_mnuHintsItem[1]->isChecked())
        return;
    m_mnuHintsItem[0]->setEnabled(true);
    m_mnuHintsItem[1]->setEnabled(true);
}

void FrmPuzzle::WithdrawHints()
{
    m_mnuHintsItem[0]->setEnabled(false);
    m_mnuHintsItem[1]->setEnabled(false);
}

void FrmPuzzle::Close() { close(); }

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
    Guard("QvrPuzle1_CutAnotherPiece", [&] { m_session.CutAnotherPiece(PercentDone); });
}

} // namespace qm::game
