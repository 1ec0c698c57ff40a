#include "game/Sounds.h"

#include "game/ModuleState.h"
#include "platform/ControlSite.h"
#include "platform/qt/QtWavePlayer.h"

#include <QAction>

namespace qm::game {

bool PlayWave(const QString& name, WaveMode mode)
{
    const QAction* sounds = Module().SoundsItem;
    if (!sounds || !sounds->isChecked())
        return false;
    // Never a default sound for a missing file; the new sound cuts off the
    // one playing (the completion sound after the last join, "Stop.wav").
    uint32_t flags = kSoundNoDefault | kSoundNoWait;
    if (mode == WaveMode::Async)
        flags |= kSoundAsync;
    return PlayWaveFile(Module().WavesFolder + name, flags);
}

} // namespace qm::game
