// The bundled picture library as the New Puzzle from Photos window sees it:
// the puzzle pictures of the display's colour class, their titles and small
// box-top pictures, read through the album control.
#pragma once
#include "game/frmNewPhotos.h"
#include "game/session/AlbumControl.h"

namespace qm::game {

// The back starts as the back picture of the random puzzles.
BundledLibrary BundledLibraryOf(const SuperControl& album);

} // namespace qm::game
