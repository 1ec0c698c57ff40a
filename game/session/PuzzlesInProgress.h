// Every puzzle the player has started and not finished: each has its own
// save file, a copy of the game's own save in the puzzle control's format,
// and a few facts beside it for the list the player resumes from, all in the
// player's data folder beside the game's own save. Starting another
// puzzle never throws the one on the table away.
#pragma once
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace qm::game {

// What the list shows of one puzzle, and what resuming it needs besides its save.
struct PuzzleInProgress {
    QString id;
    QString title;    // the front's title, on one line
    QString progress; // as the status bar said it: "N of M placed"
    int32_t level = 0;
    int32_t pieces = 0;     // what it was cut into
    int32_t seconds = 0;    // the time played, for the clock
    int64_t lastPlayed = 0; // seconds since the epoch
    // Its pictures, for a picture in the list: the library and the indices.
    QString library;
    int32_t album = 0, front = 0, back = 0;
};

class PuzzlesInProgress {
public:
    // `now` gives the wall clock's seconds since the epoch (the list's order).
    PuzzlesInProgress(QString folder, std::function<int64_t()> now);

    // A fresh name for a puzzle about to be kept; names are 16 hexadecimal digits.
    static QString NewId();
    static bool IsId(const QString& id);

    // The puzzle's save, and its small picture once one is made.
    QString SaveFileOf(const QString& id) const;
    QString ThumbnailFileOf(const QString& id) const;
    // Copies the game's own save just written (in this folder, so that the
    // library it names relative to it is found) as the puzzle's save.
    bool KeepCopy(const QString& id, const QString& saveFile) const;
    // Writes the facts beside a save just written (the time played now); false when they could not be.
    bool Note(PuzzleInProgress facts) const;
    // Every puzzle whose save and facts are there, most recently played first.
    // Facts that cannot be read leave their puzzle out of the list; nothing is removed for it.
    std::vector<PuzzleInProgress> List() const;
    std::optional<PuzzleInProgress> Find(const QString& id) const;
    // Removes a puzzle's save and facts; false when something of it stays.
    bool Discard(const QString& id) const;

    // The puzzle that the game's own save file holds, kept across starts.
    QString CurrentId() const;
    bool SetCurrentId(const QString& id) const;

    const QString& Folder() const { return m_folder; }

private:
    QString FactsFileOf(const QString& id) const;
    std::optional<PuzzleInProgress> ReadFacts(const QString& id) const;
    bool EnsureFolder() const;

    QString m_folder;
    std::function<int64_t()> m_now;
};

} // namespace qm::game
