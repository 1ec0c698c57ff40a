// A wave sound read into memory: its sample format and its PCM bytes.
#pragma once
#include <QAudioFormat>
#include <QByteArray>

#include <optional>

namespace qm {

struct WaveSound {
    QAudioFormat format;
    QByteArray pcm; // whole frames only
};

// Reads a RIFF/WAVE file image holding integer PCM (8, 16 or 32 bits) or
// 32-bit float samples. Chunks that run past the end of the image are cut
// to what is there; anything else that is not such a wave answers nothing.
std::optional<WaveSound> ReadWave(const QByteArray& image);

} // namespace qm
