// What the launcher asks of the machine: the display's colour depth and the
// memory that is free for a new program.
#pragma once
#include <QByteArray>
#include <cstdint>
#include <optional>

namespace qm {

// Bits per pixel of the desktop, from the display probe (platform/Display.h,
// so QUILTMARK_DISPLAY overrides the screen). A display that cannot be known
// (no screen at all) is no reason to refuse the game: it counts as 32 bits.
int DesktopBitsPerPixel();

// Available memory plus free swap, in bytes, from the text of /proc/meminfo;
// nullopt when the text does not say.
std::optional<uint64_t> AvailableMemoryFromMeminfo(const QByteArray& meminfo);

// The same, read from /proc/meminfo.
std::optional<uint64_t> AvailableMemory();

} // namespace qm
