#include "game/session/Colours.h"

#include <algorithm>

namespace qm::game {

namespace {

// numerator / denominator rounded to the nearest integer, halves to the even
// one; both non-negative.
int64_t DivideRoundHalfEven(int64_t numerator, int64_t denominator)
{
    const int64_t quotient = numerator / denominator;
    const int64_t twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && (quotient % 2) != 0))
        return quotient + 1;
    return quotient;
}

} // namespace

int32_t RGBto555(int32_t colour)
{
    // Only the 24 bits of a colour take part; red is the low byte.
    const auto value = static_cast<uint32_t>(colour);
    return MakeRGB555(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int32_t MakeRGB555(int red, int green, int blue)
{
    const auto five = [](int channel) {
        return static_cast<int32_t>(DivideRoundHalfEven(int64_t(std::clamp(channel, 0, 255)) * 31, 255));
    };
    return five(red) * 1024 + five(green) * 32 + five(blue);
}

int32_t Five55toRGB(int32_t value)
{
    // Only the 15 bits of a 5-5-5 colour take part.
    int32_t v = value & 0x7FFF;
    const int32_t red5 = v / 1024;
    v -= red5 * 1024;
    const int32_t green5 = v / 32;
    v -= green5 * 32;
    const int32_t blue5 = v;
    const auto eight = [](int32_t c5) { return static_cast<int32_t>(DivideRoundHalfEven(int64_t(c5) * 255, 31)); };
    return eight(red5) + 256 * eight(green5) + 65536 * eight(blue5);
}

} // namespace qm::game
