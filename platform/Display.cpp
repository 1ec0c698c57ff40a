/*
 * Works out the screen's pixel format afresh on each call and caches nothing: a recognised
 * environment value wins, then the installed probe, then the all-zero unknown format.
 */
#include "platform/Display.h"

#include <cstdlib>
#include <cstring>
#include <utility>

namespace qm {

namespace {

DisplayProbe& Probe()
{
    // Built on first use, so a static initialiser in another file can already install a probe.
    static DisplayProbe probe;
    return probe;
}

} // namespace

DisplayProbe SetDisplayProbe(DisplayProbe probe) { return std::exchange(Probe(), std::move(probe)); }

std::optional<DisplayFormat> DisplayOverride()
{
    const char* value = std::getenv("QUILTMARK_DISPLAY");
    if (!value)
        return std::nullopt;
    if (std::strcmp(value, "4") == 0)
        return DisplayFormat { 4, 0, false };
    if (std::strcmp(value, "8") == 0)
        return DisplayFormat { 8, 0, false };
    if (std::strcmp(value, "555") == 0)
        return DisplayFormat { 16, 5, false };
    if (std::strcmp(value, "565") == 0)
        return DisplayFormat { 16, 6, false };
    // An unrecognised value, such as "16", counts as unset, so the probe still decides.
    return std::nullopt;
}

DisplayFormat CurrentDisplayFormat()
{
    if (auto forced = DisplayOverride())
        return *forced;
    if (Probe())
        return Probe()();
    return {};
}

} // namespace qm
