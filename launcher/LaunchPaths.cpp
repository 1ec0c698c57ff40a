/*
 * Turns the launcher's own path and the raw INI values into the paths, folders and argument used
 * to start the game. The functions share no state, and folders come back with a trailing "/" so
 * that a file name can be appended directly. ConfigurationFile alone checks whether files exist.
 */
#include "launcher/LaunchPaths.h"
#include <QDir>
#include <QFileInfo>

namespace qm {

namespace {

QString WithSeparator(QString folder)
{
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

// The file-name part of a value written with either kind of folder separator.
QString FileNamePart(const QString& value)
{
    // lastIndexOf gives -1 for a missing separator, so a bare name is kept whole from index 0.
    const qsizetype cut = std::max(value.lastIndexOf(u'/'), value.lastIndexOf(u'\\'));
    return value.mid(cut + 1);
}

} // namespace

QString LauncherFolder(const QString& launcherPath) { return WithSeparator(QFileInfo(launcherPath).absolutePath()); }

std::optional<QString> IniFileName(const QString& launcherPath)
{
    if (launcherPath.size() <= 2)
        return std::nullopt;
    const QFileInfo info(launcherPath);
    // completeBaseName drops only the last extension, and only of the file
    // name: a dot in a folder name is not an extension.
    const QString base = info.fileName().contains(u'.') ? info.completeBaseName() : info.fileName();
    // "/opt/v1.2/game.x.exe" becomes "/opt/v1.2/game.x.ini", and "/opt/v1.2/game" becomes
    // "/opt/v1.2/game.ini".
    return LauncherFolder(launcherPath) + base + QStringLiteral(".ini");
}

std::optional<QString> ConfigurationFile(const QString& launcherPath, const QString& dataFromLauncher)
{
    std::optional<QString> beside = IniFileName(launcherPath);
    if (!beside || QFileInfo::exists(*beside))
        return beside;
    // cleanPath resolves the "..": "/usr/bin/" with "../share/quiltmark" and "a.ini" gives
    // "/usr/share/quiltmark/a.ini".
    const QString installed =
        QDir::cleanPath(LauncherFolder(launcherPath) + dataFromLauncher + u'/' + QFileInfo(*beside).fileName());
    return QFileInfo::exists(installed) ? installed : beside;
}

QString SplashWavePath(const QString& value, const QString& launcherFolder)
{
    if (value.isEmpty() || QDir::isAbsolutePath(value))
        return value;
    return WithSeparator(launcherFolder) + FileNamePart(value);
}

QString GameWorkingFolder(const QString& programName, const QString& launcherFolder)
{
    if (QDir::isAbsolutePath(programName))
        return WithSeparator(QFileInfo(programName).path());
    return WithSeparator(launcherFolder);
}

QString GameProgramPath(const QString& programName, const QString& launcherFolder)
{
    if (QDir::isAbsolutePath(programName))
        return programName;
    // Unlike the splash sound, a relative program keeps its folder part: "bin/game" under
    // "/opt/q/" is "/opt/q/bin/game", while the working folder stays "/opt/q/".
    return GameWorkingFolder(programName, launcherFolder) + programName;
}

QStringList GameArguments(uint32_t splashHandle)
{
    return { QStringLiteral("/%1").arg(splashHandle, 8, 16, QLatin1Char('0')) };
}

QString GameCommandLine(const QString& program, const QStringList& arguments)
{
    // Nothing is quoted, so a path containing a space cannot be split back into its parts.
    return (QStringList { program } + arguments).join(u' ');
}

} // namespace qm
