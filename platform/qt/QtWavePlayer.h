// Wave sounds of the programs and the control module, played through Qt
// Multimedia. One sound plays at a time in the process: a new sound cuts
// off the one playing, unless it is asked not to (kSoundNoStop), in which
// case it is not played at all.
// Without kSoundAsync the call returns when the sound has been heard. A
// missing or unreadable wave plays nothing (never a default sound), and so
// does a machine without an audio device.
#pragma once
#include "platform/Export.h"
#include <QString>

#include <cstdint>

namespace qm {

struct WaveSound;

// Where sounds go. The process has one; tests put their own in its place.
class QM_EXPORT WaveOutput {
public:
    virtual ~WaveOutput() = default;
    virtual bool Available() const = 0;             // there is an audio device to play on
    virtual bool Playing() const = 0;               // the sound started last is still being heard
    virtual void Start(const WaveSound& sound) = 0; // cuts off the sound playing, if any
    virtual void WaitUntilEnded() = 0;              // returns once the sound started last has been heard
};

// The output that PlayWaveResource and PlayWaveFile use: the process's own
// on first use, or the one a ScopedWaveOutput put in its place.
WaveOutput& CurrentWaveOutput();

class QM_EXPORT ScopedWaveOutput {
public:
    explicit ScopedWaveOutput(WaveOutput& output);
    ~ScopedWaveOutput();
    ScopedWaveOutput(const ScopedWaveOutput&) = delete;
    ScopedWaveOutput& operator=(const ScopedWaveOutput&) = delete;

private:
    WaveOutput* previous_;
};

// Plays the wave file at path on output as the kSound* flags say; returns
// whether it started.
bool PlayWaveOn(WaveOutput& output, const QString& path, uint32_t flags);

// Where the wave resource id lives among the Qt resources.
QString WaveResourcePath(int32_t id);

// Returns whether the sound was started.
bool PlayWaveResource(int32_t id, uint32_t flags);

// The same for a wave file.
QM_EXPORT bool PlayWaveFile(const QString& path, uint32_t flags);

} // namespace qm
