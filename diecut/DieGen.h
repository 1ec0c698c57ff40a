// Cutting dies for the game's five levels, generated from a seed.
//
// A die is a 16-bit picture in which every piece is a patch of one 15-bit
// colour (see diecut/DieCut.h). The jigsaw levels cut a grid of gently wavy
// rows and columns and give every inner edge a round-headed tab on one side
// and the matching blank on the other; the grid grows with the level. The
// "Shattered Glass" level breaks the picture into straight-edged shards
// around a point of impact: cracks radiate from it and rings of cracks cross
// them, and some shards break once more along a diagonal.
//
// Every pixel belongs to a piece, neighbours touch without a gap, every piece
// has a colour of its own (never 0 and never white), and no piece is small
// enough to make the cutter warn about it. An optional white border forms
// the frame piece that lies at home from the start.
#pragma once
#include "diecut/DieImage.h"
#include "diecut/Piece.h"
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm::diegen {

enum class Level : int32_t { Easy = 0, Moderate = 1, Difficult = 2, ShatteredGlass = 3, Impossible = 4 };
inline constexpr int32_t kLevelCount = 5;

// "Easy", "Moderate", "Difficult", "Shattered Glass", "Impossible???".
const char* LevelName(Level level);

// A level number 0 to 4 or a level name (case and spaces ignored, question
// marks optional); nothing when the text names no level.
std::optional<Level> ParseLevel(std::string_view text);

struct DieSpec {
    int32_t width = 640;
    int32_t height = 480;
    Level level = Level::Easy;
    uint32_t seed = 1;
    int32_t frame = 0;  // width of a white border that forms the frame piece; 0 for none
    int32_t pieces = 0; // jigsaw levels: pieces to aim at instead of the level's own number; 0 = the level's
};

struct GeneratedDie {
    DieImage image;
    int32_t pieceCount = 0; // pieces the die cuts into, the frame included
};

// The smallest side a die may have; every level fits at least 2 x 2 pieces
// of kMinPieceSide pixels inside the frame.
inline constexpr int32_t kMinPieceSide = 30;

// Why a spec cannot be generated, or empty when it can.
std::string CheckSpec(const DieSpec& spec);

// The pieces a jigsaw level's die of this spec will have, the frame
// included, known before it is generated: the number asked for when a grid
// of nearly square cells has exactly that many, else the nearest such grid's
// (fewer when the pieces would be smaller than the smallest side allows).
// 0 for shattered glass, whose shards are counted only once it is broken,
// and for a spec CheckSpec refuses.
int32_t PlannedPieces(const DieSpec& spec);

// Generates the die; the request must pass CheckSpec.
GeneratedDie GenerateDie(const DieSpec& spec);

} // namespace qm::diegen
