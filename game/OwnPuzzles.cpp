#include "game/OwnPuzzles.h"

#include <QFileInfo>
#include <QImageReader>

namespace qm {

QSize PixelsOf(PuzzleSize size)
{
    switch (size) {
    case PuzzleSize::Large: return {1200, 900};
    case PuzzleSize::Huge: return {1600, 1200};
    case PuzzleSize::Standard: break;
    }
    return {800, 600};
}

QRect LargestCentredCrop(QSize image, QSize puzzle)
{
    if (image.isEmpty() || puzzle.isEmpty()) return {};
    // The widest frame of the puzzle's shape that fits: full width or full height.
    QSize frame = puzzle.scaled(image, Qt::KeepAspectRatio);
    return {QPoint((image.width() - frame.width()) / 2, (image.height() - frame.height()) / 2), frame};
}

LoadedPhoto LoadPhoto(const QString& file)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    LoadedPhoto loaded;
    loaded.image = reader.read();
    if (loaded.image.isNull()) loaded.error = QStringLiteral("\"%1\" cannot be read: %2").arg(QFileInfo(file).fileName(), reader.errorString());
    return loaded;
}

QString StartOwnPuzzle(PuzzleSession&, const OwnPuzzleChoice&)
{
    return QStringLiteral("Own puzzles are not ready yet.");
}

QList<OwnPicture> OwnLibraryPictures()
{
    return {};
}

QString RemoveOwnPicture(int, int)
{
    return QStringLiteral("Own puzzles are not ready yet.");
}

QString StartOwnPicturePuzzle(PuzzleSession&, int, int)
{
    return QStringLiteral("Own puzzles are not ready yet.");
}

} // namespace qm
