/*
 * Packs the bundled pictures into one record: album numbers, count and default back are read once,
 * and three callbacks fetch a title, a small picture or a full picture on demand. Each callback
 * keeps its own copy of the control wrapper. Counting and reading titles move the control's
 * current album, so both put the earlier one back before they return.
 */
#include "game/BundledPictures.h"

#include "game/session/Albums.h"
#include "game/session/BoxTop.h"
#include "game/session/ModuleState.h"
#include "game/session/StringsAndNumbers.h"

#include <QDir>
#include <QTemporaryDir>

namespace qm::game {

namespace {

// The album control hands a picture out as a bitmap file only.
QImage PictureOf(const SuperControl& album, int32_t albumIndex, int32_t picture)
{
    // The folder and its bitmap are deleted on return, after QImage has read the pixels into
    // memory. A failure at any step gives a null image.
    const QTemporaryDir folder;
    if (!folder.isValid())
        return {};
    const QString file = QDir(folder.path()).filePath(QStringLiteral("picture.bmp"));
    if (album.PictureToBmp(albumIndex, picture, file) != 0)
        return {};
    return QImage(file);
}

// Title and place of a picture (fields 1 and 2 of its description in album 4);
// the album control's album is put back.
QString TitleOf(const SuperControl& album, int32_t picture)
{
    const int32_t current = album.AlbumIndex();
    album.SetAlbumIndex(kBoxTopAlbum);
    album.SetPictureIndex(picture);
    const QString description = album.PictureDescription();
    album.SetAlbumIndex(current);
    const QString separator = QLatin1String(kDescriptionSeparator);
    const QString title = StringField(description, 1, separator).trimmed();
    const QString place = StringField(description, 2, separator).trimmed();
    return place.isEmpty() ? title : title + QLatin1Char('\n') + place;
}

} // namespace

BundledLibrary BundledLibraryOf(const SuperControl& album)
{
    const bool highColour = Module().HighColour;
    const int32_t boxTops = AlbumForDisplay(4, highColour);
    BundledLibrary bundled;
    bundled.album = AlbumForDisplay(6, highColour);
    const int32_t current = album.AlbumIndex();
    album.SetAlbumIndex(boxTops);
    // A negative count becomes 0, so a loop over the pictures simply does not run.
    bundled.count = std::max(0, album.NumberOfPictures());
    album.SetAlbumIndex(current);
    bundled.defaultBack = Module().RandomPictureCount;
    bundled.title = [album](int32_t picture) { return TitleOf(album, picture); };
    bundled.thumbnail = [album, boxTops](int32_t picture) { return PictureOf(album, boxTops, picture); };
    // Thumbnail and full picture use the same picture number and differ only in the album, so the
    // two albums must keep the same order.
    bundled.image = [album, albumIndex = bundled.album](int32_t picture) {
        return PictureOf(album, albumIndex, picture);
    };
    return bundled;
}

} // namespace qm::game
