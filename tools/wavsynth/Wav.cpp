/*
 * Turns float samples into the bytes of a WAV file, reads such bytes back as 16-bit samples, and
 * saves bytes to disk. The encoder appends little-endian fields in file order through the Put
 * helpers. The parser walks the chunks with the matching Get helpers, which do no bounds checks
 * and rely on it to test the range first. Encoding and parsing work purely in memory; only
 * WriteFile touches the disk.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace wavsynth {
namespace {

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}

// Low half first, and low byte first within each half, gives little-endian order on any host.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    PutU16(out, v & 0xFFFF);
    PutU16(out, v >> 16);
}

// The array type admits only four-character literals at compile time; the terminating zero is not
// written.
void PutTag(std::vector<std::uint8_t>& out, const char (&tag)[5])
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::uint32_t GetU32(std::span<const std::uint8_t> b, std::size_t at)
{
    // The top byte is widened to unsigned first, since shifting it as an int could reach the sign
    // bit.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

std::uint16_t GetU16(std::span<const std::uint8_t> b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

bool TagAt(std::span<const std::uint8_t> b, std::size_t at, const char* tag)
{
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

std::int16_t Quantise(float s)
{
    const float clamped = std::clamp(s, -1.0f, 1.0f);
    // Scaling by 32767 keeps both signs symmetrical, so -32768 is never produced; 0.7 becomes
    // 22937.
    return static_cast<std::int16_t>(std::lround(clamped * 32767.0f));
}

} // namespace

std::vector<std::uint8_t> EncodeWav(std::span<const float> samples, int sampleRate)
{
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // This size leaves out the tag and the size field itself, 8 bytes. One second at 22050 Hz has
    // 44100 data bytes, so it holds 44136 in a file of 44144.
    PutU32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, 1); // PCM
    PutU16(out, 1); // mono
    PutU32(out, static_cast<std::uint32_t>(sampleRate));
    PutU32(out, static_cast<std::uint32_t>(sampleRate) * 2); // bytes per second
    PutU16(out, 2);                                          // block align
    PutU16(out, 16);                                         // bits per sample
    PutTag(out, "data");
    PutU32(out, dataBytes);
    for (float s : samples)
        PutU16(out, static_cast<std::uint16_t>(Quantise(s)));
    return out;
}

std::optional<WavData> ParseWav(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 12 || !TagAt(bytes, 0, "RIFF") || !TagAt(bytes, 8, "WAVE"))
        return std::nullopt;
    WavData wav;
    bool haveFormat = false;
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t size = GetU32(bytes, at + 4);
        const std::size_t body = at + 8;
        // The loop condition guarantees body is within the file, so the subtraction cannot wrap,
        // whereas adding an untrusted size to body might.
        if (size > bytes.size() - body)
            return std::nullopt;
        if (TagAt(bytes, at, "fmt ")) {
            // Checks the format code, channel count and bits per sample. A longer fmt chunk
            // passes, its extra bytes unread.
            if (size < 16 || GetU16(bytes, body) != 1 || GetU16(bytes, body + 2) != 1 || GetU16(bytes, body + 14) != 16)
                return std::nullopt;
            wav.sampleRate = static_cast<int>(GetU32(bytes, body + 4));
            // A rate of zero, or one too large for an int, counts as no format, so the data chunk
            // is then refused.
            haveFormat = wav.sampleRate > 0;
        } else if (TagAt(bytes, at, "data")) {
            // The format must come before the data, and an odd size would leave half a sample.
            if (!haveFormat || size % 2 != 0)
                return std::nullopt;
            wav.samples.resize(size / 2);
            for (std::size_t i = 0; i < wav.samples.size(); ++i)
                wav.samples[i] = static_cast<std::int16_t>(GetU16(bytes, body + 2 * i));
            // The first data chunk ends the search; whatever follows it is not examined.
            return wav;
        }
        // An unknown chunk is skipped: one at 12 with size 5 has its body at 20, and the next
        // starts at 26.
        at = body + size + (size & 1); // chunks are padded to even sizes
    }
    return std::nullopt;
}

std::string WriteFile(const std::string& path, std::span<const std::uint8_t> bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return "cannot create " + path;
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the check flushes buffered bytes, so a failure at that last moment, such as a
    // full disk, is still reported.
    out.close();
    if (!out)
        return "cannot write " + path;
    return {};
}

} // namespace wavsynth
