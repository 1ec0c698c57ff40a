// mcotool end to end: a manifest of small images, the program run as the
// build runs it, then listed and exported, with the pixels compared to the
// sources. Also the manifest parser's errors and the reductions.
#include "McoTool.h"
#include "Manifest.h"
#include "PictureConvert.h"
#include "render/McoFormat.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using namespace qm::mcotool;

// Writes a 16-bit 5-5-5 BMP (bottom-up rows padded to 4 bytes), as the
// picture library writes them.
void WriteBmp555(const QString& path, int width, int height, const std::vector<uint16_t>& topDown)
{
    const int rowBytes = (16 * width + 31) / 32 * 4;
    QByteArray b(54 + rowBytes * height, '\0');
    auto* p = reinterpret_cast<uint8_t*>(b.data());
    p[0] = 'B';
    p[1] = 'M';
    qm::mco::StoreU32(p + 2, uint32_t(b.size()));
    qm::mco::StoreU32(p + 10, 54);
    qm::mco::StoreU32(p + 14, 40);
    qm::mco::StoreU32(p + 18, uint32_t(width));
    qm::mco::StoreU32(p + 22, uint32_t(height));
    p[26] = 1;
    p[28] = 16;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const uint16_t v = topDown[size_t(y) * width + x];
            uint8_t* at = p + 54 + (height - 1 - y) * rowBytes + 2 * x;
            at[0] = uint8_t(v);
            at[1] = uint8_t(v >> 8);
        }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(b);
}

std::vector<uint16_t> Reduce(const QImage& image)
{
    std::vector<uint16_t> v;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb c = image.pixel(x, y);
            v.push_back(uint16_t((qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3)));
        }
    return v;
}

struct ToolRun {
    int exitCode;
    QString out;
    QString err;
};

ToolRun RunTool(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(QM_MCOTOOL), arguments);
    process.waitForFinished(60000);
    return { process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
             QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError()) };
}

TEST(McoTool, BuildsListsAndExportsALibrary)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A die-like region map in a 16-bit BMP: kept value for value.
    std::vector<uint16_t> regions(12 * 9);
    for (size_t i = 0; i < regions.size(); ++i)
        regions[i] = uint16_t((i % 12 < 6 ? 0x0001 : 0x7C00) + (i / 36));
    WriteBmp555(dir.filePath("die.bmp"), 12, 9, regions);
    // A photograph-like gradient in a PNG, stored at its own size and scaled.
    QImage photo(40, 30, QImage::Format_RGB888);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            photo.setPixel(x, y, qRgb(x * 6, y * 8, 255 - x * 3));
    ASSERT_TRUE(photo.save(dir.filePath("sky photo.png")));
    QFile manifest(dir.filePath("albums.txt"));
    ASSERT_TRUE(manifest.open(QIODevice::WriteOnly));
    manifest.write("# test library\n"
                   "version 1\n"
                   "album \"Dies \\\"one\\\"\"\n"
                   "picture \"Level 0\" die.bmp\n"
                   "\n"
                   "album \"Photos\"\n"
                   "picture \"Sky\" \"sky photo.png\"\n"
                   "picture \"Sky small\" \"sky photo.png\" 20x15\n"
                   "album \"Photos for 8-bit displays\" palette\n"
                   "picture \"Sky\" \"sky photo.png\"\n");
    manifest.close();
    const QString library = dir.filePath("test.mco");

    ToolRun run = RunTool({ "build", manifest.fileName(), library });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();

    run = RunTool({ "list", library });
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out,
              QStringLiteral("album 0 \"Dies \"one\"\": 1 pictures\n"
                             "  0 \"Level 0\" 12x9\n"
                             "album 1 \"Photos\": 2 pictures\n"
                             "  0 \"Sky\" 40x30\n"
                             "  1 \"Sky small\" 20x15\n"
                             "album 2 \"Photos for 8-bit displays\": 1 pictures\n"
                             "  0 \"Sky\" 40x30\n"));

    // The region map comes back exactly.
    ASSERT_EQ(RunTool({ "export", library, "0", "0", dir.filePath("die.png") }).exitCode, 0);
    EXPECT_EQ(Reduce(QImage(dir.filePath("die.png"))), regions);

    // The photograph comes back within the dither's reach, and its mean
    // colour is kept (no drift to one side).
    ASSERT_EQ(RunTool({ "export", library, "1", "0", dir.filePath("sky.png") }).exitCode, 0);
    const QImage sky(dir.filePath("sky.png"));
    ASSERT_EQ(sky.size(), QSize(40, 30));
    double sum[2] = { 0, 0 };
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            const QRgb a = sky.pixel(x, y);
            const QRgb b = photo.pixel(x, y);
            EXPECT_LE(std::abs(qRed(a) - qRed(b)), 12) << x << "," << y;
            EXPECT_LE(std::abs(qBlue(a) - qBlue(b)), 12) << x << "," << y;
            sum[0] += qGreen(a);
            sum[1] += qGreen(b);
        }
    EXPECT_NEAR(sum[0] / 1200, sum[1] / 1200, 1.0);

    // The palette copy holds only colours of the 8-bit display's palette.
    ASSERT_EQ(RunTool({ "export", library, "2", "0", dir.filePath("sky8.png") }).exitCode, 0);
    const QImage sky8(dir.filePath("sky8.png"));
    const qm::Palette palette = DisplayPalette();
    for (uint16_t v : Reduce(sky8)) {
        const bool inPalette =
            std::any_of(palette.entries.begin(), palette.entries.end(), [&](const qm::PaletteEntry& e) {
                return uint16_t((e.red >> 3) << 10 | (e.green >> 3) << 5 | (e.blue >> 3)) == v;
            });
        ASSERT_TRUE(inPalette) << std::hex << v;
    }

    // Out of range and bad usage.
    EXPECT_EQ(RunTool({ "export", library, "1", "2", dir.filePath("x.png") }).exitCode, 1);
    EXPECT_EQ(RunTool({ "list" }).exitCode, 2);
    EXPECT_EQ(RunTool({ "list", dir.filePath("missing.mco") }).exitCode, 1);
}

