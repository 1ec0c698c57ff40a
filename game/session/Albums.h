// The albums of the bundled picture library. Most come in pairs: the even
// album for a high-colour display, the odd one (the same pictures in the
// library's palette) for a palette display.
#pragma once
#include <cstdint>

namespace qm::game {

inline constexpr int32_t kSettingsAlbum = 0;    // its name names the settings' section
inline constexpr int32_t kRandomCountAlbum = 2; // its picture count gives the random puzzles
inline constexpr int32_t kBoxTopAlbum = 4;      // small box tops; picture names hold the titles
inline constexpr int32_t kPuzzleAlbumHigh = 6;  // puzzle pictures (also the zoomed box tops)
inline constexpr int32_t kPuzzleAlbumPalette = 7;
inline constexpr int32_t kDemoTableAlbumHigh = 16; // the demonstration's wooden tables, by screen width
inline constexpr int32_t kDemoTableAlbumPalette = 17;
// The dies: album kFirstDieAlbum + level + 5 x size + 10 x orientation.
inline constexpr int32_t kFirstDieAlbum = 20;
inline constexpr int32_t kLevels = 5;

// The puzzle pictures' album for the display's colour class.
constexpr int32_t PuzzleAlbum(bool highColour) { return highColour ? kPuzzleAlbumHigh : kPuzzleAlbumPalette; }
constexpr int32_t DieAlbumOf(int32_t level, int32_t size, int32_t orientation)
{
    return kFirstDieAlbum + level + size * kLevels + orientation * 2 * kLevels;
}

} // namespace qm::game
