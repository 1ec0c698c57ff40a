// The game's command line: "MEDIAPATH" and the folder after it, the
// start-up program's splash handle ("/" and hexadecimal digits only), and
// photos to start a puzzle with (any other argument that names something on
// the disk; what is no plain file is refused when the photo is read).
#pragma once
#include "game/session/OwnPuzzleRules.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace qm::game {

struct CommandLine {
    QString mediaPath;
    // The splash window: set by every word that begins with a slash and is
    // no photo; 0 when the digits after the slash are no handle.
    std::optional<uint32_t> splashWindow;
    QStringList photos; // the front, then the back
};

// The arguments as the system hands them over, the program's name left out.
CommandLine ParseArguments(const QStringList& arguments);

// The size an option names: "standard", "large" or "huge" (any case).
std::optional<PuzzleSize> PuzzleSizeNamed(const QString& name);

// The arguments of a command line given as one text: words between blanks.
QStringList WordsOf(const QString& commandLine);

} // namespace qm::game
