/*
 * Works out the sizes, starting crop, file locations and die level of own puzzles from the values
 * passed in. Empty input yields an empty result or false, and a die name without a usable level
 * yields -1.
 */
#include "game/session/OwnPuzzleRules.h"

#include "game/session/StringsAndNumbers.h"

#include <QDir>
#include <QFileInfo>

namespace qm {

QSize PixelsOf(PuzzleSize size)
{
    switch (size) {
    case PuzzleSize::Large:
        return { 1200, 900 };
    case PuzzleSize::Huge:
        return { 1600, 1200 };
    case PuzzleSize::Standard:
        break;
    }
    return { 800, 600 };
}

QRect LargestCentredCrop(QSize image, QSize puzzle)
{
    if (image.isEmpty() || puzzle.isEmpty())
        return {};
    // The widest frame of the puzzle's shape that fits: full width or full height.
    const QSize frame = puzzle.scaled(image, Qt::KeepAspectRatio);
    // The spare room is split evenly: a 1000 x 1000 image and an 800 x 600 puzzle give a 1000 x
    // 750 frame at (0, 125).
    return { QPoint((image.width() - frame.width()) / 2, (image.height() - frame.height()) / 2), frame };
}

QString OwnPuzzlesFolder(const QString& ownLibrary)
{
    if (ownLibrary.isEmpty())
        return {};
    return QFileInfo(ownLibrary).absolutePath() + QLatin1Char('/') + QLatin1String(kOwnPuzzlesFolderName);
}

bool IsOwnPuzzleFile(const QString& file, const QString& puzzlesFolder)
{
    if (file.isEmpty() || puzzlesFolder.isEmpty())
        return false;
    // Cleaning the path first resolves ".." steps, so the folder comparison below judges where the
    // file really lies.
    const QFileInfo info(QDir::cleanPath(file));
    if (info.fileName() != QLatin1String(kOwnPuzzleFileName))
        return false;
    // The puzzle's folder lies directly in the folder of own puzzles.
    const QFileInfo puzzleFolder(info.absolutePath());
    return QFileInfo(puzzleFolder.absolutePath()) == QFileInfo(QDir::cleanPath(puzzlesFolder));
}

int LevelOfDieName(const QString& name)
{
    static const QString key = QStringLiteral("level=");
    for (const QString& field : name.split(QLatin1String(game::kDescriptionSeparator))) {
        if (!field.startsWith(key))
            continue;
        bool read = false;
        const int level = field.mid(key.size()).toInt(&read);
        // The first field that starts with the key decides: "level=3" gives 3, while "level=7" or
        // "level=x" gives -1 even if a valid field follows.
        return read && level >= 0 && level <= 4 ? level : -1;
    }
    return -1;
}

} // namespace qm
