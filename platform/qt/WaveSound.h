// A wave sound read into memory: its sample format and its PCM bytes.
#pragma once
#include <QByteArray>

#include <optional>

namespace qm {

struct WaveSound {
    enum class Sample { UInt8, Int16, Int32, Float };
    int rate = 0; // frames a second
    int channels = 0;
    Sample sample = Sample::Int16;
    QByteArray pcm; // whole frames only

    int BytesPerFrame() const { return channels * (sample == Sample::UInt8 ? 1 : sample == Sample::Int16 ? 2 : 4); }
};

// Reads a RIFF/WAVE file image holding integer PCM (8, 16 or 32 bits) or
// 32-bit float samples. Chunks that run past the end of the image are cut
// to what is there; anything else that is not such a wave answers nothing.
std::optional<WaveSound> ReadWave(const QByteArray& image);

} // namespace qm
