// A sound output that plays nothing and keeps what it was asked: the
// sounds started, in order, and each wait for a sound's end. Whether a
// sound is still playing is the test's to say. Also writes small wave
// files of a pure tone, so that each sound can be told from the others.
#pragma once
#include "platform/qt/QtWavePlayer.h"
#include "platform/qt/WaveSound.h"

#include <QFile>
#include <QString>
#include <QtEndian>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace qm::test {

class RecordingWaveOutput final : public WaveOutput {
public:
    struct Call {
        qsizetype bytes = 0; // size of the sound started, to tell the sounds apart
        bool cutOff = false; // another sound was playing when it started
        bool waited = false; // the caller waited for its end
    };

    bool Available() const override { return available; }
    bool Playing() const override { return playing; }
    void Start(const WaveSound& sound) override
    {
        calls.push_back({ sound.pcm.size(), playing, false });
        playing = true;
    }
    void WaitUntilEnded() override
    {
        calls.back().waited = true;
        playing = false;
    }

    bool available = true;
    bool playing = false;
    std::vector<Call> calls;
};

// A 16-bit mono wave of `frames` samples of a sine tone of `hertz`.
inline QByteArray ToneWave(double hertz, int frames, int rate = 22050)
{
    auto put16 = [](QByteArray& out, uint16_t v) { out.append(char(v & 0xff)).append(char(v >> 8)); };
    auto put32 = [&](QByteArray& out, uint32_t v) {
        put16(out, uint16_t(v));
        put16(out, uint16_t(v >> 16));
    };
    QByteArray out("RIFF");
    put32(out, uint32_t(36 + 2 * frames));
    out.append("WAVEfmt ");
    put32(out, 16);
    put16(out, 1); // integer PCM
    put16(out, 1);
    put32(out, uint32_t(rate));
    put32(out, uint32_t(rate * 2));
    put16(out, 2);
    put16(out, 16);
    out.append("data");
    put32(out, uint32_t(2 * frames));
    for (int i = 0; i < frames; ++i)
        put16(out, uint16_t(int16_t(std::lround(12000 * std::sin(2 * std::numbers::pi * hertz * i / rate)))));
    return out;
}

inline bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace qm::test
