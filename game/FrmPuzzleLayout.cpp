// The main window's layout: the table's holder, the stop-solving panel, the
// pause button and the status bar, fitted to the window, and the checks of
// the screen's size and colour class that make the puzzle follow a display
// change.
#include "game/FrmPuzzle.h"

#include "game/ErrorGuard.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace qm::game {

QSize FrmPuzzle::ScreenSize()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize(1024, 768);
}

void FrmPuzzle::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    if (m_activated || m_laidOut)
        Guard("Form_Resize", [this] { ResizeLayout(); });
}

void FrmPuzzle::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // The player leaves the game for a while: the puzzle is saved first.
    const bool leaving = (event->type() == QEvent::ActivationChange && !isActiveWindow())
        || (event->type() == QEvent::WindowStateChange && isMinimized());
    if (leaving && m_activated && !m_closing)
        Guard("Form_Deactivate", [this] { m_session.SaveWhilePlaying(); });
    if (event->type() == QEvent::WindowStateChange && m_laidOut)
        Guard("Form_Resize", [this] { ResizeLayout(); });
}

void FrmPuzzle::ResizeLayout()
{
    m_picStatusBar->hide();
    if (PauseWhileMinimized())
        return;
    const std::optional<bool> fitAnew = FitAnew();
    // A new screen maximises the window first; its resize lays it out.
    if (!fitAnew)
        return;
    PlaceTable(*fitAnew);
    PlaceOverlays();
    CheckColourClass();
}

bool FrmPuzzle::PauseWhileMinimized()
{
    if (isMinimized()) {
        if (!m_cmdResume->isVisible() && m_activated) {
            cmdResume_Click();
            m_pausedByMinimize = true;
        }
        return true;
    }
    if (m_pausedByMinimize) {
        m_pausedByMinimize = false;
        if (m_cmdResume->isVisible())
            cmdResume_Click();
    }
    return false;
}

std::optional<bool> FrmPuzzle::FitAnew()
{
    // Until the first puzzle is on the table every layout is a first one:
    // the window takes its shown (maximised) size only after the load, and
    // the first puzzle is cut for the table that fills it.
    bool fitAnew = !m_laidOut || m_session.FirstPuzzle();
    const QSize screen = ScreenSize();
    if (screen != m_screenSize) {
        m_screenChanged = true;
        if (!isMaximized()) {
            showMaximized();
            return std::nullopt;
        }
        fitAnew = true;
    }
    if (isMaximized() && m_outerSizeBeforeFirstPuzzle.isValid()
        && frameGeometry().size() != m_outerSizeBeforeFirstPuzzle && !m_session.FirstPuzzle()) {
        m_outerSizeBeforeFirstPuzzle = QSize();
        m_screenChanged = true;
        fitAnew = true;
    }
    if (fitAnew)
        m_screenSize = screen;
    return fitAnew;
}

void FrmPuzzle::PlaceTable(bool fitAnew)
{
    const int clientW = m_client->width();
    const int tableAreaH = m_client->height() - kStatusBarHeight;
    QSize hold(clientW - 4, tableAreaH - 4);
    if (!fitAnew)
        hold =
            QSize(std::min(m_session.SaveTableX + 4, clientW - 4), std::min(m_session.SaveTableY + 4, tableAreaH - 4));
    m_picHoldPuzzle->setGeometry(2, 2, std::max(hold.width(), 2 * kHolderFrame + 1),
                                 std::max(hold.height(), 2 * kHolderFrame + 1));
    m_holdClient->setGeometry(m_picHoldPuzzle->contentsRect());
    m_puzzleWindow->setGeometry(0, 0, m_picHoldPuzzle->width() - 3, m_picHoldPuzzle->height() - 3);
    m_laidOut = true;
    PositionBoxTop();

    // The next puzzle is cut for the table that fills the window.
    if (isMaximized() || fitAnew) {
        m_session.SaveTableX = std::max(700, clientW - 8);
        m_session.SaveTableY = std::max(500, tableAreaH - 8);
    }
}

void FrmPuzzle::PlaceOverlays()
{
    const int clientW = m_client->width();
    const int clientH = m_client->height();
    m_picQXWStopSolving->move(m_puzzleWindow->mapTo(m_client, QPoint(0, 0)));
    m_picQXWStopSolving->raise();
    m_picStatusBar->setGeometry(0, clientH - kStatusBarHeight, clientW, kStatusBarHeight);
    m_cmdResume->setGeometry(m_picHoldPuzzle->geometry());
    m_cmdResume->raise();
    m_picStatusBar->show();
    FitStatusBar();
}

void FrmPuzzle::CheckColourClass()
{
    bool colourChanged = false;
    const SuperControl& album = m_session.Super1();
    if (album && album.Object()) {
        colourChanged = CheckStatus(album.GetBitmapType());
        if (colourChanged)
            m_session.ScreenColorChange = 1;
    }
    if (m_screenChanged || colourChanged || m_session.ScreenColorChange != 0) {
        m_session.CheckPuzzleSize();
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
    // The progress stands left of the level, the message ends left of it.
    const int progressW = m_labProgress->text().isEmpty() ? 0 : m_labProgress->sizeHint().width() + 8;
    const int progressX = levelX - progressW;
    m_labProgress->setGeometry(progressX, 0, std::max(0, progressW - 8), h);
    m_labMessage->setGeometry(4, 0, std::max(0, progressX - 8 - 4), h);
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
    if (watched == m_puzzleWindow && event->type() == QEvent::MouseButtonRelease)
        m_session.TableTouched();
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
    if (m_session.FirstPuzzle())
        m_outerSizeBeforeFirstPuzzle = frameGeometry().size();
    if (ScreenSize() == m_screenSize) {
        if (m_session.Super1().Object() && CheckStatus(m_session.Super1().GetBitmapType())) {
            m_session.ScreenColorChange = 1;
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

} // namespace qm::game
