/*
 * Finds the format and the samples of a wave image in one walk over its chunks. ReadFormat turns a
 * format chunk into a WaveSound without samples, and the first data chunk after it fills in the
 * bytes and ends the walk. A data chunk that comes before the format is passed over.
 */
#include "platform/qt/WaveSound.h"

#include <QtEndian>

#include <cstdint>

namespace qm {

namespace {

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr qsizetype kFmtSize = 16;

uint16_t U16(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<uint16_t>(bytes.constData() + at); }

uint32_t U32(const QByteArray& bytes, qsizetype at) { return qFromLittleEndian<uint32_t>(bytes.constData() + at); }

std::optional<WaveSound::Sample> SampleOf(uint16_t tag, uint16_t bits)
{
    if (tag == kFloat && bits == 32)
        return WaveSound::Sample::Float;
    if (tag != kPcm)
        return std::nullopt;
    switch (bits) {
    case 8:
        return WaveSound::Sample::UInt8;
    case 16:
        return WaveSound::Sample::Int16;
    case 32:
        return WaveSound::Sample::Int32;
    default:
        return std::nullopt;
    }
}

// The format of a "fmt " chunk, in a sound without samples yet.
std::optional<WaveSound> ReadFormat(const QByteArray& image, qsizetype at, qsizetype size)
{
    // The reads below reach up to 16 bytes into the chunk; a shorter one could send them past the
    // image.
    if (size < kFmtSize)
        return std::nullopt;
    const uint16_t channels = U16(image, at + 2);
    const uint32_t rate = U32(image, at + 4);
    const std::optional<WaveSound::Sample> sample = SampleOf(U16(image, at), U16(image, at + 14));
    // At least one channel keeps BytesPerFrame above zero, which ReadWave divides by.
    if (!sample || channels < 1 || channels > 8 || rate < 1000 || rate > 384000)
        return std::nullopt;
    return WaveSound { int(rate), channels, *sample, {} };
}

} // namespace

std::optional<WaveSound> ReadWave(const QByteArray& image)
{
    if (image.size() < 12 || !image.startsWith("RIFF") || image.mid(8, 4) != "WAVE")
        return std::nullopt;
    std::optional<WaveSound> format;
    // Chunks start on even offsets; a chunk that claims more than the
    // image holds is cut to what is there.
    for (qsizetype at = 12; at + 8 <= image.size();) {
        const QByteArray id = image.mid(at, 4);
        const qsizetype body = at + 8;
        const qsizetype size = std::min<qsizetype>(U32(image, at + 4), image.size() - body);
        if (id == "fmt ")
            format = ReadFormat(image, body, size);
        else if (id == "data" && format) {
            // Drops a trailing part of a frame: 16-bit stereo has 4 bytes a frame, so 10 bytes
            // keep 8.
            format->pcm = image.mid(body, size - size % format->BytesPerFrame());
            return format;
        }
        // An odd chunk is followed by a pad byte: a size of 5 moves on by 6.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

} // namespace qm
