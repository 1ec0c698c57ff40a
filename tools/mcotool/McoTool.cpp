/*
 * Carries out the four mcotool commands, which Main picks by name and argument count. Build reads
 * a manifest, converts and encodes its pictures in parallel, then assembles them in manifest order
 * and writes one library. The other commands go through the render API: List prints albums and
 * pictures, while Export and Bmp each obtain a DIB and pass it to SaveDib. Results go to out and
 * problems to err; the exit code is 0 for success, 1 for a failed command and 2 for wrong usage.
 */
#include "McoTool.h"

#include "Manifest.h"
#include "PictureConvert.h"
#include "render/Dib.h"
#include "render/McoWriter.h"
#include "render/OwnedDib.h"
#include "render/Render.h"
#include "render/ScopedLibrary.h"

#include <QFile>
#include <atomic>
#include <stdexcept>
#include <thread>

namespace qm::mcotool {

namespace {

constexpr const char* kUsage = "usage: mcotool build MANIFEST OUT.mco\n"
                               "       mcotool list FILE.mco\n"
                               "       mcotool export FILE.mco ALBUM PICTURE OUT.png\n"
                               "       mcotool bmp IN.bmp OUT.png\n";

// Opens the library in a render context for the length of one command.
bool OpenLibrary(render::ScopedLibrary& c, const QString& path, QTextStream& err)
{
    const RenderResult r = c.Open(QFile::encodeName(path).constData());
    // The cast to uint32_t makes a negative result print as its 32-bit pattern, not with a minus
    // sign.
    if (r != RENDER_OK)
        err << "cannot open " << path << ": result 0x" << QString::number(uint32_t(r), 16) << "\n";
    return r == RENDER_OK;
}

// Fetches an album's name, or a picture's when album is false; p is ignored for albums. A failure
// yields a placeholder, so a listing can carry on past one bad name.
QString Name(bool album, render::ScopedLibrary& c, int32_t a, int32_t p)
{
    char buffer[1024];
    const RenderResult r = album ? RenderAlbumGetName(c.Context(), c.Library(), a, sizeof buffer, buffer)
                                 : RenderAlbumGetPicName(c.Context(), c.Library(), a, p, sizeof buffer, buffer);
    return r == RENDER_OK ? QString::fromUtf8(buffer) : QStringLiteral("(unreadable name)");
}

int SaveDib(const DibRecord& dib, const QString& outPath, QTextStream& err)
{
    const BitmapInfoHeader* info = render::InfoOf(dib);
    // In a bitmap header a positive height means the bottom row is stored first, which the row
    // arithmetic below relies on.
    if (info->biBitCount != 16 || info->biHeight <= 0) {
        err << "only bottom-up 16-bit pictures can be written\n";
        return 1;
    }
    const bool is565 = info->biCompression == 3;
    // For 5-6-5 pictures this call supplies the image to draw into; the loop below overwrites each
    // of its pixels.
    QImage image = ToImage(static_cast<const uint16_t*>(dib.pBits), info->biWidth, info->biHeight,
                           render::PitchPixels(16, info->biWidth), true);
    if (is565) { // 5-6-5 rows: widen them as they are instead
        const auto* bits = static_cast<const uint16_t*>(dib.pBits);
        const int64_t pitch = render::PitchPixels(16, info->biWidth);
        for (int y = 0; y < info->biHeight; ++y) {
            // Flips the rows: with a height of 3, y 0 reads stored row 2 and y 2 reads row 0.
            const uint16_t* row = bits + (info->biHeight - 1 - y) * pitch;
            // Each channel becomes the middle of the range its bits cover: 5-bit 0 gives 4 and 31
            // gives 252, while 6-bit 63 gives 254.
            for (int x = 0; x < info->biWidth; ++x)
                image.setPixel(x, y, qRgb((row[x] >> 11) * 8 + 4, (row[x] >> 5 & 63) * 4 + 2, (row[x] & 31) * 8 + 4));
        }
    }
    // No format is passed, so Qt chooses it from the extension of outPath.
    if (!image.save(outPath)) {
        err << "cannot write " << outPath << "\n";
        return 1;
    }
    return 0;
}

// Runs job(i) for i in [0, count) on every core.
template <typename Job> void ForEachInParallel(size_t count, Job job)
{
    std::atomic<size_t> nextIndex { 0 };
    // hardware_concurrency may return 0, hence the minimum of one worker. With 8 cores and 3 jobs,
    // 3 workers start; with no jobs, one starts and ends at once.
    const unsigned workers = std::max(1u, std::min(std::thread::hardware_concurrency(), unsigned(count)));
    // Declared after nextIndex so that it is destroyed first: the jthread destructors join here,
    // before the counter and job that the threads refer to go away.
    std::vector<std::jthread> threads;
    for (unsigned t = 0; t < workers; ++t)
        threads.emplace_back([&] {
            // The atomic increment gives each index to exactly one worker, and a slow job holds up
            // only the worker running it.
            for (size_t i; (i = nextIndex++) < count;)
                job(i);
        });
}

} // namespace

int Build(const QString& manifestPath, const QString& outPath, QTextStream& out, QTextStream& err)
{
    QString error;
    const auto manifest = ReadManifest(manifestPath, error);
    if (!manifest) {
        err << error << "\n";
        return 1;
    }
    // Points into the manifest, which must outlive the jobs and stay unchanged while they exist.
    struct Job {
        const AlbumSpec* album;
        const PictureSpec* picture;
        mco::EncodedPicture encoded;
        QString error;
    };
    std::vector<Job> jobs;
    for (const AlbumSpec& album : manifest->albums)
        for (const PictureSpec& picture : album.pictures)
            jobs.push_back({ &album, &picture, {}, {} });

    // The vector is full before the threads start and each call touches only its own element, so
    // no lock is needed and no reference is invalidated.
    ForEachInParallel(jobs.size(), [&](size_t i) {
        Job& job = jobs[i];
        const auto picture = LoadPicture(job.picture->path, job.picture->size,
                                         job.album->palette ? Reduction::PaletteDither : Reduction::Dither, job.error);
        if (!picture)
            return;
        // An exception that leaves a thread's function ends the whole program, so encoding errors
        // are kept as text for the report below.
        try {
            job.encoded = mco::EncodePicture(
                { job.picture->name.toStdString(), picture->width, picture->height, picture->pixels });
        } catch (const std::exception& e) {
            job.error = QStringLiteral("%1: %2").arg(job.picture->path, QString::fromUtf8(e.what()));
        }
    });
    // Reported after all workers have finished, so messages come in manifest order and one run
    // names every picture that failed. Any failure stops the build before the output is written.
    bool failed = false;
    for (const Job& job : jobs) {
        if (!job.error.isEmpty()) {
            err << manifestPath << ":" << job.picture->line << ": " << job.error << "\n";
            failed = true;
        }
    }
    if (failed)
        return 1;

    std::vector<mco::EncodedAlbum> albums;
    // Walks the jobs in the same nested order that filled them: albums of 2 and 3 pictures take
    // jobs 0 to 1 and 2 to 4. An album without pictures takes none but is still added.
    size_t next = 0;
    for (const AlbumSpec& album : manifest->albums) {
        mco::EncodedAlbum& encoded = albums.emplace_back();
        encoded.name = album.name.toStdString();
        for (size_t p = 0; p < album.pictures.size(); ++p)
            encoded.pictures.push_back(std::move(jobs[next++].encoded));
    }
    try {
        mco::LibraryOptions options;
        options.version = manifest->version;
        const mco::BuiltLibrary built = mco::AssembleLibrary(albums, options);
        if (!mco::WriteFile(QFile::encodeName(outPath).toStdString(), built.bytes)) {
            err << "cannot write " << outPath << "\n";
            return 1;
        }
        out << outPath << ": " << albums.size() << " albums, " << jobs.size() << " pictures, " << built.bytes.size()
            << " bytes\n";
    } catch (const std::exception& e) {
        err << manifestPath << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}

int List(const QString& libraryPath, QTextStream& out, QTextStream& err)
{
    render::ScopedLibrary c;
    if (!OpenLibrary(c, libraryPath, err))
        return 1;
    const int32_t albums = RenderAlbumGetNumAlbums(c.Context(), c.Library());
    for (int32_t a = 0; a < albums; ++a) {
        const int32_t pictures = RenderAlbumGetNumPics(c.Context(), c.Library(), a);
        out << "album " << a << " \"" << Name(true, c, a, 0) << "\": " << pictures << " pictures\n";
        for (int32_t p = 0; p < pictures; ++p) {
            // Preset so that a size the call does not fill in prints as -1x-1.
            int32_t w = -1;
            int32_t h = -1;
            RenderAlbumGetDibDimensions(c.Context(), c.Library(), a, p, &w, &h);
            out << "  " << p << " \"" << Name(false, c, a, p) << "\" " << w << "x" << h << "\n";
        }
    }
    return 0;
}

int Export(const QString& libraryPath, int album, int picture, const QString& outPath, QTextStream& err)
{
    render::ScopedLibrary c;
    if (!OpenLibrary(c, libraryPath, err))
        return 1;
    // The indices count from 0, as List prints them. The album is checked first, so an album
    // number out of range never reaches RenderAlbumGetNumPics.
    if (album < 0 || album >= RenderAlbumGetNumAlbums(c.Context(), c.Library()) || picture < 0
        || picture >= RenderAlbumGetNumPics(c.Context(), c.Library(), album)) {
        err << "no picture " << picture << " in album " << album << "\n";
        return 1;
    }
    // Declared after c, so it is destroyed before the library and context it was filled from.
    render::OwnedDib owned;
    const RenderResult r = RenderAlbumGetDib(c.Context(), c.Library(), album, picture, owned.Out());
    if (r != RENDER_OK) {
        err << "cannot fetch the picture: result 0x" << QString::number(uint32_t(r), 16) << "\n";
        return 1;
    }
    return SaveDib(owned.Get(), outPath, err);
}

int Bmp(const QString& bmpPath, const QString& outPath, QTextStream& err)
{
    // No library is opened here; the object only supplies the context that the conversion call
    // takes.
    render::ScopedLibrary c;
    render::OwnedDib owned;
    const RenderResult r = RenderBmp2Dib(c.Context(), QFile::encodeName(bmpPath).constData(), owned.Out());
    if (r != RENDER_OK) {
        err << "cannot read " << bmpPath << ": result 0x" << QString::number(uint32_t(r), 16) << "\n";
        return 1;
    }
    return SaveDib(owned.Get(), outPath, err);
}

int Main(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    // The list starts at the command, without the program's name. An empty list gives an empty
    // command, which matches nothing and ends at the usage text.
    const QString command = arguments.value(0);
    const auto number = [](const QString& s, bool& ok) { return s.toInt(&ok); };
    if (command == u"build" && arguments.size() == 3)
        return Build(arguments[1], arguments[2], out, err);
    if (command == u"list" && arguments.size() == 2)
        return List(arguments[1], out, err);
    if (command == u"export" && arguments.size() == 5) {
        bool okAlbum = false;
        bool okPicture = false;
        const int album = number(arguments[2], okAlbum);
        const int picture = number(arguments[3], okPicture);
        // A word that is not a number falls through to the usage text and code 2, whereas -1
        // parses and is refused by Export with code 1.
        if (okAlbum && okPicture)
            return Export(arguments[1], album, picture, arguments[4], err);
    }
    if (command == u"bmp" && arguments.size() == 3)
        return Bmp(arguments[1], arguments[2], err);
    err << kUsage;
    return 2;
}

} // namespace qm::mcotool
