#include "platform/port/GameLock.h"

#include <QStandardPaths>

namespace qm {

QString PlayerDataFolder()
{
    // The game's own data location (organisation and application both
    // "Quiltmark"), spelt out so that the launcher finds the same folder.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/Quiltmark/Quiltmark");
}

InstanceLock GameLock() { return InstanceLock(QStringLiteral("QmPhoto"), PlayerDataFolder()); }

} // namespace qm
