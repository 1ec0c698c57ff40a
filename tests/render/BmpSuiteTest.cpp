// Every file of BMP Suite's good, questionable and bad folders: the result
// each one gives is kept here as data, and none of them may crash the
// reader or make it touch memory outside a buffer (run under ASan/UBSan).
// The pictures of the files read are compared with Qt's reading in
// render_qt_tests.
#include "render/RenderTestSupport.h"

#include <filesystem>
#include <map>
#include <string>

using namespace qm::test;

namespace {

struct Expected {
    RenderResult result;
    bool message = false; // "Unknown bitmap file compression" shown
};

constexpr RenderResult OK = RENDER_OK, FORMAT = RENDER_E_FORMAT, READ = RENDER_E_READ;

const std::map<std::string, Expected> kResults = {
    // Good files: 1, 4, 8 and 24 bits with 12- and 40-byte headers are read;
    // larger headers, 16 and 32 bits, and bit-field masks are refused.
    { "g/pal1.bmp", { OK } },
    { "g/pal1bg.bmp", { OK } },
    { "g/pal1wb.bmp", { OK } },
    { "g/pal4.bmp", { OK } },
    { "g/pal4gs.bmp", { OK } },
    { "g/pal4rle.bmp", { OK } },
    { "g/pal8-0.bmp", { OK } },
    { "g/pal8.bmp", { OK } },
    { "g/pal8gs.bmp", { OK } },
    { "g/pal8nonsquare.bmp", { OK } },
    { "g/pal8os2.bmp", { OK } },
    { "g/pal8rle.bmp", { OK } },
    { "g/pal8topdown.bmp", { OK } },
    { "g/pal8w124.bmp", { OK } },
    { "g/pal8w125.bmp", { OK } },
    { "g/pal8w126.bmp", { OK } },
    { "g/rgb24.bmp", { OK } },
    { "g/rgb24pal.bmp", { OK } },
    { "g/pal8v4.bmp", { FORMAT } },
    { "g/pal8v5.bmp", { FORMAT } },
    { "g/rgb16.bmp", { FORMAT } },
    { "g/rgb32.bmp", { FORMAT } },
    { "g/rgb16-565.bmp", { FORMAT, true } },
    { "g/rgb16-565pal.bmp", { FORMAT, true } },
    { "g/rgb16bfdef.bmp", { FORMAT, true } },
    { "g/rgb32bf.bmp", { FORMAT, true } },
    { "g/rgb32bfdef.bmp", { FORMAT, true } },

    // Questionable files.
    { "q/pal1huffmsb.bmp", { FORMAT } },
    { "q/pal1p1.bmp", { OK } },
    { "q/pal2.bmp", { FORMAT } },
    { "q/pal2color.bmp", { FORMAT } },
    { "q/pal4rlecut.bmp", { OK } },
    { "q/pal4rletrns.bmp", { OK } },
    { "q/pal8offs.bmp", { OK } },
    { "q/pal8os2-hs.bmp", { OK } },
    { "q/pal8os2-sz.bmp", { OK } },
    { "q/pal8os2sp.bmp", { OK } },
    { "q/pal8os2v2-16.bmp", { FORMAT } },
    { "q/pal8os2v2-40sz.bmp", { OK } },
    { "q/pal8os2v2-sz.bmp", { FORMAT } },
    { "q/pal8os2v2.bmp", { FORMAT } },
    { "q/pal8oversizepal.bmp", { OK } },
    { "q/pal8rlecut.bmp", { OK } },
    { "q/pal8rletrns.bmp", { OK } },
    { "q/rgb16-231.bmp", { FORMAT, true } },
    { "q/rgb16-3103.bmp", { FORMAT, true } },
    { "q/rgb16faketrns.bmp", { FORMAT } },
    { "q/rgb24jpeg.bmp", { FORMAT } },
    { "q/rgb24largepal.bmp", { OK } },
    { "q/rgb24lprof.bmp", { FORMAT } },
    { "q/rgb24png.bmp", { FORMAT } },
    { "q/rgb24prof.bmp", { FORMAT } },
    { "q/rgb24prof2.bmp", { FORMAT } },
    { "q/rgb24rle24.bmp", { FORMAT } },
    { "q/rgb32-111110.bmp", { FORMAT, true } },
    { "q/rgb32-7187.bmp", { FORMAT, true } },
    { "q/rgb32-xbgr.bmp", { FORMAT } },
    { "q/rgb32fakealpha.bmp", { FORMAT } },
    { "q/rgb32h52.bmp", { FORMAT } },
    { "q/rgba16-1924.bmp", { FORMAT } },
    { "q/rgba16-4444.bmp", { FORMAT } },
    { "q/rgba16-5551.bmp", { FORMAT } },
    { "q/rgba32-1.bmp", { FORMAT } },
    { "q/rgba32-1010102.bmp", { FORMAT } },
    { "q/rgba32-2.bmp", { FORMAT } },
    { "q/rgba32-61754.bmp", { FORMAT } },
    { "q/rgba32-81284.bmp", { FORMAT } },
    { "q/rgba32abf.bmp", { FORMAT, true } },
    { "q/rgba32h56.bmp", { FORMAT } },
    { "q/rgba64.bmp", { FORMAT } },

    // Bad files: refused, or read as far as the reader's rules go (fields it
    // does not use may be wrong; run-length streams that stray are cut).
    { "b/badbitcount.bmp", { FORMAT } },
    { "b/badbitssize.bmp", { OK } },
    { "b/baddens1.bmp", { OK } },
    { "b/baddens2.bmp", { OK } },
    { "b/badfilesize.bmp", { OK } },
    { "b/badheadersize.bmp", { FORMAT } },
    { "b/badpalettesize.bmp", { OK } },
    { "b/badplanes.bmp", { OK } },
    { "b/badrle.bmp", { OK } },
    { "b/badrle4.bmp", { OK } },
    { "b/badrle4bis.bmp", { OK } },
    { "b/badrle4ter.bmp", { OK } },
    { "b/badrlebis.bmp", { OK } },
    { "b/badrleter.bmp", { OK } },
    { "b/badwidth.bmp", { FORMAT } },
    { "b/pal8badindex.bmp", { OK } },
    { "b/reallybig.bmp", { FORMAT } },
    { "b/rgb16-880.bmp", { FORMAT, true } },
    { "b/rletopdown.bmp", { FORMAT } },
    { "b/shortfile.bmp", { READ } },
};

const std::filesystem::path kSuite = std::filesystem::path(QM_TESTDATA_DIR) / "bmpsuite";

TEST(BmpSuite, EveryFileGivesItsKnownResult)
{
    ScopedContext context;
    size_t files = 0;
    for (const char* folder : { "g", "q", "b" }) {
        for (const auto& entry : std::filesystem::directory_iterator(kSuite / folder)) {
            const std::string name = std::string(folder) + "/" + entry.path().filename().string();
            ++files;
            const auto expected = kResults.find(name);
            ASSERT_NE(expected, kResults.end()) << name << " has no known result";
            MessageRecorder messages;
            ScopedDib dib(context);
            const RenderResult result = RenderBmp2Dib(context, entry.path().c_str(), dib.get());
            EXPECT_EQ(result, expected->second.result) << name;
            EXPECT_EQ(messages.requests.size(), expected->second.message ? 1u : 0u) << name;
            if (result == RENDER_OK) {
                EXPECT_GT(dib.Width(), 0) << name;
                EXPECT_GT(dib.Height(), 0) << name;
                // Every pixel is 5-5-5 (and ASan checks the buffer holds them all).
                uint32_t highBits = 0;
                for (int32_t y = 0; y < dib.Height(); ++y)
                    for (int32_t x = 0; x < dib.Width(); ++x)
                        highBits |= dib.Pixel16(x, y) & 0x8000u;
                EXPECT_EQ(highBits, 0u) << name;
            } else {
                EXPECT_EQ(dib->pBits, nullptr) << name;
                EXPECT_EQ(dib->pInfo, nullptr) << name;
            }
        }
    }
    EXPECT_EQ(files, kResults.size());
}

} // namespace
