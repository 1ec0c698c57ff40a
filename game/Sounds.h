// The sounds of the media folder, played while the Sounds option is on.
#pragma once
#include <QString>

class QAction;

namespace qm::game {

enum class WaveMode { Wait, Async };

// Plays WavesFolder + name when the Sounds item is checked. Missing files play
// nothing; a sound already playing is not cut off (the new one is dropped).
// Wait returns when the sound has ended. Returns whether a sound was started.
bool PlayWave(const QString& name, WaveMode mode);

// Binds the Sounds option to the item's check: sounds play while it is checked.
void BindSoundsItem(QAction& item);

} // namespace qm::game
