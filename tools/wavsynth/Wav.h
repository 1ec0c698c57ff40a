#pragma once
// Mono 16-bit PCM WAV files: the encoder the sound tool writes with, and a
// reader strict enough to check what it wrote (and to refuse anything else).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace wavsynth {

struct WavData {
    int sampleRate = 0;
    std::vector<std::int16_t> samples; // mono
};

// Quantises samples in [-1, 1] (values outside are clamped) to 16 bits and
// wraps them in a canonical 44-byte RIFF/WAVE header.
std::vector<std::uint8_t> EncodeWav(std::span<const float> samples, int sampleRate);

// Reads a mono 16-bit PCM file; answers nothing for any other layout, for a
// chunk that runs past the end, or for a missing fmt or data chunk.
std::optional<WavData> ParseWav(std::span<const std::uint8_t> bytes);

// Writes the bytes to a file; the text of the failure, or empty on success.
std::string WriteFile(const std::string& path, std::span<const std::uint8_t> bytes);

} // namespace wavsynth
