// The sounds of the media folder, played while the Sounds item is checked.
#pragma once
#include <QString>

namespace qm::game {

enum class WaveMode { Wait, Async };

// Plays WavesFolder + name when the Sounds item is checked. Missing files play
// nothing; a sound already playing is not cut off (the new one is dropped).
// Wait returns when the sound has ended. Returns whether a sound was started.
bool PlayWave(const QString& name, WaveMode mode);

} // namespace qm::game
