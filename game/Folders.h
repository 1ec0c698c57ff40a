// The folders the game reads its files from and writes to.
#pragma once
#include <QString>

namespace qm::game {

// The user's pictures folder (where the wallpaper bitmap is written) and the
// temporary folder, each ending in a separator.
QString sGetWindowsDirectory();
QString sGetTempDirectory();

// The folder of the game's files (the picture library, WAVES/ and the help):
// the program's own folder when it holds a picture library, as in the build's
// dist/; otherwise, in an installed tree, the data folder reached from the
// program's folder by dataFromProgram ("../../share/quiltmark") when that
// holds one; otherwise the program's own folder, which the missing-library
// message then names.
QString GameFilesFolder(const QString& programFolder, const QString& dataFromProgram);

} // namespace qm::game
