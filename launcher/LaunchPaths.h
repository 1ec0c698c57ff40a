// The file and folder rules of the launcher: where its INI file is, where the
// splash sound and the game are found, and what the game is given.
//
// The launcher's INI file sits beside it (in the build's dist/), or, in an
// installed tree, in the data folder with the game's other files. Every
// relative name in the INI file is taken from the INI file's own folder. A
// Windows drive letter becomes, here, an absolute path: a value that starts
// with "/" is used as it stands.
#pragma once
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace qm {

// The launcher's folder with a trailing "/".
QString LauncherFolder(const QString& launcherPath);

// The launcher's file name with its extension replaced by ".ini" (added when
// it has none); nullopt for a name of 2 characters or less.
std::optional<QString> IniFileName(const QString& launcherPath);

// The INI file the launcher reads: IniFileName when that file is there;
// otherwise the file of that name in the data folder reached from the
// launcher's folder by dataFromLauncher ("../share/quiltmark" when installed)
// when that one is there; otherwise IniFileName (which the missing-file
// message names). nullopt as IniFileName.
std::optional<QString> ConfigurationFile(const QString& launcherPath, const QString& dataFromLauncher);

// "SplashWaveFile": an absolute value as it stands; otherwise its own folder
// part is dropped and the launcher's folder put before its file name, so a
// relative value never reaches outside the launcher's folder.
QString SplashWavePath(const QString& value, const QString& launcherFolder);

// "ProgramName": the game's working folder (the value's folder when it is
// absolute, otherwise the launcher's), always with a trailing "/".
QString GameWorkingFolder(const QString& programName, const QString& launcherFolder);

// The game's program file: an absolute value as it stands, otherwise the
// value after the working folder.
QString GameProgramPath(const QString& programName, const QString& launcherFolder);

// The game's one argument: "/" and the splash window's handle in 8 lowercase
// hexadecimal digits.
QStringList GameArguments(uint32_t splashHandle);

// The game's command line as one text, for messages: program, a space and
// the argument.
QString GameCommandLine(const QString& program, const QStringList& arguments);

} // namespace qm
