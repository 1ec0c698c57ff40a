// What "New Puzzle from Photos" remembers of the last puzzle made with it, for
// the next time, across restarts: the pieces, the size and what each side
// was. A side that was a plain colour or a bundled picture comes back as it
// was; a side that was a photo file comes back unchosen, and the file dialog
// opens in that photo's folder.
//
// The choices live in a file of their own beside the game's settings
// ("NewPuzzle.ini", section "NewPuzzleFromPhotos"), so the settings file keeps
// exactly its keys. Whatever the file holds is checked on reading: a value
// out of range or of the wrong form is left at its default.
#pragma once
#include "game/OwnPuzzles.h"

#include <QColor>
#include <QString>

#include <array>

namespace qm::game {

struct RememberedSide {
    PhotoSide::Kind kind = PhotoSide::Kind::Colour;
    QColor colour;      // Kind::Colour
    int picture = -1;   // Kind::Bundled: the bundled library's picture
    QString fileFolder; // Kind::File: the folder the photo came from
    bool known = false; // false: nothing remembered, the window's own start
};

struct NewPuzzleMemory {
    int pieces = 0; // 0: nothing remembered
    PuzzleSize size = PuzzleSize::Standard;
    bool sizeKnown = false;
    std::array<RememberedSide, 2> sides; // front, back
};

// The memory of a choice the player made.
NewPuzzleMemory MemoryOf(const OwnPuzzleChoice& choice);

// The file the game keeps it in: beside the settings file.
QString NewPuzzleMemoryFile();

// Reads the file; a missing, unreadable or damaged file remembers nothing.
NewPuzzleMemory ReadNewPuzzleMemory(const QString& file);
// Writes the file whole, or leaves the old one; false when not written.
bool WriteNewPuzzleMemory(const QString& file, const NewPuzzleMemory& memory);

} // namespace qm::game
