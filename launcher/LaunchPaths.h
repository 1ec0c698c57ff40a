// The file and folder rules of the launcher: where its INI file is, where the
// splash sound and the game are found, and what the game is given.
//
// The launcher runs from its own folder (dist/), and every relative name in
// its INI file is taken from there. A Windows drive letter becomes, here, an
// absolute path: a value that starts with "/" is used as it stands.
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
