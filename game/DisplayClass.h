// The display's colour class: palette or high colour.
#pragma once
#include <cstdint>

namespace qm::game {

// Updates HighColour from the display's bitmap type (0 and 1 are palette
// displays); true when the colour class changed.
bool CheckStatus(int32_t bitmapType);

} // namespace qm::game
