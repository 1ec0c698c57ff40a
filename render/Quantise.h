// Reduction of 8-bit colour channels to 5-5-5 with the truncation error of
// each channel carried to the next pixel of the row, so that a smooth row
// keeps its average colour.
#pragma once
#include <cstdint>

namespace qm::render {

struct QuantiseCarries {
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
};

// One channel: the value plus the carry, kept to 255; the carry becomes the
// low three bits dropped, or the excess over 255.
inline uint32_t QuantiseChannel(uint32_t value, uint32_t& carry)
{
    const uint32_t v = value + carry;
    if (v >= 256) {
        carry = v - 255;
        return 31;
    }
    carry = v & 7;
    return v >> 3;
}

inline uint16_t Quantise(uint32_t red, uint32_t green, uint32_t blue, QuantiseCarries& carries)
{
    const uint32_t r = QuantiseChannel(red, carries.red);
    const uint32_t g = QuantiseChannel(green, carries.green);
    const uint32_t b = QuantiseChannel(blue, carries.blue);
    return uint16_t(r << 10 | g << 5 | b);
}

} // namespace qm::render
