// How the main window shows the table beyond the puzzle's own rules: the
// zoom of the table window (items below the Options menu's own, Ctrl+plus,
// Ctrl+minus, Ctrl+0; Ctrl+wheel is the table window's) and the progress of
// the puzzle in the status bar.
//
// The zoom lives in the table window (its property zoomPercent and its
// zoom slots); the game keeps no copy of it, so it lasts as long as the
// window, and the settings file is not touched.
#include "game/FrmPuzzle.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>

namespace qm::game {

void FrmPuzzle::CreateViewItems()
{
    m_labProgress = new QLabel(m_picStatusBar);
    m_labProgress->setObjectName(QStringLiteral("labProgress"));

    m_mnuoptions->addSeparator();
    const struct {
        const char* caption;
        QList<QKeySequence> shortcuts;
        const char* slot;
    } items[4] = {
        // Ctrl+= is Ctrl+plus on keyboards whose plus needs Shift.
        { "Zoom &In", { QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal) }, "zoomIn" },
        { "Zoom &Out", { QKeySequence(Qt::CTRL | Qt::Key_Minus) }, "zoomOut" },
        { "&Actual Size", { QKeySequence(Qt::CTRL | Qt::Key_0) }, "zoomToActualSize" },
        { "Zoom to Fit &Window", {}, "zoomToFit" },
    };
    for (int i = 0; i < 4; ++i) {
        const char* slot = items[i].slot;
        m_zoomItems[i] = AddItem(m_mnuoptions, QString::fromLatin1(items[i].caption), {}, [this, slot] {
            Guard("mnuZoom_Click", [&] { QMetaObject::invokeMethod(m_puzzleWindow, slot); });
        });
        m_zoomItems[i]->setShortcuts(items[i].shortcuts);
    }
}

int FrmPuzzle::ZoomPercent() const
{
    const QVariant zoom = m_puzzleWindow->property("zoomPercent");
    return zoom.isValid() ? zoom.toInt() : 100;
}

void FrmPuzzle::ShowProgress()
{
    const QString text = m_session.ProgressText();
    if (text == m_labProgress->text())
        return;
    m_labProgress->setText(text);
    FitStatusBar();
}

} // namespace qm::game
