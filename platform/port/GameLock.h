// One game per player. The game holds this lock while it runs and keeps its
// program id as the lock's shared value; a second start of the game hands its
// photos to the holder through the window port instead of running, and a
// launcher brings the holder's window forward. Only the holder writes the
// player's save and library.
//
// The lock lies in the player's data folder, beside what it protects: it
// works even when there is no private runtime folder, and players with data
// folders of their own (one per HOME) never meet.
#pragma once
#include "platform/port/InstanceLock.h"

#include <QString>

namespace qm {

// The game's per-player data folder (its save file and own library):
// "<data home>/Quiltmark/Quiltmark", whichever program asks.
QString PlayerDataFolder();

// The game's lock of the player of this environment.
InstanceLock GameLock();

} // namespace qm
