// Wave sounds of the control module, played through Qt Multimedia. One
// sound plays at a time in the process, as with the platform the design
// names: a new sound cuts off the one playing, unless it is asked not to
// (kSoundNoStop), in which case it is not played at all. Without kSoundAsync
// the call returns when the sound has ended. Without an audio device, or
// without the wave resource, nothing is played.
#pragma once
#include "platform/Export.h"
#include <QString>

#include <cstdint>

namespace qm {

// Where the wave resource id lives among the Qt resources.
QString WaveResourcePath(int32_t id);

// Returns whether the sound was started.
bool PlayWaveResource(int32_t id, uint32_t flags);

// The same for a wave file; a missing file plays nothing.
QM_EXPORT bool PlayWaveFile(const QString& path, uint32_t flags);

} // namespace qm
