// What the screen shows pixels as. The picture library asks this to choose
// the pixel format of the pictures it hands to the controls; the Qt side
// installs a probe that reads the real screen, and the environment variable
// QUILTMARK_DISPLAY (4 = 16 colours, 8, 555, 565) overrides it so that the
// palette, 5-6-5 and too-few-colours paths run on any machine.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>

namespace qm {

struct DisplayFormat {
    int32_t bitsPerPixel = 0; // 0: no screen known
    int32_t greenBits = 0;    // 16-bit screens: 5 (5-5-5) or 6 (5-6-5)
    bool redFirst = false;    // 24- and 32-bit screens: bytes red, green, blue (else blue, green, red)
    friend bool operator==(const DisplayFormat&, const DisplayFormat&) = default;
};

using DisplayProbe = std::function<DisplayFormat()>;

// Replaces the process's probe; returns the previous one so that a test can
// restore it.
DisplayProbe SetDisplayProbe(DisplayProbe probe);

// The format named by QUILTMARK_DISPLAY, if it names one.
std::optional<DisplayFormat> DisplayOverride();

// The override, else the probe's answer, else an unknown screen (headless).
DisplayFormat CurrentDisplayFormat();

} // namespace qm
