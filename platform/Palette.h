// A logical palette: 256 colour entries behind a handle. On a true-colour
// screen selecting and realising it does nothing; on an emulated 8-bit
// display it is the colour table that 8-bit pictures index.
#pragma once
#include <array>
#include <cstdint>

namespace qm {

struct PaletteEntry {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t flags = 0;
    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

struct Palette {
    uint16_t version = 0x300;
    std::array<PaletteEntry, 256> entries {};
};

} // namespace qm
