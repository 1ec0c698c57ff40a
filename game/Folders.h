// The folders the game writes to.
#pragma once
#include <QString>

namespace qm::game {

// The user's pictures folder (where the wallpaper bitmap is written) and the
// temporary folder, each ending in a separator.
QString sGetWindowsDirectory();
QString sGetTempDirectory();

} // namespace qm::game
