#include "module/OwnLibrary.h"

#include "diecut/DieCut.h"
#include "diecut/DieGen.h"
#include "platform/Files.h"
#include "render/OwnedDib.h"
#include "render/Render.h"
#include "render/ScopedLibrary.h"

#include <QFile>

#include <memory>
#include <stdexcept>

namespace qm::ownlib {

namespace {

// More than any library of the player's holds: a damaged count is refused before it is walked.
constexpr int32_t kMostAlbums = 1000;
constexpr int32_t kMostPictures = 100000;
constexpr int kDieAttempts = 8;

// Counts what the cutter says instead of showing it: a die it warns about is refused.
class CheckingHost final : public DieCutHost {
public:
    void CutAnotherPiece(double) override {}
    void DispatchPendingMessages() override {}
    MessageAnswer ShowMessage(const MessageRequest&) override
    {
        ++warnings;
        return MessageAnswer::Ok;
    }
    int warnings = 0;
};

// A picture of the library, or an empty record when it cannot be read whole.
render::OwnedDib FetchDib(render::ScopedLibrary& library, int32_t album, int32_t picture)
{
    render::OwnedDib dib;
    if (RenderAlbumGetDib(library.Context(), library.Library(), album, picture, dib.Out()) != RENDER_OK
        || !dib.HasHeader() || !dib.HasPixels())
        dib.Reset();
    return dib;
}

// Why the library cannot be opened; empty when it is open. Anything but a
// plain file is refused before it is opened.
QString OpenLibrary(render::ScopedLibrary& library, const QString& file)
{
    const std::string refusal = files::SpecialFileRefusal(QFile::encodeName(file).toStdString());
    if (!refusal.empty())
        return QString::fromStdString(refusal);
    if (library.Open(QFile::encodeName(file).constData()) != RENDER_OK)
        return QStringLiteral("the file cannot be opened as a picture library");
    return {};
}

QRgb RgbOf555(uint16_t pixel)
{
    const auto widen = [](int component) { return component << 3 | component >> 2; };
    return qRgb(widen(pixel >> 10 & 31), widen(pixel >> 5 & 31), widen(pixel & 31));
}

QString NameOf(render::ScopedLibrary& library, int32_t album, int32_t picture)
{
    char buffer[1024] = {};
    if (RenderAlbumGetPicName(library.Context(), library.Library(), album, picture, sizeof buffer, buffer) != RENDER_OK)
        return {};
    return QString::fromUtf8(buffer);
}

} // namespace

int32_t PlannedPieces(int32_t level, int32_t width, int32_t height, int32_t pieces)
{
    diegen::DieSpec spec;
    spec.width = width;
    spec.height = height;
    spec.level = diegen::Level(level);
    spec.pieces = pieces;
    return diegen::PlannedPieces(spec);
}

CutDie GenerateCutDie(int32_t level, int32_t width, int32_t height, uint32_t seed, int32_t pieces)
{
    CutDie result;
    diegen::DieSpec spec;
    spec.width = width;
    spec.height = height;
    spec.level = diegen::Level(level);
    spec.pieces = pieces;
    if (const std::string problem = diegen::CheckSpec(spec); !problem.empty()) {
        result.error = QString::fromStdString(problem);
        return result;
    }
    // A shard of the largest glass dies can outgrow the cutter's work stack
    // for some seeds (it then cuts the shard in two and warns): the next
    // seed makes another die.
    for (int attempt = 0; attempt < kDieAttempts; ++attempt) {
        spec.seed = seed + uint32_t(attempt);
        diegen::GeneratedDie die = diegen::GenerateDie(spec);
        // The cut works on a copy: it marks the pixels it has taken.
        DieImage cutCopy = die.image;
        CheckingHost host;
        const CDieCut cut(cutCopy.Dib(), 0, 0, &host, 1, width * 2, height * 2, 0, 0, MakeSeededDieRandom(spec.seed));
        if (die.pieceCount > kMaxSavedPieces) {
            // A save file holds at most this many: such a puzzle could not come back.
            result.error =
                QStringLiteral("the die has %1 pieces, more than %2").arg(die.pieceCount).arg(kMaxSavedPieces);
            continue;
        }
        if (cut.Count() != die.pieceCount || host.warnings != 0) {
            result.error =
                QStringLiteral("the die cuts into %1 pieces instead of %2").arg(cut.Count()).arg(die.pieceCount);
            continue;
        }
        result = CutDie { width, height, {}, die.pieceCount, {}, spec.seed };
        result.pixels.reserve(size_t(width) * size_t(height));
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x)
                result.pixels.push_back(die.image.At(x, y));
        break;
    }
    return result;
}

LibraryContents ReadLibrary(const QString& file)
{
    LibraryContents contents;
    render::ScopedLibrary library;
    contents.error = OpenLibrary(library, file);
    if (!contents.error.isEmpty())
        return contents;
    QFile raw(file);
    if (!raw.open(QIODevice::ReadOnly)) {
        contents.error = raw.errorString();
        return contents;
    }
    const int32_t albums = RenderAlbumGetNumAlbums(library.Context(), library.Library());
    if (albums > kMostAlbums) {
        contents.error = QStringLiteral("the library claims %1 albums").arg(albums);
        return contents;
    }
    for (int32_t album = 0; album < albums; ++album) {
        LibraryContents::Album read;
        const int32_t pictures = RenderAlbumGetNumPics(library.Context(), library.Library(), album);
        if (pictures > kMostPictures) {
            contents.error = QStringLiteral("album %1 claims %2 pictures").arg(album).arg(pictures);
            return contents;
        }
        for (int32_t picture = 0; picture < pictures; ++picture) {
            int32_t offset = 0, length = 0;
            QByteArray block;
            if (RenderAlbumGetData(library.Context(), library.Library(), album, picture, &offset, &length, nullptr)
                    == RENDER_OK
                && raw.seek(offset))
                block = raw.read(length);
            if (block.size() != length || length <= 0 || !FetchDib(library, album, picture).HasPixels()) {
                contents.error = QStringLiteral("picture %1 of album %2 cannot be read").arg(picture).arg(album);
                return contents;
            }
            read.pictureNames.append(NameOf(library, album, picture));
            read.blocks.push_back(block);
        }
        contents.albums.push_back(std::move(read));
    }
    return contents;
}

QImage LibraryPicture(const QString& file, int32_t album, int32_t picture)
{
    render::ScopedLibrary library;
    if (!OpenLibrary(library, file).isEmpty())
        return {};
    const render::OwnedDib dib = FetchDib(library, album, picture);
    const BitmapInfoHeader* header = dib.HasPixels() ? dib.Header() : nullptr;
    if (!header || header->biBitCount != 16 || header->biWidth <= 0 || header->biHeight <= 0)
        return {};
    const int32_t width = header->biWidth, height = header->biHeight;
    const int32_t pitch = (width * 2 + 3) / 4 * 2; // 16-bit elements per row, padded to 4 bytes
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return {};
    for (int32_t y = 0; y < height; ++y) {
        const uint16_t* row =
            static_cast<const uint16_t*>(dib.Get().pBits) + size_t(height - 1 - y) * size_t(pitch); // bottom-up rows
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int32_t x = 0; x < width; ++x)
            out[x] = RgbOf555(row[x]);
    }
    return image;
}

} // namespace qm::ownlib
