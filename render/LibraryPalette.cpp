/*
 * Computes a 256-entry palette from small level tables and keeps one copy of it for the whole
 * process. The static colours go over both ends of that shared copy when a palette display asks
 * for them. Callers get the result by value, so their edits do not reach it.
 */
#include "render/LibraryPalette.h"

#include <mutex>

namespace qm::render {

namespace {

constexpr uint8_t kNoCollapse = 4;
constexpr uint8_t kCubeLevels[6] = { 16, 40, 72, 112, 160, 216 };
// None of these repeats a cube level, because the cube's r = g = b entries already give those six
// greys.
constexpr uint8_t kGreys[20] = { 8,   24,  32,  48,  56,  64,  80,  88,  96,  104,
                                 120, 128, 136, 144, 152, 168, 176, 184, 200, 232 };

// The static colours of a 256-colour display: ten at the bottom of the
// system palette, ten at the top.
constexpr PaletteEntry kStaticLow[10] = {
    { 0, 0, 0, 0 },     { 128, 0, 0, 0 },   { 0, 128, 0, 0 },     { 128, 128, 0, 0 },   { 0, 0, 128, 0 },
    { 128, 0, 128, 0 }, { 0, 128, 128, 0 }, { 192, 192, 192, 0 }, { 192, 220, 192, 0 }, { 166, 202, 240, 0 },
};
constexpr PaletteEntry kStaticHigh[10] = {
    { 255, 251, 240, 0 }, { 160, 160, 164, 0 }, { 128, 128, 128, 0 }, { 255, 0, 0, 0 },   { 0, 255, 0, 0 },
    { 255, 255, 0, 0 },   { 0, 0, 255, 0 },     { 255, 0, 255, 0 },   { 0, 255, 255, 0 }, { 255, 255, 255, 0 },
};

std::mutex templateMutex;

} // namespace

Palette BasePaletteTemplate()
{
    Palette palette;
    // Entries 0-9 and 246-248 are not written again below, so they stay black with the flag set.
    for (PaletteEntry& e : palette.entries)
        e = { 0, 0, 0, kNoCollapse };
    // Blue varies fastest: r = 5, g = 0, b = 2 gives entry 10 + 180 + 0 + 2 = 192, colour (216,
    // 16, 72).
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                palette.entries[10 + 36 * r + 6 * g + b] = { kCubeLevels[r], kCubeLevels[g], kCubeLevels[b],
                                                             kNoCollapse };
    for (int i = 0; i < 20; ++i)
        palette.entries[226 + i] = { kGreys[i], kGreys[i], kGreys[i], kNoCollapse };
    constexpr PaletteEntry kPrimaries[7] = { { 255, 0, 0, kNoCollapse },    { 0, 255, 0, kNoCollapse },
                                             { 255, 255, 0, kNoCollapse },  { 0, 0, 255, kNoCollapse },
                                             { 255, 0, 255, kNoCollapse },  { 0, 255, 255, kNoCollapse },
                                             { 255, 255, 255, kNoCollapse } };
    for (int i = 0; i < 7; ++i)
        palette.entries[249 + i] = kPrimaries[i];
    return palette;
}

void ApplyStaticColours(Palette& palette)
{
    for (int i = 0; i < 10; ++i) {
        // The fourth byte is copied too, so these entries lose the no-collapse flag.
        palette.entries[i] = kStaticLow[i];
        palette.entries[246 + i] = kStaticHigh[i];
    }
}

Palette PaletteTemplateForDisplay(bool paletteDisplay)
{
    static Palette processTemplate = BasePaletteTemplate();
    std::lock_guard lock(templateMutex);
    // The change sticks: a later call with false still returns the static colours.
    if (paletteDisplay)
        ApplyStaticColours(processTemplate);
    // The copy is made before the lock is released.
    return processTemplate;
}

} // namespace qm::render
