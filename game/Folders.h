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

// Where the demonstration saves its puzzle for a moment: "QmDemo.SAV" in
// the player's private runtime folder (else the player's cache folder, made
// 0700), never in the shared temporary folder where anyone could plant it.
QString DemonstrationSaveFile();

// "\"<name>\" is not a file." when path names a folder, FIFO, device or
// socket; empty for a plain file or nothing. Looks without opening anything.
QString SpecialFileRefusal(const QString& path);

} // namespace qm::game
