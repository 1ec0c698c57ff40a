// The strip of puzzles in progress that "Select Puzzle" shows first: each
// with its front picture, its level, how far it is and the time played.
// One is resumed as it was left, or discarded after a question.
#pragma once
#include "game/session/PuzzlesInProgress.h"

#include <QGroupBox>
#include <QImage>

#include <functional>
#include <vector>

class QListWidget;
class QPushButton;

namespace qm::game {

struct InProgressAccess {
    std::function<std::vector<PuzzleInProgress>()> list;
    // Both answer an empty string when done, else the message for the player.
    std::function<QString(const QString& id)> resume;
    std::function<QString(const QString& id)> discard;
    // A puzzle's front picture, small; null when there is none.
    std::function<QImage(const PuzzleInProgress& puzzle)> thumbnail;
};

// The small picture of a puzzle in progress, from `cacheFile` when it was made
// before, else from its library (then kept in `cacheFile`).
QImage CachedThumbnail(const PuzzleInProgress& puzzle, const QString& cacheFile);

class InProgressStrip : public QGroupBox {
    Q_OBJECT
public:
    explicit InProgressStrip(QWidget* parent);

    void SetAccess(InProgressAccess access) { m_access = std::move(access); }
    // Reads the list again; the strip hides when it is empty.
    void Fill();

    void cmdResume_Click();
    void cmdDiscard_Click();

    QListWidget* List() const { return m_list; }
    const std::vector<PuzzleInProgress>& Shown() const { return m_shown; }

    // One puzzle's lines in the list.
    static QString DescriptionOf(const PuzzleInProgress& puzzle);

signals:
    // The chosen puzzle is on the table: the window that holds the strip closes.
    void Resumed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    const PuzzleInProgress* Chosen() const;

    InProgressAccess m_access;
    std::vector<PuzzleInProgress> m_shown;
    QListWidget* m_list = nullptr;
    QPushButton* m_cmdResume = nullptr;
    QPushButton* m_cmdDiscard = nullptr;
};

} // namespace qm::game
