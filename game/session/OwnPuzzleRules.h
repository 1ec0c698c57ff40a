// The rules of the player's own puzzles that need no picture: their sizes,
// their piece counts and the crop frame a photo starts with.
#pragma once
#include <QRect>
#include <QSize>
#include <QString>

namespace qm {

enum class PuzzleSize { Standard, Large, Huge }; // 800 x 600, 1200 x 900, 1600 x 1200
QSize PixelsOf(PuzzleSize size);

inline constexpr int kMinOwnPieces = 12;
inline constexpr int kMaxOwnPieces = 1999; // the save file's limit
// An own puzzle of more pieces is poured with no piece over another, around
// the place where the picture will be built.
inline constexpr int kOwnPourApartAbove = 100;

// The largest frame of the puzzle's shape centred on a picture of `image` size.
QRect LargestCentredCrop(QSize image, QSize puzzle);

// Every own puzzle keeps a folder of its own under the player's data folder,
// beside the single library of earlier versions: its pictures and dies in one
// library file, and a small thumbnail with its title for "Select Puzzle...".
// An import then writes only its own folder, however many puzzles there are.
inline constexpr char kOwnPuzzlesFolderName[] = "OwnPuzzles";
inline constexpr char kOwnPuzzleFileName[] = "Puzzle.MCO";
inline constexpr char kOwnThumbnailFileName[] = "Thumbnail.png";

// The folder that holds the own puzzles' folders: beside `ownLibrary`, the
// earlier versions' library in the player's data folder.
QString OwnPuzzlesFolder(const QString& ownLibrary);
// Whether `file` is the library of one own puzzle in `puzzlesFolder`.
bool IsOwnPuzzleFile(const QString& file, const QString& puzzlesFolder);
// The level 0 to 4 an own die's name carries ("level=N" among its fields); -1 when it names none.
int LevelOfDieName(const QString& name);

} // namespace qm
