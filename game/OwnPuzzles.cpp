#include "game/OwnPuzzles.h"

#include "game/PaintedWait.h"
#include "game/QmUtilities.h"
#include "game/session/Colours.h"
#include "game/session/ModuleState.h"
#include "game/session/PuzzleSession.h"
#include "module/OwnLibrary.h"
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "render/McoWriter.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace qm {

namespace {

// Pictures larger than this are refused before they are decoded: a
// 24-megapixel photo needs under 100 MB, a 30000 x 30000 "bomb" 3.6 GB.
constexpr int kAllocationLimitMB = 256;
// Picture names carry the fields of a description (kDescriptionSeparator):
// the title's two lines, two spare fields, the note, then what the puzzle
// was made with.
constexpr int kTitleLength = 80;
constexpr int kThumbnailWidth = 80;
constexpr int kLargestThumbnail = 512;
// A plain side of colour 0 would tell the piece drawer to draw a picture.
constexpr int32_t kNearBlack555 = 0x0421;

// A bundled picture's title and the note of a back, in a picture's name.
constexpr QLatin1String kBundledTitle("Quiltmark picture");
constexpr QLatin1String kBackRole("Back");

const QString& Separator()
{
    static const QString separator = QLatin1String(game::kDescriptionSeparator);
    return separator;
}

QString FileNameOf(const QString& file) { return QFileInfo(file).fileName(); }

// A JPEG stream ends with the marker FF D9; libjpeg pads a stream cut short
// with grey instead of failing, so the end is checked here.
bool JpegEndsWell(const QString& file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 4)
        return false;
    f.seek(std::max<qint64>(0, f.size() - 64));
    const QByteArray tail = f.readAll();
    qsizetype end = tail.size();
    while (end > 0 && (tail[end - 1] == '\0' || tail[end - 1] == '\n' || tail[end - 1] == '\r'))
        --end;
    return end >= 2 && uchar(tail[end - 2]) == 0xFF && uchar(tail[end - 1]) == 0xD9;
}

// 5-5-5 pixels, the top row first, of a picture exactly the puzzle's size.
std::vector<uint16_t> Pixels555(const QImage& image)
{
    const QImage converted = image.convertToFormat(QImage::Format_RGB555);
    std::vector<uint16_t> pixels;
    pixels.reserve(size_t(converted.width()) * size_t(converted.height()));
    for (int y = 0; y < converted.height(); ++y) {
        const auto* row = reinterpret_cast<const uint16_t*>(converted.constScanLine(y));
        for (int x = 0; x < converted.width(); ++x)
            pixels.push_back(row[x] & 0x7fff);
    }
    return pixels;
}

int32_t Colour555(const QColor& colour)
{
    const int32_t value = game::RGBto555(colour.red() | colour.green() << 8 | colour.blue() << 16);
    return value != 0 ? value : kNearBlack555;
}

// One side of a new puzzle: a picture for the library, or a plain colour.
struct PreparedSide {
    QString error;
    bool plain = false;
    int32_t colour = 0;
    QImage picture; // at the puzzle's size
    QString title;
};

// The crop frame in a picture's own pixels: the player's, else the largest centred one.
QRect FrameOf(QSize picture, const QRect& crop, QSize puzzle)
{
    const QRect frame = crop.intersected(QRect(QPoint(), picture));
    return frame.isEmpty() ? LargestCentredCrop(picture, puzzle) : frame;
}

} // namespace

