// Conversions between 24-bit colours (red in the low byte) and 15-bit 5-5-5 colours.
#pragma once
#include <cstdint>

namespace qm::game {

int32_t RGBto555(int32_t colour);
int32_t MakeRGB555(int red, int green, int blue);
int32_t Five55toRGB(int32_t value);

} // namespace qm::game
