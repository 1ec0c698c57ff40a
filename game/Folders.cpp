#include "game/Folders.h"

#include <QDir>
#include <QStandardPaths>

namespace qm::game {

namespace {

QString WithTrailingSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

QString sGetWindowsDirectory()
{
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::homePath();
    return WithTrailingSeparator(pictures);
}

QString sGetTempDirectory() { return WithTrailingSeparator(QDir::tempPath()); }

} // namespace qm::game
