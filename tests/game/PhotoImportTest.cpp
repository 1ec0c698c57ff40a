// A photo read for a puzzle is decoded only as large as its crop frame needs:
// the picture the puzzle gets is the one a whole decode, crop and scale would
// give, whatever the EXIF orientation and the crop frame.
#include "QtTestApp.h"
#include "game/OwnPuzzles.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace qm {
namespace {

// Quarters of their own colour under a gradient: a wrong turn or a crop
// frame in the wrong place shows at once.
QImage Quarters(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int quarter = (x * 2 / size.width()) + 2 * (y * 2 / size.height());
            row[x] = qRgb(x * 255 / size.width(), y * 255 / size.height(), quarter * 80);
        }
    }
    return image;
}

// A JPEG of `image` whose EXIF orientation tag says `orientation` (1 = as stored).
QString WriteJpeg(const QString& file, const QImage& image, int orientation)
{
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 92);
    // APP1 "Exif", a big-endian TIFF header and one IFD entry: Orientation (0x0112), a SHORT.
    const char exif[] = { '\xFF', '\xE1', 0, 34, 'E', 'x',  'i',  'f', 0, 0, 'M', 'M', 0, 42, 0,
                          0,      0,      8, 0,  1,   0x01, 0x12, 0,   3, 0, 0,   0,   1, 0,  char(orientation),
                          0,      0,      0, 0,  0,   0 };
    jpeg.insert(2, exif, sizeof exif);
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(jpeg);
    return file;
}

// What the puzzle would get from the whole picture.
QImage WholeDecodeCropped(const QString& file, const QRect& crop, QSize puzzle)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QImage whole = reader.read();
    return CroppedToPuzzle(whole, whole.size(), crop, puzzle);
}

double MeanDifference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int column = 0; column < x.width(); ++column) {
            const QRgb p = x.pixel(column, row), q = y.pixel(column, row);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * x.width() * x.height());
}

struct ImportCase {
    const char* name;
    QSize stored;    // the JPEG's pixels as stored
    int orientation; // its EXIF orientation
    QRect crop;      // in the picture's own pixels, empty = the largest centred frame
    QSize puzzle;
    QSize shown;  // the picture's own size (after the turn)
    bool reduced; // decoded smaller than the whole picture
};

void PrintTo(const ImportCase& c, std::ostream* os) { *os << c.name; }

class PhotoImport : public ::testing::TestWithParam<ImportCase> {};

TEST_P(PhotoImport, ReadsNoMoreThanTheCropNeedsAndGivesTheWholeDecodesPicture)
{
    test::TestApp();
    const ImportCase& c = GetParam();
    QTemporaryDir dir;
    const QString file = WriteJpeg(dir.filePath("photo.jpg"), Quarters(c.stored), c.orientation);

    const LoadedPhoto photo = LoadPhoto(file, c.puzzle, c.crop);
    ASSERT_FALSE(photo.image.isNull()) << photo.error.toStdString();
    EXPECT_EQ(photo.size, c.shown);
    EXPECT_EQ(photo.image.width() < c.shown.width(), c.reduced) << photo.image.width();
    // The picture keeps its shape (a turned picture comes back turned).
    EXPECT_NEAR(double(photo.image.width()) / photo.image.height(), double(c.shown.width()) / c.shown.height(), 0.01);

    const QImage picture = CroppedToPuzzle(photo.image, photo.size, c.crop, c.puzzle);
    ASSERT_EQ(picture.size(), c.puzzle);
    EXPECT_LT(MeanDifference(picture, WholeDecodeCropped(file, c.crop, c.puzzle)), 3.0);
}

INSTANTIATE_TEST_SUITE_P(
    Photos, PhotoImport,
    ::testing::Values(ImportCase { "Upright", { 2400, 1600 }, 1, {}, { 800, 600 }, { 2400, 1600 }, true },
                      ImportCase { "TurnedRight", { 2400, 1600 }, 6, {}, { 800, 600 }, { 1600, 2400 }, true },
                      ImportCase { "TurnedLeft", { 2400, 1600 }, 8, {}, { 800, 600 }, { 1600, 2400 }, true },
                      ImportCase { "UpsideDown", { 2400, 1600 }, 3, {}, { 800, 600 }, { 2400, 1600 }, true },
                      ImportCase { "TurnedWithAFrameOffCentre",
                                   { 2400, 1600 },
                                   6,
                                   { 200, 1300, 1200, 900 },
                                   { 800, 600 },
                                   { 1600, 2400 },
                                   true },
                      ImportCase { "AFrameAsLargeAsThePuzzle",
                                   { 2400, 1600 },
                                   1,
                                   { 1500, 900, 800, 600 },
                                   { 800, 600 },
                                   { 2400, 1600 },
                                   false },
                      ImportCase { "SmallerThanThePuzzle", { 640, 480 }, 1, {}, { 1600, 1200 }, { 640, 480 }, false }),
    [](const ::testing::TestParamInfo<ImportCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace qm
