// What the game needs of the picture library and the die cutter for the
// player's own puzzles, without reaching into either: dies generated in the
// level's cutting style and cut once by the game's cutter, and a library
// file read whole on a context of its own (no read-error event reaches the
// game: a damaged file is an answer here, not an abandoned call).
#pragma once
#include "platform/Export.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace qm::ownlib {

// A die as the library stores it: 5-5-5 pixels, the top row first.
struct CutDie {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> pixels;
    int32_t pieces = 0; // what the cutter cut it into, the frame included
    QString error;      // why there is no die; empty when there is one
    uint32_t seed = 0;  // the seed that made it
};

// Generates the die of the level's cutting style (0 Easy to 4 Impossible)
// aiming at `pieces` pieces (0: the level's own number), and cuts it once:
// a die the cutter cuts into other pieces than the generator made, or warns
// about, is refused and the next seeds are tried.
QM_EXPORT CutDie GenerateCutDie(int32_t level, int32_t width, int32_t height, uint32_t seed, int32_t pieces);
// The pieces GenerateCutDie's die will have, known before it is made; 0 for
// shattered glass (its shards are counted once it is broken) and for a size
// or level it refuses.
QM_EXPORT int32_t PlannedPieces(int32_t level, int32_t width, int32_t height, int32_t pieces);

// A library read whole: every album's picture names, every picture decoded
// once. `error` is empty when the file is sound.
struct LibraryContents {
    struct Album {
        QStringList pictureNames;
        std::vector<QByteArray> blocks; // each picture's whole block, as in the file
    };
    QString error;
    std::vector<Album> albums;
};
QM_EXPORT LibraryContents ReadLibrary(const QString& file);

// One picture of a library as a 32-bit image; null when it cannot be read.
QM_EXPORT QImage LibraryPicture(const QString& file, int32_t album, int32_t picture);

} // namespace qm::ownlib
