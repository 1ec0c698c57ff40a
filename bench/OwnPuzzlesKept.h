// Own puzzles kept by the player, made small for the benchmarks: an import
// never reads them and the list reads their thumbnails alone, so their size
// does not matter, only their number.
#pragma once
#include "game/session/OwnPuzzleRules.h"
#include "render/McoWriter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdint>
#include <vector>

namespace qm::bench {

inline mco::EncodedPicture SmallPicture(const char* name)
{
    mco::PictureSource source { name, 64, 48, std::vector<uint16_t>(size_t(64) * 48, 0x1234) };
    return mco::EncodePicture(source);
}

// `count` small own puzzles in the folder of own puzzles of `dataFolder`.
inline void KeepSmallPuzzles(const QString& dataFolder, int count)
{
    mco::EncodedAlbum photos, dies;
    photos.name = "Own Photos";
    photos.pictures.push_back(SmallPicture("kept`~`~`~`~Front`~back=-1`~backcolour=100`~pieces=12"));
    dies.name = "Own Dies";
    dies.pictures.push_back(SmallPicture("level=0`~seed=1`~pieces=12`~size=64x48"));
    const std::vector<uint8_t> library = mco::AssembleLibrary({ photos, dies }).bytes;
    QImage thumbnail(64, 48, QImage::Format_RGB32);
    thumbnail.fill(Qt::darkCyan);
    thumbnail.setText(QStringLiteral("Title"), QStringLiteral("kept"));
    thumbnail.setText(QStringLiteral("Picture"), QStringLiteral("0"));
    const QDir root(OwnPuzzlesFolder(dataFolder + QStringLiteral("/OwnPhotos.MCO")));
    for (int i = 0; i < count; ++i) {
        const QString folder = root.filePath(QStringLiteral("20260101-000000-%1").arg(i, 8, 16, QLatin1Char('0')));
        QDir().mkpath(folder);
        QFile file(folder + QStringLiteral("/Puzzle.MCO"));
        if (file.open(QIODevice::WriteOnly))
            file.write(reinterpret_cast<const char*>(library.data()), qint64(library.size()));
        thumbnail.save(folder + QStringLiteral("/Thumbnail.png"), "PNG");
    }
}

} // namespace qm::bench
