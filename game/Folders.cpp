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

bool HoldsPictureLibrary(const QString& folder)
{
    return !QDir(folder).entryList({ QStringLiteral("*.MCO") }, QDir::Files | QDir::Readable).isEmpty();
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

QString GameFilesFolder(const QString& programFolder, const QString& dataFromProgram)
{
    if (HoldsPictureLibrary(programFolder))
        return programFolder;
    const QString installed = QDir::cleanPath(programFolder + QLatin1Char('/') + dataFromProgram);
    return HoldsPictureLibrary(installed) ? installed : programFolder;
}

} // namespace qm::game