QImage CroppedToPuzzle(const QImage& image, QSize size, const QRect& crop, QSize puzzle)
{
    const QRectF frame = FrameOf(size, crop, puzzle);
    const qreal sx = qreal(image.width()) / size.width(), sy = qreal(image.height()) / size.height();
    const QRect reduced =
        QRectF(frame.x() * sx, frame.y() * sy, frame.width() * sx, frame.height() * sy).toRect() & image.rect();
    return image.copy(reduced).scaled(puzzle, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {

// A size in the file's own orientation as the picture is shown (a quarter turn swaps it).
QSize AsShown(const QImageReader& reader, QSize stored)
{
    return reader.transformation().testFlag(QImageIOHandler::TransformationRotate90) ? stored.transposed() : stored;
}

// Asks the decoder for the picture no larger than the crop frame needs to fill the puzzle.
// The size asked for is in the file's own orientation (the EXIF turn comes after decoding);
// a JPEG decodes straight to eighths of its size, so an exact eighth is asked for.
void ReadOnlyAsLargeAsNeeded(QImageReader& reader, QSize stored, QSize puzzle, const QRect& crop)
{
    if (puzzle.isEmpty() || stored.isEmpty() || !reader.supportsOption(QImageIOHandler::ScaledSize))
        return;
    const QRect frame = FrameOf(AsShown(reader, stored), crop, puzzle);
    const double scale = std::max(double(puzzle.width()) / frame.width(), double(puzzle.height()) / frame.height());
    const int eighths = std::clamp(int(std::ceil(scale * 8)), 1, 8);
    if (eighths == 8)
        return;
    const auto part = [eighths](int length) { return (length * eighths + 7) / 8; };
    reader.setScaledSize(QSize(part(stored.width()), part(stored.height())));
}

PreparedSide PrepareSide(const PhotoSide& side, QSize puzzle)
{
    PreparedSide prepared;
    switch (side.kind) {
    case PhotoSide::Kind::Colour:
        prepared.plain = true;
        prepared.colour = Colour555(side.colour.isValid() ? side.colour : QColor(Qt::gray));
        prepared.title = QStringLiteral("Plain colour");
        return prepared;
    case PhotoSide::Kind::Bundled: {
        const QImage image = ownlib::LibraryPicture(game::Module().LibraryFile, side.album, side.picture);
        if (image.isNull()) {
            prepared.error = QStringLiteral("That picture of the puzzle library cannot be read.");
            return prepared;
        }
        prepared.picture = CroppedToPuzzle(image, image.size(), side.crop, puzzle);
        prepared.title = kBundledTitle;
        return prepared;
    }
    case PhotoSide::Kind::File:
        break;
    }
    const LoadedPhoto photo = LoadPhoto(side.file, puzzle, side.crop);
    if (photo.image.isNull()) {
        prepared.error = photo.error;
        return prepared;
    }
    prepared.picture = CroppedToPuzzle(photo.image, photo.size, side.crop, puzzle);
    prepared.title = QFileInfo(side.file).completeBaseName().left(kTitleLength);
    return prepared;
}

// --- The player's libraries on disk -------------------------------------------------
// Every own puzzle is a folder of its own: its library (front, back, dies)
// and a thumbnail that carries its title. The single library of earlier
// versions is still read where it is, and only ever written when one of its
// own pictures is played again or removed.

QString LegacyLibraryFile()
{
    QString& file = game::Module().OwnLibraryFile;
    if (file.isEmpty())
        file = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QLatin1Char('/')
            + QString::fromLatin1(game::kOwnLibraryName);
    return file;
}

QString PuzzlesFolder() { return OwnPuzzlesFolder(LegacyLibraryFile()); }

bool IsLegacyLibrary(const QString& file)
{
    return !file.isEmpty() && QFileInfo(file) == QFileInfo(LegacyLibraryFile());
}

bool IsPuzzleFile(const QString& file) { return IsOwnPuzzleFile(file, PuzzlesFolder()); }

struct OwnLibrary {
    std::vector<mco::EncodedAlbum> albums;
};

void Warn(const QString& text)
{
    MessageRequest request;
    request.text = text.toStdString();
    request.caption = game::kAppTitle;
    request.icon = MessageIcon::Warning;
    ShowMessageBox(request);
}

mco::EncodedAlbum EmptyAlbum(const char* name)
{
    mco::EncodedAlbum album;
    album.name = name;
    return album;
}

OwnLibrary EmptyLibrary()
{
    OwnLibrary library;
    library.albums = { EmptyAlbum("Own Photos"), EmptyAlbum("Own Dies") };
    return library;
}

// Reads an own library whole into `library`; the reason when it cannot be read.
QString ReadLibraryInto(const QString& file, OwnLibrary& library)
{
    ownlib::LibraryContents contents = ownlib::ReadLibrary(file);
    if (!contents.error.isEmpty())
        return contents.error;
    if (contents.albums.size() != library.albums.size())
        return QStringLiteral("it has the wrong albums");
    for (size_t a = 0; a < contents.albums.size(); ++a) {
        ownlib::LibraryContents::Album& album = contents.albums[a];
        for (qsizetype p = 0; p < album.pictureNames.size(); ++p) {
            mco::EncodedPicture picture;
            picture.name = album.pictureNames[p].toStdString();
            // Each block is let go once copied: the library is held once, not twice.
            const QByteArray block = std::exchange(album.blocks[size_t(p)], QByteArray());
            picture.block.assign(block.begin(), block.end());
            library.albums[a].pictures.push_back(std::move(picture));
        }
    }
    return {};
}

// Reads the earlier versions' library whole. A damaged one is moved aside
// (the player is told once) and an empty one takes its place.
OwnLibrary ReadLegacyLibrary()
{
    OwnLibrary library = EmptyLibrary();
    const QString file = LegacyLibraryFile();
    if (!QFileInfo::exists(file))
        return library;
    // Something else at the library's name is neither read nor moved: the
    // player is told, and nothing of it is written over.
    if (const QString refusal = game::SpecialFileRefusal(file); !refusal.isEmpty()) {
        Warn(refusal);
        return library;
    }
    OwnLibrary read = EmptyLibrary();
    if (const QString error = ReadLibraryInto(file, read); !error.isEmpty()) {
        const QString aside = file + QStringLiteral(".damaged-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
        QFile::rename(file, aside);
        Warn(QStringLiteral("Your own picture library could not be read (%1). It has been moved to \"%2\" "
                            "and a new one started.")
                 .arg(error, aside));
        return library;
    }
    return read;
}

// Writes a library whole beside the old one, reads it back, and only then
// puts it in the old one's place: a full disk or a crash leaves the old file.
QString WriteLibrary(const QString& file, const OwnLibrary& library)
{
    std::vector<uint8_t> bytes;
    try {
        bytes = mco::AssembleLibrary(library.albums).bytes;
    } catch (const std::exception& e) {
        return QStringLiteral("Your own picture library cannot be written: %1").arg(QString::fromUtf8(e.what()));
    }
    const files::WriteResult written =
        files::WriteWholeFile(QFile::encodeName(file).toStdString(),
                              std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!written.Written())
        return QStringLiteral("Your own picture library cannot be written to \"%1\" (%2). Nothing was changed.")
            .arg(QFileInfo(file).absolutePath(), QString::fromLocal8Bit(written.error));
    return {};
}

mco::EncodedPicture EncodedOf(const std::string& name, QSize size, std::vector<uint16_t> pixels)
{
    mco::PictureSource source;
    source.name = name;
    source.width = size.width();
    source.height = size.height();
    source.pixels = std::move(pixels);
    return mco::EncodePicture(source);
}

// The fields of a picture's name: title, note, then key=value fields.
QString PictureName(const QString& title, const QString& note, const QStringList& values)
{
    QStringList fields { title, QString(), QString(), QString(), note };
    fields += values;
    return fields.join(Separator());
}

QString FieldValue(const QString& name, const QString& key)
{
    for (const QString& field : name.split(Separator()))
        if (field.startsWith(key + QLatin1Char('=')))
            return field.mid(key.size() + 1);
    return {};
}

QString TitleOf(const std::string& name) { return QString::fromStdString(name).split(Separator()).value(0); }

bool IsRemoved(const mco::EncodedPicture& picture) { return picture.name.empty(); }

struct StoredSide {
    int32_t picture = -1;
    int32_t colour = 0;
};

// Adds a prepared side to the library; its index, or the plain colour.
StoredSide StoreSide(OwnLibrary& library, const PreparedSide& side, QSize size, const QString& role,
                     const QStringList& values = {})
{
    StoredSide stored;
    if (side.plain) {
        stored.colour = side.colour;
        return stored;
    }
    auto& pictures = library.albums[game::kOwnPictureAlbum].pictures;
    stored.picture = int32_t(pictures.size());
    const QString name = PictureName(side.title, role, values);
    pictures.push_back(EncodedOf(name.toStdString(), size, Pixels555(side.picture)));
    return stored;
}

// Generates the die of the current level and adds it to the library.
QString StoreDie(OwnLibrary& library, int pieces, QSize size, game::OwnPuzzleSetup& setup)
{
    setup.level = std::clamp<int32_t>(game::Module().PuzzleLevel, 0, 4);
    const uint32_t seed = QRandomGenerator::global()->generate();
    // 0 pieces: the level's own number. A big die takes a while: the windows keep painting.
    ownlib::CutDie die;
    game::RunWhilePainting([&] {
        die = ownlib::GenerateCutDie(setup.level, size.width(), size.height(), seed,
                                     pieces == 0 ? 0 : std::clamp(pieces, kMinOwnPieces, kMaxOwnPieces));
    });
    if (!die.error.isEmpty())
        return QStringLiteral("The puzzle cannot be cut: %1").arg(die.error);
    auto& dies = library.albums[game::kOwnDieAlbum].pictures;
    setup.diePicture = int32_t(dies.size());
    const QString name =
        QStringList { QStringLiteral("level=%1").arg(setup.level), QStringLiteral("seed=%1").arg(die.seed),
                      QStringLiteral("pieces=%1").arg(die.pieces),
                      QStringLiteral("size=%1x%2").arg(size.width()).arg(size.height()) }
            .join(Separator());
    dies.push_back(EncodedOf(name.toStdString(), size, std::move(die.pixels)));
    return {};
}

// Writes a library and puts the puzzle on the table.
QString WriteAndStart(game::PuzzleSession& session, const QString& file, const OwnLibrary& library,
                      game::OwnPuzzleSetup setup)
{
    if (QString error = WriteLibrary(file, library); !error.isEmpty())
        return error;
    setup.library = file;
    if (!session.StartOwnPuzzle(setup))
        return QStringLiteral("The puzzle could not be put on the table.");
    return {};
}

// --- One own puzzle's folder ----------------------------------------------------------

// The keys of the thumbnail's text: the title and the picture "Select Puzzle..." starts.
constexpr QLatin1String kTitleKey("Title");
constexpr QLatin1String kPictureKey("Picture");
constexpr int kMakeFolderAttempts = 16;

// A new folder for one own puzzle, named by the time of its import (so the
// list keeps the order of the imports) and a random part; empty on failure.
QString MakePuzzleFolder()
{
    const QString root = PuzzlesFolder();
    if (!QDir().mkpath(root))
        return {};
    const QString stamp = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-hhmmsszzz"));
    for (int attempt = 0; attempt < kMakeFolderAttempts; ++attempt) {
        const QString name =
            QStringLiteral("%1-%2").arg(stamp).arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        // mkdir fails on a name that is taken: another puzzle's folder is never shared.
        if (QDir(root).mkdir(name))
            return root + QLatin1Char('/') + name;
    }
    return {};
}

QString FolderOf(const QString& puzzleFile) { return QFileInfo(puzzleFile).absolutePath(); }

QString ThumbnailFileOf(const QString& puzzleFile)
{
    return FolderOf(puzzleFile) + QLatin1Char('/') + QLatin1String(kOwnThumbnailFileName);
}

QImage ThumbnailOf(const QImage& picture) { return picture.scaledToWidth(kThumbnailWidth, Qt::SmoothTransformation); }

QImage PlainThumbnail(int32_t colour555)
{
    QImage image(kThumbnailWidth, kThumbnailWidth * 3 / 4, QImage::Format_RGB32);
    const int32_t rgb = game::Five55toRGB(colour555);
    image.fill(QColor(rgb & 0xFF, rgb >> 8 & 0xFF, rgb >> 16 & 0xFF));
    return image;
}

// Writes the thumbnail, with the title and the picture to start, once; a
// thumbnail that cannot be written is made again from the puzzle when it is listed.
void WriteThumbnail(const QString& puzzleFile, QImage thumbnail, const QString& title, int32_t picture)
{
    thumbnail.setText(kTitleKey, title);
    thumbnail.setText(kPictureKey, QString::number(picture));
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !thumbnail.save(&buffer, "PNG"))
        return;
    files::WriteWholeFile(QFile::encodeName(ThumbnailFileOf(puzzleFile)).toStdString(),
                          std::string_view(png.constData(), size_t(png.size())));
}

// The picture "Select Puzzle..." starts a puzzle of: the front, else a picture of the back.
int32_t ListedPicture(const game::OwnPuzzleSetup& setup)
{
    return setup.frontPicture >= 0 ? setup.frontPicture : setup.backPicture;
}

// Writes a new own puzzle into a folder of its own and puts it on the table;
// on failure nothing of it stays on disk.
QString CreateAndStart(game::PuzzleSession& session, const OwnLibrary& library, const game::OwnPuzzleSetup& setup,
                       const PreparedSide& front, const PreparedSide& back)
{
    const QString folder = MakePuzzleFolder();
    if (folder.isEmpty())
        return QStringLiteral("Your own puzzle cannot be written: no folder can be made in \"%1\".")
            .arg(QDir::toNativeSeparators(PuzzlesFolder()));
    const QString file = folder + QLatin1Char('/') + QLatin1String(kOwnPuzzleFileName);
    if (QString error = WriteLibrary(file, library); !error.isEmpty()) {
        QDir(folder).removeRecursively();
        return error;
    }
    const PreparedSide& shown = front.plain && !back.plain ? back : front;
    WriteThumbnail(file, shown.plain ? PlainThumbnail(shown.colour) : ThumbnailOf(shown.picture), shown.title,
                   ListedPicture(setup));
    game::OwnPuzzleSetup started = setup;
    started.library = file;
    if (!session.StartOwnPuzzle(started)) {
        QDir(folder).removeRecursively();
        return QStringLiteral("The puzzle could not be put on the table.");
    }
    return {};
}

// A thumbnail that cannot be read is made again from its puzzle's library.
bool RepairThumbnail(OwnPicture& listed)
{
    OwnLibrary library = EmptyLibrary();
    if (!ReadLibraryInto(listed.library, library).isEmpty())
        return false;
    const auto& pictures = library.albums[game::kOwnPictureAlbum].pictures;
    // The front is stored after its back: the last picture of a new puzzle.
    for (size_t i = pictures.size(); i-- > 0;) {
        if (IsRemoved(pictures[i]))
            continue;
        const QImage image = ownlib::LibraryPicture(listed.library, game::kOwnPictureAlbum, int32_t(i));
        if (image.isNull())
            return false;
        listed.picture = int32_t(i);
        listed.title = TitleOf(pictures[i].name);
        listed.thumbnail = ThumbnailOf(image);
        WriteThumbnail(listed.library, listed.thumbnail, listed.title, listed.picture);
        return true;
    }
    return false;
}

// One own puzzle as "Select Puzzle..." lists it: from its thumbnail alone.
OwnPicture ListedPuzzle(const QString& folder)
{
    OwnPicture listed;
    listed.library = folder + QLatin1Char('/') + QLatin1String(kOwnPuzzleFileName);
    listed.album = game::kOwnPictureAlbum;
    QImageReader reader(ThumbnailFileOf(listed.library), "PNG");
    // A thumbnail is small: anything larger is not one of ours, and is not decoded.
    const QSize size = reader.size();
    QImage thumbnail;
    if (size.isValid() && size.width() <= kLargestThumbnail && size.height() <= kLargestThumbnail)
        thumbnail = reader.read();
    bool known = false;
    listed.picture = thumbnail.text(kPictureKey).toInt(&known);
    if (!thumbnail.isNull() && known && listed.picture >= 0) {
        listed.title = thumbnail.text(kTitleKey).left(kTitleLength);
        listed.thumbnail = std::move(thumbnail);
        return listed;
    }
    if (!RepairThumbnail(listed)) {
        listed.picture = -1;
        listed.title = QStringLiteral("Damaged puzzle");
        listed.thumbnail = QImage();
    }
    return listed;
}

QList<OwnPicture> LegacyPictures()
{
    QList<OwnPicture> list;
    if (!QFileInfo::exists(LegacyLibraryFile()))
        return list;
    const OwnLibrary library = ReadLegacyLibrary();
    const auto& pictures = library.albums[game::kOwnPictureAlbum].pictures;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (IsRemoved(pictures[i]))
            continue;
        const QString name = QString::fromStdString(pictures[i].name);
        // A bundled back was copied in with every puzzle: its front is listed instead.
        if (name.startsWith(kBundledTitle + Separator()) && name.split(Separator()).value(4) == kBackRole)
            continue;
        OwnPicture picture;
        picture.library = LegacyLibraryFile();
        picture.album = game::kOwnPictureAlbum;
        picture.picture = int(i);
        picture.title = TitleOf(pictures[i].name);
        const QImage image = ownlib::LibraryPicture(picture.library, picture.album, picture.picture);
        if (!image.isNull())
            picture.thumbnail = ThumbnailOf(image);
        list.append(picture);
    }
    return list;
}

// Starts a puzzle of `picture` in `library` (read from `file`) with a new die of the current level.
QString StartFromLibrary(PuzzleSession& session, const QString& file, OwnLibrary& library, int32_t picture)
{
    const auto& pictures = library.albums[game::kOwnPictureAlbum].pictures;
    if (picture < 0 || size_t(picture) >= pictures.size() || IsRemoved(pictures[size_t(picture)]))
        return QStringLiteral("That picture is not in your own library.");
    const QString name = QString::fromStdString(pictures[size_t(picture)].name);
    const QImage image = ownlib::LibraryPicture(file, game::kOwnPictureAlbum, picture);
    if (image.isNull())
        return QStringLiteral("That picture of your own library cannot be read.");
    game::OwnPuzzleSetup setup;
    setup.size = image.size();
    setup.frontPicture = picture;
    bool known = false;
    const int32_t back = FieldValue(name, QStringLiteral("back")).toInt(&known);
    if (known && back >= 0 && back != picture && size_t(back) < pictures.size() && !IsRemoved(pictures[size_t(back)])) {
        setup.backPicture = back;
    } else {
        const int32_t colour = FieldValue(name, QStringLiteral("backcolour")).toInt();
        setup.backColour = colour != 0 ? colour : Colour555(QColor(Qt::gray));
    }
    bool counted = false;
    const int pieces = FieldValue(name, QStringLiteral("pieces")).toInt(&counted);
    if (QString error = StoreDie(library, counted ? pieces : 100, setup.size, setup); !error.isEmpty())
        return error;
    return WriteAndStart(session, file, library, setup);
}

} // namespace

LoadedPhoto LoadPhoto(const QString& file, QSize puzzle, const QRect& crop)
{
    LoadedPhoto loaded;
    const QString name = FileNameOf(file);
    const QFileInfo info(file);
    if (!info.exists() || info.isDir()) {
        loaded.error = QStringLiteral("\"%1\" cannot be found.").arg(name);
        return loaded;
    }
    // A FIFO, device or socket is refused before anything opens it.
    if (const QString refusal = game::SpecialFileRefusal(file); !refusal.isEmpty()) {
        loaded.error = refusal;
        return loaded;
    }
    QImageReader::setAllocationLimit(kAllocationLimitMB);
    QImageReader reader(file);
    reader.setAutoTransform(true);
    if (!reader.canRead()) {
        loaded.error = info.isReadable() ? QStringLiteral("\"%1\" is not a picture Quiltmark can read.").arg(name)
                                         : QStringLiteral("\"%1\" cannot be read.").arg(name);
        return loaded;
    }
    const QSize size = reader.size();
    if (size.isValid() && size.isEmpty()) {
        loaded.error = QStringLiteral("\"%1\" holds an empty picture.").arg(name);
        return loaded;
    }
    if (size.isValid() && qint64(size.width()) * size.height() * 4 > qint64(kAllocationLimitMB) * 1024 * 1024) {
        loaded.error =
            QStringLiteral("\"%1\" is too large (%2 x %3 pixels).").arg(name).arg(size.width()).arg(size.height());
        return loaded;
    }
    if (reader.format() == "jpeg" && !JpegEndsWell(file)) {
        loaded.error = QStringLiteral("\"%1\" is cut short: the end of the picture is missing.").arg(name);
        return loaded;
    }
    ReadOnlyAsLargeAsNeeded(reader, size, puzzle, crop);
    QImage image = reader.read();
    if (image.isNull()) {
        loaded.error = QStringLiteral("\"%1\" cannot be read: %2").arg(name, reader.errorString());
        return loaded;
    }
    if (image.size().isEmpty()) {
        loaded.error = QStringLiteral("\"%1\" holds an empty picture.").arg(name);
        return loaded;
    }
    loaded.size = reader.scaledSize().isValid() ? AsShown(reader, size) : image.size();
    loaded.image = std::move(image);
    return loaded;
}

QString StartOwnPuzzle(PuzzleSession& session, const OwnPuzzleChoice& choice)
{
    const QSize size = PixelsOf(choice.size);
    // Decoding and scaling the photos takes a while: the windows keep painting.
    PreparedSide front, back;
    game::RunWhilePainting([&] {
        front = PrepareSide(choice.front, size);
        if (front.error.isEmpty())
            back = PrepareSide(choice.back, size);
    });
    if (!front.error.isEmpty())
        return front.error;
    if (!back.error.isEmpty())
        return back.error;
    // A new puzzle's library holds its own pictures alone: no other puzzle's is read or written.
    OwnLibrary library = EmptyLibrary();
    game::OwnPuzzleSetup setup;
    setup.size = size;
    const StoredSide storedBack = StoreSide(library, back, size, kBackRole);
    // The front remembers its back and its pieces, for "Select Puzzle...".
    const StoredSide storedFront = StoreSide(library, front, size, QStringLiteral("Front"),
                                             { QStringLiteral("back=%1").arg(storedBack.picture),
                                               QStringLiteral("backcolour=%1").arg(storedBack.colour),
                                               QStringLiteral("pieces=%1").arg(choice.pieces) });
    setup.frontPicture = storedFront.picture;
    setup.frontColour = storedFront.colour;
    setup.backPicture = storedBack.picture;
    setup.backColour = storedBack.colour;
    if (QString error = StoreDie(library, choice.pieces, size, setup); !error.isEmpty())
        return error;
    return CreateAndStart(session, library, setup, front, back);
}

int PlannedOwnPieces(int level, int pieces, QSize size)
{
    return ownlib::PlannedPieces(std::clamp(level, 0, 4), size.width(), size.height(),
                                 pieces == 0 ? 0 : std::clamp(pieces, kMinOwnPieces, kMaxOwnPieces));
}

bool CheckOwnLibrary(const QString& library)
{
    if (IsPuzzleFile(library)) {
        // One puzzle's library: read whole, it is small. A damaged one stays
        // where it is for the player to remove; no other puzzle is touched.
        OwnLibrary read = EmptyLibrary();
        return ReadLibraryInto(library, read).isEmpty();
    }
    if (!IsLegacyLibrary(library))
        return false;
    ReadLegacyLibrary();
    return QFileInfo(LegacyLibraryFile()).isFile();
}

QList<OwnPicture> OwnLibraryPictures()
{
    QList<OwnPicture> list = LegacyPictures();
    const QDir root(PuzzlesFolder());
    const QStringList folders = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : folders) {
        const QString folder = root.filePath(name);
        // A folder without its library is no puzzle (nor one of ours).
        if (QFileInfo(folder + QLatin1Char('/') + QLatin1String(kOwnPuzzleFileName)).isFile())
            list.append(ListedPuzzle(folder));
    }
    return list;
}

