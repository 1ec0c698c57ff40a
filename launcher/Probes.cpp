/*
 * Reports the desktop's colour depth and the memory free for a new program. The memory figure is
 * built from named lines of /proc/meminfo, each converted to bytes by one helper, and conversions
 * or sums too large for 64 bits stop at the largest value instead of wrapping round to a small
 * one.
 */
#include "launcher/Probes.h"
#include "platform/Display.h"
#include "platform/qt/QtDisplayProbe.h"
#include <QFile>
#include <QList>
#include <limits>

namespace qm {

namespace {

constexpr int kFullColourBits = 32;

// The value of one "Name:   1234 kB" line in bytes.
std::optional<uint64_t> MeminfoBytes(const QByteArray& meminfo, const QByteArray& name)
{
    for (const QByteArray& line : meminfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0 || line.left(colon) != name)
            continue;
        // simplified() collapses the padding, so "   2048 kB" splits into "2048" and "kB" and
        // yields 2097152. value() returns an empty word where one is missing: without a number the
        // conversion fails, without a unit the number counts as bytes.
        const QList<QByteArray> words = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const qulonglong value = words.value(0).toULongLong(&ok);
        if (!ok)
            return std::nullopt;
        const bool kilobytes = words.value(1) == "kB";
        if (kilobytes && value > std::numeric_limits<uint64_t>::max() / 1024)
            return std::numeric_limits<uint64_t>::max();
        return kilobytes ? value * 1024 : value;
    }
    return std::nullopt;
}

} // namespace

int DesktopBitsPerPixel()
{
    InstallQtDisplayProbe();
    const int32_t bits = CurrentDisplayFormat().bitsPerPixel;
    return bits > 0 ? bits : kFullColourBits;
}

std::optional<uint64_t> AvailableMemoryFromMeminfo(const QByteArray& meminfo)
{
    // Kernels before 3.14 do not report MemAvailable; free memory is the
    // nearest thing they give.
    std::optional<uint64_t> memory = MeminfoBytes(meminfo, "MemAvailable");
    if (!memory)
        memory = MeminfoBytes(meminfo, "MemFree");
    if (!memory)
        return std::nullopt;
    // A text without a SwapFree line still gives an answer, with swap counted as 0.
    const uint64_t swap = MeminfoBytes(meminfo, "SwapFree").value_or(0);
    // Compared by subtraction, because the sum itself could wrap before it was tested.
    return swap > std::numeric_limits<uint64_t>::max() - *memory ? std::numeric_limits<uint64_t>::max()
                                                                 : *memory + swap;
}

std::optional<uint64_t> AvailableMemory()
{
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // /proc files report size 0; read what they give, within reason.
    return AvailableMemoryFromMeminfo(file.read(64 * 1024));
}

} // namespace qm