TEST(McoTool, ExportedPicturesRebuildToTheSamePixels)
{
    // Pixels widened as c x 8 + 4 sit on the dither's levels: no error to spread.
    QImage image(17, 5, QImage::Format_RGB888);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 17; ++x)
            image.setPixel(x, y, qRgb(((x * 7 + y) % 32) * 8 + 4, ((x * 3) % 32) * 8 + 4, (y * 5 % 32) * 8 + 4));
    const Picture15 p = DitherTo15(image);
    EXPECT_EQ(p.pixels, Reduce(image));
}

TEST(McoTool, DitherKeepsASmoothRampFreeOfBands)
{
    // A ramp that rises by one 8-bit step every 10 pixels: truncating it
    // makes bands 80 pixels wide; the dither must mix neighbouring levels so
    // that every 16-pixel window averages close to the source.
    QImage ramp(640, 16, QImage::Format_RGB888);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 640; ++x)
            ramp.setPixel(x, y, qRgb(64 + x / 10, 64 + x / 10, 64 + x / 10));
    const Picture15 p = DitherTo15(ramp);
    for (int x0 = 0; x0 + 16 <= 640; x0 += 16) {
        double shown = 0;
        double wanted = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = x0; x < x0 + 16; ++x) {
                shown += (p.pixels[size_t(y) * 640 + x] & 31) * 8 + 4;
                const int band = x / 10; // the gradient steps every ten pixels
                wanted += 64 + band;
            }
        EXPECT_NEAR(shown / 256, wanted / 256, 1.0) << x0;
    }
}

struct BadManifest {
    const char* text;
    const char* error;
};

class ManifestErrors : public testing::TestWithParam<BadManifest> {};

TEST_P(ManifestErrors, NameTheLineAndTheFault)
{
    QString error;
    EXPECT_FALSE(ParseManifest(QString::fromUtf8(GetParam().text), QStringLiteral("/tmp"), error));
    EXPECT_EQ(error, QString::fromUtf8(GetParam().error));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ManifestErrors,
    testing::Values(BadManifest { "picture \"a\" a.png", "1: a picture needs an album above it" },
                    BadManifest { "album \"a\nalbum \"b\"", "1: a quote is not closed" },
                    BadManifest { "album \"a\" wide", "1: expected: album \"NAME\" [palette]" },
                    BadManifest { "album \"a\"\npicture \"b\"", "2: expected: picture \"NAME\" FILE [WIDTHxHEIGHT]" },
                    BadManifest { "album \"a\"\n\npicture \"b\" b.png 0x5",
                                  "3: \"0x5\" is not a size from 1x1 to 32767x32767" },
                    BadManifest { "version 3", "1: the version must be 1 or 2" },
                    BadManifest { "album \"a\"\nversion 1", "2: the version must come before the first album" },
                    BadManifest { "albums \"a\"", "1: unknown statement \"albums\"" }));

TEST(McoToolManifest, ResolvesPathsAgainstTheManifestFolder)
{
    QString error;
    const auto m =
        ParseManifest(QStringLiteral("album \"A\"\npicture \"P\" sub/p.png 8x6\n"), QStringLiteral("/data"), error);
    ASSERT_TRUE(m) << error.toStdString();
    ASSERT_EQ(m->albums.size(), 1u);
    ASSERT_EQ(m->albums[0].pictures.size(), 1u);
    EXPECT_EQ(m->albums[0].pictures[0].path, QStringLiteral("/data/sub/p.png"));
    EXPECT_EQ(m->albums[0].pictures[0].size, QSize(8, 6));
    EXPECT_EQ(m->version, 2u);
}

} // namespace
