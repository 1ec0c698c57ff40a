#include "game/Sounds.h"

#include "game/session/ModuleState.h"
#include "platform/ControlSite.h"
#include "platform/qt/QtWavePlayer.h"

#include <QAction>

namespace qm::game {

bool PlayWave(const QString& name, WaveMode mode)
{
    if (!Module().SoundOn)
        return false;
    // Never a default sound for a missing file; the new sound cuts off the
    // one playing (the completion sound after the last join, "Stop.wav").
    uint32_t flags = kSoundNoDefault | kSoundNoWait;
    if (mode == WaveMode::Async)
        flags |= kSoundAsync;
    return PlayWaveFile(Module().WavesFolder + name, flags);
}

void BindSoundsItem(QAction& item)
{
    Module().SoundOn = item.isChecked();
    QObject::connect(&item, &QAction::toggled, &item, [](bool on) { Module().SoundOn = on; });
}

} // namespace qm::game
