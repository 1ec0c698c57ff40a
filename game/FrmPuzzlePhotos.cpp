// New Puzzle from Photos: the item below the puzzle menu's own and image
// files dropped on the window, which open the same window with them.
#include "game/FrmPuzzle.h"

#include "game/ErrorGuard.h"
#include "game/Folders.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

namespace qm::game {

namespace {

constexpr int kDroppedSides = 2; // the first file is the front, the second the back

// Decided while the drag is held over the window: only a plain file (told
// by stat, before anything opens it) is looked into, since a FIFO would
// block the open and a device never end the read.
bool LooksLikePhoto(const QString& file)
{
    return QFileInfo::exists(file) && SpecialFileRefusal(file).isEmpty() && QImageReader(file).canRead();
}

} // namespace

void FrmPuzzle::AddNewFromPhotos()
{
    m_mnuPuzzle->addSeparator();
    m_mnuNewFromPhotos =
        AddItem(m_mnuPuzzle, QStringLiteral("&New Puzzle from Photos..."), QKeySequence(Qt::CTRL | Qt::Key_O),
                [this] { Guard("mnuNewFromPhotos_Click", [this] { NewPuzzleFromPhotos({}); }); });
    const QString tip = QStringLiteral("Make a puzzle of your own photos");
    m_mnuNewFromPhotos->setToolTip(tip);
    m_mnuNewFromPhotos->setStatusTip(tip);
    setAcceptDrops(true);
}

void FrmPuzzle::NewPuzzleFromPhotos(const QStringList& files)
{
    // Automatic solving ends first, as before the puzzle menu's own items.
    if (m_mnuHintsItem[kSolvePuzzle]->isChecked())
        mnuHintsItem_Click(kSolvePuzzle);
    m_session.TimerMode(kStopClock);
    m_env.windows->NewPuzzleFromPhotos(m_session, files);
    m_session.TimerMode(kRunClock);
}

bool FrmPuzzle::TakesPhotos() const
{
    // Only when the menu item could be chosen: not while a puzzle is cut,
    // nor in the demonstration.
    return m_mnuPuzzle->menuAction()->isEnabled() && m_mnuNewFromPhotos->isEnabled();
}

void FrmPuzzle::OpenPhotos(const QStringList& files)
{
    Guard("Form_DragDrop", [&] { NewPuzzleFromPhotos(files); });
}

QStringList FrmPuzzle::DroppedPhotos(const QMimeData& data)
{
    if (!data.hasUrls())
        return {};
    QStringList files;
    for (const QUrl& url : data.urls()) {
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    files = files.mid(0, kDroppedSides);
    for (const QString& file : files)
        if (!LooksLikePhoto(file))
            return {};
    return files;
}

void FrmPuzzle::dragEnterEvent(QDragEnterEvent* event)
{
    if (TakesPhotos() && event->mimeData() && !DroppedPhotos(*event->mimeData()).isEmpty())
        event->acceptProposedAction();
    else
        event->ignore();
}

void FrmPuzzle::dropEvent(QDropEvent* event)
{
    const QStringList files = event->mimeData() ? DroppedPhotos(*event->mimeData()) : QStringList();
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The window opens once the drop is over: the program that dragged the
    // files waits for the drop's answer.
    QTimer::singleShot(0, this, [this, files] { OpenPhotos(files); });
}

} // namespace qm::game
