/*
 * Works out the folders for pictures, temporary files, game files and the demonstration's save.
 * Each lookup takes the first choice that is usable and falls back to another, and folders meant
 * for joining with a name end in a slash.
 */
#include "game/Folders.h"

#include "platform/Files.h"
#include "platform/port/RuntimeFolder.h"

#include <QDir>
#include <QFile>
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
    // QDir matches name filters without regard to case, so "*.mco" counts too. A missing folder
    // gives an empty list.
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
    // cleanPath resolves the dots in the text alone: "/usr/lib/qm" with "../../share/qm" gives
    // "/usr/share/qm".
    const QString installed = QDir::cleanPath(programFolder + QLatin1Char('/') + dataFromProgram);
    return HoldsPictureLibrary(installed) ? installed : programFolder;
}

QString DemonstrationSaveFile()
{
    QString folder = PrivateRuntimeFolder();
    if (folder.isEmpty()) {
        folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        // The cache folder may not exist yet; mkpath does nothing when it does.
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return WithTrailingSeparator(folder) + QStringLiteral("QmDemo.SAV");
}

QString SpecialFileRefusal(const QString& path)
{
    return QString::fromStdString(files::SpecialFileRefusal(QFile::encodeName(path).toStdString()));
}

} // namespace qm::game
