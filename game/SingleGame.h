// One game per player. A start of the game first takes the player's game
// lock (platform/port/GameLock.h). When another game holds it, this start
// does not play: it hands its photos to that game's main window ("frmPuzzle")
// through the window port, the running game comes forward, and this start
// ends. The running game opens each hand-over in New Puzzle from Photos, as
// it opens dropped files, one after another.
#pragma once
#include "platform/port/InstanceLock.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>

namespace qm::game {

enum class GameStart {
    Play,          // this start holds the lock (or no lock can be had): it plays
    HandedOver,    // the running game has the photos and came forward
    NotHandedOver, // another game runs but its window could not be reached
};

// Takes the lock, or hands the photos (absolute names, at most two) to the
// game that holds it, waiting up to waitMs for that game's window to appear.
// The holder keeps its program id as the lock's shared value.
GameStart TakeLockOrHandOver(InstanceLock& lock, const QStringList& photos, int waitMs);

// The photos of later starts, waiting for the running game to open them.
class HandedPhotos : public QObject {
public:
    struct Window {
        // Whether the window may open photos now (as it would take a drop).
        std::function<bool()> takesPhotos;
        // Opens New Puzzle from Photos; returns once that window has closed.
        std::function<void(const QStringList& files)> open;
    };

    explicit HandedPhotos(Window window, QObject* parent = nullptr);

    // A hand-over: opened as soon as the game can, after those before it.
    void Receive(const QStringList& files);
    // The first puzzle is on the table: nothing opens before it.
    void SetReady();
    size_t Waiting() const { return waiting_.size(); }

private:
    static constexpr int kRetryMs = 250;
    void OpenNext();

    Window window_;
    std::deque<QStringList> waiting_;
    QTimer next_;
    bool ready_ = false;
    bool opening_ = false;
};

} // namespace qm::game
