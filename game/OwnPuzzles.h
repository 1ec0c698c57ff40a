// The player's own puzzles: photos read from files, cut by a die generated on
// the spot and kept in a folder of the player's for each puzzle.
#pragma once
#include "game/session/OwnPuzzleRules.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

namespace qm {
// The game's session lives in qm::game; the own-puzzle functions take it by this name.
namespace game {
class PuzzleSession;
}
using game::PuzzleSession;

struct PhotoSide {
    enum class Kind { File, Bundled, Colour };
    Kind kind = Kind::Colour;
    QString file;                 // Kind::File: an image file Qt reads
    int album = -1, picture = -1; // Kind::Bundled: a picture of the bundled library
    QColor colour;                // Kind::Colour
    QRect crop;                   // in the picture's own pixels (after EXIF orientation);
                                  // empty = the largest centred frame of the puzzle's shape
};

struct OwnPuzzleChoice {
    PhotoSide front, back;
    int pieces = 100; // kMinOwnPieces..kMaxOwnPieces; 0 = the level's own number
    PuzzleSize size = PuzzleSize::Standard;
};

// A picture as the puzzle will see it: EXIF orientation applied, read under an allocation
// limit. On failure `image` is null and `error` is the message for the player.
struct LoadedPhoto {
    QImage image;
    QSize size; // the picture's own size; `image` is smaller when it was read for a puzzle
    QString error;
};
// With a puzzle size, the picture is read only as large as the crop frame `crop` (in the
// picture's own pixels; empty = the largest centred frame) needs to fill the puzzle: a
// JPEG is then reduced by eighths as it is decoded.
LoadedPhoto LoadPhoto(const QString& file, QSize puzzle = {}, const QRect& crop = {});

// The crop frame of a picture scaled to the puzzle's size. `image` shows the picture of
// `size` pixels, maybe reduced; `crop` is in the picture's own pixels (empty = the
// largest centred frame).
QImage CroppedToPuzzle(const QImage& image, QSize size, const QRect& crop, QSize puzzle);

// Imports both sides, generates and cuts the die (level's cutting style, seeded), writes
// them into a new folder of the player's own puzzles (its library and its thumbnail) and
// puts the puzzle on the table. No other own puzzle is read or written. Returns an empty
// string on success, else the message for the player; on failure the game goes on with
// what it had and nothing half-written stays on disk.
QString StartOwnPuzzle(PuzzleSession& session, const OwnPuzzleChoice& choice);

// The pieces StartOwnPuzzle will cut a puzzle of the size into when asked
// for `pieces` at the level (0 Easy .. 4 Impossible); 0 when the level's
// cutting style tells only once it is cut.
int PlannedOwnPieces(int level, int pieces, QSize size);

// A picture of the player's own puzzles, for "Select Puzzle...".
struct OwnPicture {
    QString library;              // one own puzzle's library, or the earlier versions' single one
    int album = -1, picture = -1; // in that library; picture -1: its puzzle cannot be read
    QString title;
    QImage thumbnail;
};
// The pictures of the earlier versions' library, then one per own puzzle in the order of
// their imports, each read from its thumbnail alone.
QList<OwnPicture> OwnLibraryPictures();
// Removes an own puzzle's folder, or a picture of the earlier versions' library (written
// atomically); refused while it is on the table. Empty string = done.
QString RemoveOwnPicture(const OwnPicture& picture);
// Starts a puzzle from an own picture (front = that picture, back and pieces as the
// picture's stored choice, a new die of the current level added to its library); empty
// string = done.
QString StartOwnPicturePuzzle(PuzzleSession& session, const OwnPicture& picture);

// Whether an own library can be read whole: one own puzzle's (a damaged one is left as
// it is), or the earlier versions' single one (false when there is none, or when it was
// damaged: the player is told once, the file is moved aside as "<name>.damaged-<time>").
bool CheckOwnLibrary(const QString& library);
} // namespace qm
