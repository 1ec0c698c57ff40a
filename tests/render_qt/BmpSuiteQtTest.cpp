// The good BMP Suite files the picture library reads give the picture Qt
// reads from the same file, passed through the same row quantiser.
#include "render/Dib.h"
#include "render/Quantise.h"
#include "render/Render.h"

#include <QImage>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

using qm::render::Quantise;
using qm::render::QuantiseCarries;

// Reads every listed BMP twice, once with RenderBmp2Dib and once with QImage, and demands equal
// 16-bit pixels. The fixture opens a render context before each file's test and closes it
// afterwards. Qt's colours pass through Quantise before the comparison, so the test checks how the
// library decodes and applies the quantiser, not whether Quantise itself is right.
class GoodSuiteFiles : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override { ASSERT_EQ(RenderInit(&context, &palette), RENDER_OK); }
    void TearDown() override { RenderTerm(&context); }

    RenderContext context {};
    qm::Palette* palette = nullptr;
};

TEST_P(GoodSuiteFiles, MatchQtsReadingQuantised)
{
    const std::string path = (std::filesystem::path(QM_TESTDATA_DIR) / "bmpsuite" / "g" / GetParam()).string();
    // RGB32 gives one QRgb per pixel whatever the depth of the file, which the cast of the scan
    // lines below relies on.
    const QImage qt = QImage(QString::fromStdString(path), "BMP").convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(qt.isNull()) << path;

    DibRecord dib;
    ASSERT_EQ(RenderBmp2Dib(&context, path.c_str(), &dib), RENDER_OK);
    const auto* header = qm::render::InfoOf(dib);
    ASSERT_EQ(header->biWidth, qt.width());
    ASSERT_EQ(header->biHeight, qt.height());
    const int64_t rowBytes = qm::render::RowBytes(16, header->biWidth);
    int mismatches = 0;
    for (int y = 0; y < qt.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(qt.constScanLine(y));
        // The DIB is stored bottom-up: in a picture of 64 rows, y = 0 from the top is stored row
        // 63. The top-down file must arrive in this layout too.
        const auto* row = static_cast<const unsigned char*>(dib.pBits) + (header->biHeight - 1 - y) * rowBytes;
        // The carries pass from pixel to pixel along a row and must start afresh on the next one,
        // so this stays inside the y loop.
        QuantiseCarries carries;
        for (int x = 0; x < qt.width(); ++x) {
            const uint16_t expected =
                Quantise(uint32_t(qRed(line[x])), uint32_t(qGreen(line[x])), uint32_t(qBlue(line[x])), carries);
            uint16_t actual;
            std::memcpy(&actual, row + x * 2, 2);
            // Every mismatch is counted, but only the first five are printed.
            if (actual != expected && ++mismatches <= 5)
                ADD_FAILURE() << GetParam() << " pixel " << x << "," << y << ": " << std::hex << actual
                              << " instead of " << expected;
        }
    }
    EXPECT_EQ(mismatches, 0);
    RenderBmpFree(&context, &dib);
}

INSTANTIATE_TEST_SUITE_P(Suite, GoodSuiteFiles,
                         ::testing::Values("pal1.bmp", "pal1bg.bmp", "pal1wb.bmp", "pal4.bmp", "pal4gs.bmp",
                                           "pal4rle.bmp", "pal8-0.bmp", "pal8.bmp", "pal8gs.bmp", "pal8nonsquare.bmp",
                                           "pal8os2.bmp", "pal8rle.bmp", "pal8topdown.bmp", "pal8w124.bmp",
                                           "pal8w125.bmp", "pal8w126.bmp", "rgb24.bmp", "rgb24pal.bmp"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names: "pal8-0.bmp" becomes "pal8_0_bmp".
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
