/*
 * Lists the puzzles in progress and lets the player resume or discard one. The widget reaches the
 * session only through the callbacks in InProgressAccess, so SetAccess has to come before Fill.
 * Fill copies the list into m_shown and builds the rows in the same order, which lets Chosen map
 * the current row to a puzzle by index. Buttons, double click and keys all end in the same two
 * click methods.
 */
#include "game/InProgressStrip.h"

#include "game/ErrorGuard.h"
#include "game/ErrorReport.h"
#include "game/WindowUtilities.h"
#include "game/session/ModuleState.h"
#include "game/session/PuzzleSession.h"
#include "game/session/StringsAndNumbers.h"
#include "module/OwnLibrary.h"
#include "platform/MessageBox.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qm::game {

namespace {

constexpr char kModuleName[] = "frmSelectImage";
constexpr QSize kThumbnail(96, 72);
// A cached picture is a few kilobytes; anything larger is not one of ours.
constexpr int kLargestThumbnailMB = 4;

void Guard(const char* subName, const std::function<void()>& body)
{
    RunGuarded(QLatin1String(subName), QLatin1String(kModuleName), body);
}

} // namespace

QImage CachedThumbnail(const PuzzleInProgress& puzzle, const QString& cacheFile)
{
    if (QFileInfo(cacheFile).isFile()) {
        QImageReader::setAllocationLimit(kLargestThumbnailMB);
        QImageReader reader(cacheFile, "png");
        // A cached picture may be up to 192 pixels wide, twice the thumbnail's width. A wider or
        // unreadable one is passed over, and the picture is made again from the library.
        if (QImage cached = reader.read(); !cached.isNull() && cached.width() <= kThumbnail.width() * 2)
            return cached;
    }
    if (puzzle.library.isEmpty() || puzzle.front < 0)
        return {};
    const QImage picture = ownlib::LibraryPicture(puzzle.library, puzzle.album, puzzle.front);
    if (picture.isNull())
        return {};
    // The shape is kept within 96 by 72: a picture of 800 by 600 fills it, one of 600 by 600
    // becomes 72 by 72.
    QImage small = picture.scaled(kThumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // QSaveFile replaces the cache file only on commit, so a failed save leaves no half-written
    // picture. The thumbnail is returned either way, as the cache only saves work next time.
    QSaveFile out(cacheFile);
    if (out.open(QIODevice::WriteOnly) && small.save(&out, "png"))
        out.commit();
    return small;
}

InProgressStrip::InProgressStrip(QWidget* parent) : QGroupBox(QStringLiteral("Puzzles in Progress"), parent)
{
    setObjectName(QStringLiteral("frameInProgress"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstInProgress"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setFlow(QListView::LeftToRight);
    m_list->setWrapping(false);
    m_list->setMovement(QListView::Static);
    m_list->setIconSize(kThumbnail);
    // Each cell is 192 by 136, which leaves 64 pixels of height beyond the picture for the lines
    // of text.
    m_list->setGridSize(QSize(kThumbnail.width() + 96, kThumbnail.height() + 64));
    m_list->setFixedHeight(kThumbnail.height() + 64 + m_list->horizontalScrollBar()->sizeHint().height() + 8);
    m_list->setWordWrap(true);
    m_list->installEventFilter(this);
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            [this] { Guard("lstInProgress_DblClick", [this] { cmdResume_Click(); }); });

    m_cmdResume = new QPushButton(QStringLiteral("Resu&me Puzzle"), this);
    m_cmdResume->setObjectName(QStringLiteral("cmdResume"));
    m_cmdResume->setToolTip(QStringLiteral("Put the puzzle chosen here back on the table as you left it"));
    m_cmdDiscard = new QPushButton(QStringLiteral("&Discard Puzzle..."), this);
    m_cmdDiscard->setObjectName(QStringLiteral("cmdDiscard"));
    m_cmdDiscard->setToolTip(QStringLiteral("Forget the puzzle chosen here and how far you got"));
    connect(m_cmdResume, &QPushButton::clicked, this,
            [this] { Guard("cmdResume_Click", [this] { cmdResume_Click(); }); });
    connect(m_cmdDiscard, &QPushButton::clicked, this,
            [this] { Guard("cmdDiscard_Click", [this] { cmdDiscard_Click(); }); });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_cmdResume);
    buttons->addWidget(m_cmdDiscard);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout(this);
    row->addWidget(m_list, 1);
    row->addLayout(buttons);
    // Stays hidden until Fill finds a puzzle to show.
    hide();
}

QString InProgressStrip::DescriptionOf(const PuzzleInProgress& puzzle)
{
    const QString title = puzzle.title.isEmpty() ? QStringLiteral("Puzzle") : puzzle.title;
    // The first six characters of the level's text are cut off, so this depends on the wording of
    // LevelText.
    return title + QLatin1Char('\n') + LevelText(puzzle.level).mid(6) + QStringLiteral(", ") + puzzle.progress
        + QLatin1Char('\n') + PuzzleSession::FormatClock(puzzle.seconds) + QStringLiteral(" played");
}

void InProgressStrip::Fill()
{
    m_shown = m_access.list ? m_access.list() : std::vector<PuzzleInProgress>();
    // Read before clear(), which loses the current row. When the last of three puzzles is
    // discarded, row 2 is limited to 1 below, so the selection moves to the new last puzzle.
    const int row = std::max(0, m_list->currentRow());
    m_list->clear();
    for (const PuzzleInProgress& puzzle : m_shown) {
        const QImage picture = m_access.thumbnail ? m_access.thumbnail(puzzle) : QImage();
        auto* item = new QListWidgetItem(QIcon(QPixmap::fromImage(picture)), DescriptionOf(puzzle), m_list);
        item->setToolTip(DescriptionOf(puzzle));
    }
    if (!m_shown.empty())
        m_list->setCurrentRow(std::min(row, int(m_shown.size()) - 1));
    setVisible(!m_shown.empty());
}

const PuzzleInProgress* InProgressStrip::Chosen() const
{
    const int row = m_list->currentRow();
    // The pointer goes into m_shown and is good only until the next Fill replaces that list.
    return row >= 0 && size_t(row) < m_shown.size() ? &m_shown[size_t(row)] : nullptr;
}

void InProgressStrip::cmdResume_Click()
{
    const PuzzleInProgress* chosen = Chosen();
    if (!chosen || !m_access.resume)
        return;
    QString problem;
    {
        // The inner block ends the busy pointer before a warning can come up.
        BusyPointer busy;
        problem = m_access.resume(chosen->id);
    }
    if (!problem.isEmpty()) {
        ShowWarning(problem);
        // Read again after a failure, so that the strip shows what the session still lists.
        Fill();
        return;
    }
    emit Resumed();
}

void InProgressStrip::cmdDiscard_Click()
{
    const PuzzleInProgress* chosen = Chosen();
    if (!chosen || !m_access.discard)
        return;
    MessageRequest question;
    question.text = QStringLiteral("Discard the puzzle \"%1\"?\nHow far you got with it is forgotten.")
                        .arg(chosen->title)
                        .toStdString();
    question.caption = kAppTitle;
    question.buttons = MessageButtons::YesNo;
    question.icon = MessageIcon::Question;
    // No is the default, so pressing Enter at the question does not discard the puzzle.
    question.defaultAnswer = MessageAnswer::No;
    if (ShowMessageBox(question) != MessageAnswer::Yes)
        return;
    if (const QString problem = m_access.discard(chosen->id); !problem.isEmpty())
        ShowWarning(problem);
    // Runs whether or not the discard worked; chosen must not be used after it.
    Fill();
}

bool InProgressStrip::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and the keypad's Enter are separate keys in Qt. Answering true stops the key
        // here, so it does not travel on to the dialog and press its default button.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Guard("lstInProgress_KeyDown", [this] { cmdResume_Click(); });
            return true;
        }
        if (key == Qt::Key_Delete) {
            Guard("lstInProgress_KeyDown", [this] { cmdDiscard_Click(); });
            return true;
        }
    }
    return QGroupBox::eventFilter(watched, event);
}

} // namespace qm::game
