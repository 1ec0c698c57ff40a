// What the launcher asks of the machine: the display's colour depth and the
// memory that is free for a new program.
#pragma once
#include <QByteArray>
#include <cstdint>
#include <optional>

namespace qm {

// Bits per pixel of the desktop. QUILTMARK_DISPLAY overrides the screen:
// "4" (16 colours), "8" (256 colours), "555" and "565" (16 bits).
int DesktopBitsPerPixel();

// Bits per pixel named by a QUILTMARK_DISPLAY value; nullopt for none.
std::optional<int> DisplayOverrideBits(const QByteArray& value);

// Available memory plus free swap, in bytes, from the text of /proc/meminfo;
// nullopt when the text does not say.
std::optional<uint64_t> AvailableMemoryFromMeminfo(const QByteArray& meminfo);

// The same, read from /proc/meminfo.
std::optional<uint64_t> AvailableMemory();

} // namespace qm