QString RemoveOwnPicture(const OwnPicture& picture)
{
    const QString& onTable = game::Module().OwnLibraryOnTable;
    const auto refusal = [] {
        return QStringLiteral("That picture is on the table. Start another puzzle before you remove it.");
    };
    if (IsPuzzleFile(picture.library)) {
        if (!onTable.isEmpty() && QFileInfo(onTable) == QFileInfo(picture.library))
            return refusal();
        // The whole folder goes: its library, its thumbnail and whatever else the puzzle kept.
        if (!QDir(FolderOf(picture.library)).removeRecursively())
            return QStringLiteral("That puzzle cannot be removed from \"%1\".")
                .arg(QDir::toNativeSeparators(FolderOf(picture.library)));
        return {};
    }
    if (!IsLegacyLibrary(picture.library))
        return QStringLiteral("That picture is not in your own library.");
    OwnLibrary library = ReadLegacyLibrary();
    auto& pictures = library.albums[game::kOwnPictureAlbum].pictures;
    if (picture.album != game::kOwnPictureAlbum || picture.picture < 0 || size_t(picture.picture) >= pictures.size()
        || IsRemoved(pictures[size_t(picture.picture)]))
        return QStringLiteral("That picture is not in your own library.");
    if (IsLegacyLibrary(onTable) && game::Module().OwnPicturesOnTable.contains(picture.picture))
        return refusal();
    // The place stays, empty and without a name: saved puzzles name pictures by their place.
    pictures[size_t(picture.picture)] = EncodedOf(std::string(), { 1, 1 }, { 0 });
    return WriteLibrary(LegacyLibraryFile(), library);
}

QString StartOwnPicturePuzzle(PuzzleSession& session, const OwnPicture& picture)
{
    if (picture.album != game::kOwnPictureAlbum)
        return QStringLiteral("That picture is not in your own library.");
    if (IsLegacyLibrary(picture.library)) {
        OwnLibrary library = ReadLegacyLibrary();
        return StartFromLibrary(session, LegacyLibraryFile(), library, picture.picture);
    }
    if (!IsPuzzleFile(picture.library))
        return QStringLiteral("That picture is not in your own library.");
    // Only this puzzle's library is read, and written again with its new die.
    OwnLibrary library = EmptyLibrary();
    if (const QString error = ReadLibraryInto(picture.library, library); !error.isEmpty())
        return QStringLiteral("That puzzle of your own cannot be read (%1): \"%2\"")
            .arg(error, QDir::toNativeSeparators(picture.library));
    return StartFromLibrary(session, picture.library, library, picture.picture);
}

} // namespace qm
