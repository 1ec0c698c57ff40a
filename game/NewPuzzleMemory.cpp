/*
 * Turns the last choice of an own puzzle into a small INI file and back. MemoryOf makes the
 * record, and WriteNewPuzzleMemory lets QSettings format it in a scratch folder before the bytes
 * go to the real file. ReadNewPuzzleMemory fills a fresh record value by value, so one bad entry
 * does not spoil the rest. Reading finds kinds and sizes through the same name functions that
 * writing uses, which keeps both directions in step.
 */
#include "game/NewPuzzleMemory.h"

#include "game/Settings.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <optional>
#include <string_view>

namespace qm::game {

namespace {

constexpr char kSection[] = "NewPuzzleFromPhotos";
// In the order of NewPuzzleMemory::sides: index 0 is the front, 1 the back. Reading and writing
// pair them by index.
constexpr std::array kSideKeys { "FRONT", "BACK" };

// These names are stored in the player's file; after a change, files written earlier would no
// longer be recognised.
QString KindName(PhotoSide::Kind kind)
{
    switch (kind) {
    case PhotoSide::Kind::File:
        return QStringLiteral("FILE");
    case PhotoSide::Kind::Bundled:
        return QStringLiteral("LIBRARY");
    case PhotoSide::Kind::Colour:
        break;
    }
    return QStringLiteral("COLOUR");
}

// Tries each kind's written name in turn. A new kind has to be added to this list as well as to
// KindName, or it could not be read back.
std::optional<PhotoSide::Kind> KindOf(const QString& name)
{
    for (PhotoSide::Kind kind : { PhotoSide::Kind::File, PhotoSide::Kind::Bundled, PhotoSide::Kind::Colour })
        if (name == KindName(kind))
            return kind;
    return std::nullopt;
}

QString SizeName(PuzzleSize size)
{
    switch (size) {
    case PuzzleSize::Large:
        return QStringLiteral("LARGE");
    case PuzzleSize::Huge:
        return QStringLiteral("HUGE");
    case PuzzleSize::Standard:
        break;
    }
    return QStringLiteral("STANDARD");
}

std::optional<PuzzleSize> SizeOf(const QString& name)
{
    for (PuzzleSize size : { PuzzleSize::Standard, PuzzleSize::Large, PuzzleSize::Huge })
        if (name == SizeName(size))
            return size;
    return std::nullopt;
}

// A whole number of the file, or nothing when the text is not one.
std::optional<int> NumberOf(const QSettings& store, const QString& key)
{
    bool ok = false;
    // A missing key reads as empty text, which fails the conversion and gives nothing rather than
    // 0.
    const int value = store.value(key).toString().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

RememberedSide ReadSide(const QSettings& store, const QString& key)
{
    RememberedSide side;
    // An unknown or missing kind leaves the whole side at its defaults, with known false.
    const std::optional<PhotoSide::Kind> kind = KindOf(store.value(key).toString());
    if (!kind)
        return side;
    side.kind = *kind;
    switch (*kind) {
    case PhotoSide::Kind::Colour: {
        // The detail's key is the side's key with a suffix, such as FRONTCOLOUR. A colour that
        // cannot be read becomes white and the side counts as not remembered.
        const QColor colour = QColor::fromString(store.value(key + QStringLiteral("COLOUR")).toString());
        side.colour = colour.isValid() ? colour.toRgb() : QColor(Qt::white);
        side.known = colour.isValid();
        break;
    }
    case PhotoSide::Kind::Bundled: {
        const std::optional<int> picture = NumberOf(store, key + QStringLiteral("PICTURE"));
        // LIBRARY with picture 3 gives a known side; with the number missing or negative the side
        // stays unknown.
        side.picture = picture.value_or(-1);
        side.known = side.picture >= 0;
        break;
    }
    case PhotoSide::Kind::File:
        side.fileFolder = store.value(key + QStringLiteral("FOLDER")).toString();
        side.known = true;
        break;
    }
    return side;
}

void WriteSide(QSettings& store, const QString& key, const RememberedSide& side)
{
    // Writing nothing for an unknown side makes it come back as unknown.
    if (!side.known)
        return;
    store.setValue(key, KindName(side.kind));
    // Only the detail that belongs to the kind is stored. A colour is written as #RRGGBB, so any
    // transparency is dropped.
    if (side.kind == PhotoSide::Kind::Colour)
        store.setValue(key + QStringLiteral("COLOUR"), side.colour.name().toUpper());
    else if (side.kind == PhotoSide::Kind::Bundled)
        store.setValue(key + QStringLiteral("PICTURE"), QString::number(side.picture));
    else
        store.setValue(key + QStringLiteral("FOLDER"), side.fileFolder);
}

// The file's bytes as the store writes them, made in a private folder.
std::optional<QByteArray> FileBytes(const NewPuzzleMemory& memory)
{
    // The folder is deleted when this object goes, so the bytes have to be read before the
    // function returns.
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return std::nullopt;
    const QString copy = scratch.filePath(QStringLiteral("memory.ini"));
    {
        QSettings store(copy, QSettings::IniFormat);
        store.beginGroup(QLatin1String(kSection));
        if (memory.pieces > 0)
            store.setValue(QStringLiteral("PIECES"), QString::number(memory.pieces));
        if (memory.sizeKnown)
            store.setValue(QStringLiteral("SIZE"), SizeName(memory.size));
        for (size_t i = 0; i < kSideKeys.size(); ++i)
            WriteSide(store, QLatin1String(kSideKeys[i]), memory.sides[i]);
        store.endGroup();
        // Forces the write now, so that status() can tell of a failure before the copy is read.
        store.sync();
        if (store.status() != QSettings::NoError)
            return std::nullopt;
    }
    QFile file(copy);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

} // namespace

NewPuzzleMemory MemoryOf(const OwnPuzzleChoice& choice)
{
    NewPuzzleMemory memory;
    memory.pieces = choice.pieces;
    memory.size = choice.size;
    memory.sizeKnown = true;
    const std::array<const PhotoSide*, 2> sides { &choice.front, &choice.back };
    for (size_t i = 0; i < sides.size(); ++i) {
        RememberedSide& side = memory.sides[i];
        side.kind = sides[i]->kind;
        side.colour = sides[i]->colour;
        side.picture = sides[i]->picture;
        // Only the folder is kept, not the photo's name: /photos/cat.png leaves /photos.
        if (side.kind == PhotoSide::Kind::File)
            side.fileFolder = QFileInfo(sides[i]->file).absolutePath();
        side.known = true;
    }
    return memory;
}

QString NewPuzzleMemoryFile()
{
    return QFileInfo(OpenSettingsStore()->fileName()).absolutePath() + QStringLiteral("/NewPuzzle.ini");
}

NewPuzzleMemory ReadNewPuzzleMemory(const QString& file)
{
    NewPuzzleMemory memory;
    // Only a plain file is read: a FIFO would block the open.
    if (!QFileInfo(file).isFile() || !files::SpecialFileRefusal(QFile::encodeName(file).toStdString()).empty())
        return memory;
    const QSettings store(file, QSettings::IniFormat);
    if (store.status() != QSettings::NoError)
        return memory;
    // The section is put in front of each key because the store is const and beginGroup() is not.
    const QString section = QLatin1String(kSection) + QLatin1Char('/');
    const std::optional<int> pieces = NumberOf(store, section + QStringLiteral("PIECES"));
    // A number outside the allowed range leaves pieces at 0, which stands for nothing remembered.
    if (pieces && *pieces >= kMinOwnPieces && *pieces <= kMaxOwnPieces)
        memory.pieces = *pieces;
    if (const std::optional<PuzzleSize> size = SizeOf(store.value(section + QStringLiteral("SIZE")).toString())) {
        memory.size = *size;
        memory.sizeKnown = true;
    }
    for (size_t i = 0; i < kSideKeys.size(); ++i)
        memory.sides[i] = ReadSide(store, section + QLatin1String(kSideKeys[i]));
    return memory;
}

bool WriteNewPuzzleMemory(const QString& file, const NewPuzzleMemory& memory)
{
    // All bytes are ready before the real file is touched, so a failure here leaves the old file
    // as it was.
    const std::optional<QByteArray> bytes = FileBytes(memory);
    if (!bytes)
        return false;
    // The result is not tested: if the folder cannot be made, the write that follows fails and
    // gives the answer.
    QDir().mkpath(QFileInfo(file).absolutePath());
    return files::WriteWholeFile(QFile::encodeName(file).toStdString(),
                                 std::string_view(bytes->constData(), size_t(bytes->size())))
        .Written();
}

} // namespace qm::game
