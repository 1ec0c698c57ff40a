// Damaged MCO files: a table of corruptions applied to a valid writer-made
// library, each with the result it must give, the read-error reports it
// must make, and a sweep of every query over the damaged file that must
// neither crash nor read outside a buffer (the sanitizer build checks).
#include "fixtures/McoFixture.h"
#include "render/McoFormat.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using qm::mco::BuiltLibrary;
using qm::mco::LibraryLayout;
using qm::mco::StoreU32;
using qm::test::ScopedContext;
using qm::test::TempFile;

// Album 0: two pictures; album 1: one picture. The auxiliary table has
// records on every level so that its walk can be damaged too.
BuiltLibrary Library()
{
    std::vector<qm::mco::AlbumSource> albums(2);
    albums[0].name = "First";
    // The test rebuilds this picture from the same size and seed to check a fetch, so the numbers
    // here and in GivesItsResultAndReports must change together.
    albums[0].pictures.push_back(qm::test::PatternPicture("Pattern", 30, 20, 5));
    albums[0].pictures.push_back(qm::test::GradientPicture("Gradient", 8, 8));
    albums[1].name = "Second";
    albums[1].pictures.push_back(qm::test::NoisePicture("Noise", 6, 5, 9));
    qm::mco::LibraryOptions options;
    options.auxiliary = { { 2, -1 }, { 1 } };
    return qm::mco::BuildLibrary(albums, options);
}

// Offsets of the parts a corruption aims at.
struct Where {
    // A reference, so a Where must not outlive the BuiltLibrary whose layout it reads. The layout
    // keeps the undamaged offsets even after the bytes have been changed.
    const LibraryLayout& layout;
    // The layout gives the tables and album records relative to the directory; this turns such an
    // offset into a position in the file.
    uint32_t Dir(uint32_t directoryOffset) const { return layout.directoryPosition + directoryOffset; }
    // The argument is a byte offset into the header, not a word index: the table below uses 0, 16,
    // 20, 24 and 28.
    uint32_t Header(uint32_t word) const { return qm::mco::kHeaderOffset + word; }
    uint32_t AlbumRecord(int album) const { return Dir(layout.albums[size_t(album)].record); }
    // Block positions already count from the start of the file, so Dir must not be applied to
    // them.
    uint32_t Block(int album, int picture) const { return layout.albums[size_t(album)].blocks[size_t(picture)]; }
    uint32_t Aux() const { return Dir(layout.auxiliaryTable); }
};

using Mutation = std::function<void(std::vector<uint8_t>&, const Where&)>;

// What the damaged file must give: the open's result, then (when it
// opened) the fetch of picture (0, 0) and the name of album 0.
struct Corruption {
    const char* name;
    Mutation mutate;
    // When this is not RENDER_OK the test stops after the open, and the fetch and albumName of the
    // row are not looked at.
    RenderResult open;
    RenderResult fetch = RENDER_OK;
    RenderResult albumName = RENDER_OK;
    // The exact messages, in order, from the open, the fetch of picture (0, 0) and the name of
    // album 0 together. Empty means that the damage must be found without a read-error report.
    std::vector<std::string> reports = {};
};

// The position is a function because the table is built before any library exists; it is worked
// out from the layout when the test runs.
Mutation Put(std::function<uint32_t(const Where&)> at, uint32_t value)
{
    // The captures are copies, as the returned mutation outlives the parameters of Put. Four bytes
    // are overwritten from the position given.
    return [=](std::vector<uint8_t>& b, const Where& w) { StoreU32(&b[at(w)], value); };
}

Mutation PutByte(std::function<uint32_t(const Where&)> at, uint8_t value)
{
    return [=](std::vector<uint8_t>& b, const Where& w) { b[at(w)] = value; };
}

// Cuts the file to the given length, which may depend on the layout: w.Dir(10) keeps just ten
// bytes of the directory.
Mutation Truncate(std::function<uint32_t(const Where&)> size)
{
    return [=](std::vector<uint8_t>& b, const Where& w) { b.resize(size(w)); };
}

// These two lists must stay above kCorruptions, whose rows copy them: objects in one source file
// are initialised in the order of their definitions.
const std::vector<std::string> kRead = { "Qvrrende read error" };
const std::vector<std::string> kSeek = { "Qvrrende seek error" };

// Huge values probe sums and products that could wrap in 32 bits. An album count of 0xFFFFFFFF
// reads as -1: the file opens, but album 0 is then out of range. A block's length counts the tag
// and the two sizes, 8 bytes, before the codes, so 7 is too small and 8 + 40 leaves 40 bytes of
// codes. Codes 0x86 and 0x80 copy from the row above and from two pixels to the left, neither of
// which exists at the first pixel.
const Corruption kCorruptions[] = {
    { "VersionZero", Put([](const Where& w) { return w.Header(0); }, 0), RENDER_E_VERSION },
    { "VersionThree", Put([](const Where& w) { return w.Header(0); }, 3), RENDER_E_VERSION },
    { "FileEndsInTheHeader", Truncate([](const Where&) { return 270u; }), RENDER_E_READ, {}, {}, kRead },
    { "FileEndsBeforeTheHeader", Truncate([](const Where&) { return 100u; }), RENDER_E_READ, {}, {}, kSeek },
    { "DirectoryPastTheEnd",
      Put([](const Where& w) { return w.Header(16); }, 0x7FFFFF00),
      RENDER_E_READ,
      {},
      {},
      kRead },
    { "DirectorySizePastTheEnd",
      Put([](const Where& w) { return w.Header(20); }, 0xFFFFFFF0),
      RENDER_E_READ,
      {},
      {},
      kRead },
    { "FileEndsInTheDirectory", Truncate([](const Where& w) { return w.Dir(10); }), RENDER_E_READ, {}, {}, kRead },
    { "EmptyDirectory", Put([](const Where& w) { return w.Header(20); }, 0), RENDER_E_FORMAT },
    { "AlbumTableOutsideDirectory", Put([](const Where& w) { return w.Header(28); }, 0x10000), RENDER_E_FORMAT },
    { "AlbumTableAtDirectoryEnd", Put([](const Where& w) { return w.Header(28); }, 0xFFFFFFFC), RENDER_E_FORMAT },
    { "AlbumCountHuge", Put([](const Where& w) { return w.Dir(w.layout.albumTable); }, 0x7FFFFFFF), RENDER_E_FORMAT },
    { "AlbumCountNegative", Put([](const Where& w) { return w.Dir(w.layout.albumTable); }, 0xFFFFFFFF), RENDER_OK,
      RENDER_E_INDEX, RENDER_E_INDEX },
    { "AlbumRecordOutsideDirectory", Put([](const Where& w) { return w.Dir(w.layout.albumTable + 12); }, 0xFFFFFFF9),
      RENDER_E_FORMAT },
    { "PictureCountHuge", Put([](const Where& w) { return w.AlbumRecord(0); }, 0x10000000), RENDER_E_FORMAT },
    { "PictureCountZero", Put([](const Where& w) { return w.AlbumRecord(0); }, 0), RENDER_OK, RENDER_E_INDEX },
    { "AuxiliaryTableOutsideDirectory", Put([](const Where& w) { return w.Header(24); }, 0x80000000), RENDER_E_FORMAT },
    { "AuxiliaryCountHuge", Put([](const Where& w) { return w.Aux(); }, 0x01000000), RENDER_E_FORMAT },
    { "AuxiliaryLevelTwoOutside", Put([](const Where& w) { return w.Aux() + 8; }, 0x00FFFFFF), RENDER_E_FORMAT },
    { "AuxiliaryPairsLeadBackToTheTable",
      [](std::vector<uint8_t>& b, const Where& w) { StoreU32(&b[w.Aux() + 16], w.layout.auxiliaryTable); }, RENDER_OK },
    { "AlbumNamesPastTheEnd", Put([](const Where& w) { return w.Dir(w.layout.albumTable + 4); }, 0x7FFFFFFF), RENDER_OK,
      RENDER_OK, RENDER_E_READ, kSeek },
    { "BlockPastTheEnd", Put([](const Where& w) { return w.AlbumRecord(0) + 8; }, 0x7FFFFFFF), RENDER_OK, RENDER_E_READ,
      RENDER_OK, kSeek },
    { "BlockInTheLastBytes",
      [](std::vector<uint8_t>& b, const Where& w) { StoreU32(&b[w.AlbumRecord(0) + 8], uint32_t(b.size() - 6)); },
      RENDER_OK, RENDER_E_READ, RENDER_OK, kRead },
    { "BlockTagWrong", PutByte([](const Where& w) { return w.Block(0, 0) + 7; }, 'x'), RENDER_OK, RENDER_E_FORMAT },
    { "BlockLengthPastTheEnd", Put([](const Where& w) { return w.Block(0, 0); }, 0x7FFFFFF0), RENDER_OK,
      RENDER_E_FORMAT },
    { "BlockLengthBelowEight", Put([](const Where& w) { return w.Block(0, 0); }, 7), RENDER_OK, RENDER_E_FORMAT },
    { "CodesCutShort", Put([](const Where& w) { return w.Block(0, 0); }, 8 + 40), RENDER_OK, RENDER_E_FORMAT },
    { "WidthZero", PutByte([](const Where& w) { return w.Block(0, 0) + 8; }, 0), RENDER_OK, RENDER_E_FORMAT },
    { "HeightNegative", PutByte([](const Where& w) { return w.Block(0, 0) + 11; }, 0x80), RENDER_OK, RENDER_E_FORMAT },
    { "WidthFarTooLargeForItsCodes",
      [](std::vector<uint8_t>& b, const Where& w) {
          // The width is stored low byte first, so the two bytes make 0x7FFF = 32767, the largest
          // positive 16-bit width. Times 20 rows that asks for 655340 pixels from codes written
          // for 600.
          b[w.Block(0, 0) + 8] = 0xFF;
          b[w.Block(0, 0) + 9] = 0x7F;
      },
      RENDER_OK, RENDER_E_FORMAT },
    { "WidthLargerThanItsCodes", PutByte([](const Where& w) { return w.Block(0, 0) + 8; }, 31), RENDER_OK,
      RENDER_E_FORMAT },
    { "FirstCodeCopiesFromAboveTheTop", PutByte([](const Where& w) { return w.Block(0, 0) + 12; }, 0x86), RENDER_OK,
      RENDER_E_FORMAT },
    { "FirstCodeCopiesFromTheLeft", PutByte([](const Where& w) { return w.Block(0, 0) + 12; }, 0x80), RENDER_OK,
      RENDER_E_FORMAT },
    { "PictureMadeEmbedded", Put([](const Where& w) { return w.AlbumRecord(0) + 8; }, 0), RENDER_OK, RENDER_E_FORMAT },
};

class McoCorruption : public testing::TestWithParam<Corruption> {
protected:
    // Static so that it can be passed as a plain function pointer; value is the vector handed over
    // when the callback was installed.
    static int32_t Record(void* value, const char* message)
    {
        static_cast<std::vector<std::string>*>(value)->emplace_back(message);
        return 0;
    }
};

// Every query on every index a caller might try, results ignored: what
// matters is that none of them misbehaves on the damaged file.
void SweepEveryQuery(RenderContext* context, LibraryHandle* library)
{
    const int32_t albums = RenderAlbumGetNumAlbums(context, library);
    // Runs from one below the valid range to the count itself, one above it: with two albums, -1
    // to 2. The cap of 4 keeps the sweep short should a damaged count come back huge. The picture
    // loop follows the same rule.
    for (int32_t a = -1; a <= std::min(albums, 4); ++a) {
        char name[32];
        RenderAlbumGetName(context, library, a, sizeof name, name);
        const int32_t pictures = RenderAlbumGetNumPics(context, library, a);
        for (int32_t p = -1; p <= std::min(pictures, 4); ++p) {
            RenderAlbumGetPicName(context, library, a, p, sizeof name, name);
            int32_t w;
            int32_t h;
            RenderAlbumGetDibDimensions(context, library, a, p, &w, &h);
            int32_t headerSize = 0;
            int32_t pixelSize = 0;
            // The buffers get exactly the sizes the library reports, so a decode that writes more
            // than it announced runs over the end of a vector, where the sanitizer can see it.
            if (RenderAlbumGetDibSize(context, library, a, p, &headerSize, &pixelSize) == RENDER_OK) {
                std::vector<uint8_t> header(static_cast<size_t>(headerSize));
                std::vector<uint8_t> pixels(static_cast<size_t>(pixelSize));
                RenderAlbumGetDibCallerOwnsMemory(context, library, a, p, pixels.data(), header.data());
            }
            RenderAlbumGetData(context, library, a, p, &w, &h, nullptr);
            DibRecord dib;
            // Only a successful fetch is freed; the test body checks for picture (0, 0) that a
            // failed one leaves nothing to free.
            if (RenderAlbumGetDib(context, library, a, p, &dib) == RENDER_OK)
                RenderAlbumFreeDIB(context, &dib);
        }
    }
}

TEST_P(McoCorruption, GivesItsResultAndReports)
{
    const Corruption& c = GetParam();
    BuiltLibrary built = Library();
    // The bytes are damaged in memory first and written to the temporary file afterwards, and each
    // case starts from a library of its own.
    c.mutate(built.bytes, Where { built.layout });
    TempFile file(built.bytes);
    ScopedContext context;
    std::vector<std::string> reports;
    // Installed before the open, because many rows expect their report from the open itself.
    RenderInstallCallBackForReadError(context, &Record, &reports);

    // Starts as a non-null dummy, so that the null check below proves that a failed open clears
    // the handle.
    LibraryHandle* library = reinterpret_cast<LibraryHandle*>(0x1);
    ASSERT_EQ(RenderLibraryOpen(context, file.c_str(), &library), c.open);
    if (c.open != RENDER_OK) {
        EXPECT_EQ(library, nullptr);
        EXPECT_EQ(reports, c.reports);
        return;
    }
    DibRecord dib;
    EXPECT_EQ(RenderAlbumGetDib(context, library, 0, 0, &dib), c.fetch);
    if (c.fetch == RENDER_OK) {
        // The name is left empty because only the pixels are compared.
        EXPECT_EQ(qm::test::TopDownPixels(dib), qm::test::PatternPicture("", 30, 20, 5).pixels);
        RenderAlbumFreeDIB(context, &dib);
    } else {
        // The record must come back with null pointers and no ownership flags, so that a caller
        // has nothing to release.
        EXPECT_EQ(dib.pBits, nullptr);
        EXPECT_EQ(dib.pInfo, nullptr);
        EXPECT_EQ(dib.fOwned, 0u);
    }
    char name[32];
    EXPECT_EQ(RenderAlbumGetName(context, library, 0, sizeof name, name), c.albumName);
    // Compared before the sweep, whose own failing queries add further reports to the same vector.
    EXPECT_EQ(reports, c.reports);

    SweepEveryQuery(context, library);
    // The damage does not spread: an intact picture still comes out whole.
    if (RenderAlbumGetNumAlbums(context, library) == 2) {
        // Done after the sweep, so it also shows that the failed queries left the library usable.
        // Rows that damage the album count do not get here.
        ASSERT_EQ(RenderAlbumGetDib(context, library, 1, 0, &dib), RENDER_OK);
        EXPECT_EQ(qm::test::TopDownPixels(dib), qm::test::NoisePicture("", 6, 5, 9).pixels);
        RenderAlbumFreeDIB(context, &dib);
    }
    EXPECT_EQ(RenderLibraryClose(context, &library), RENDER_OK);
}

INSTANTIATE_TEST_SUITE_P(Files, McoCorruption, testing::ValuesIn(kCorruptions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(McoCorruptionNames, NameRunningIntoTheEndOfTheFileReportsEachMissingByte)
{
    // The last name list of the file is followed by picture blocks; point
    // album 0's name list at the file's last two bytes instead.
    BuiltLibrary built = Library();
    const uint32_t size = uint32_t(built.bytes.size());
    built.bytes[size - 2] = 'Z';
    built.bytes[size - 1] = 'Y';
    // The field 4 bytes into the album table holds the file position of album 0's name list; it
    // now leaves just Z and Y to read.
    StoreU32(&built.bytes[built.layout.directoryPosition + built.layout.albumTable + 4], size - 2);
    TempFile file(built.bytes);
    ScopedContext context;
    std::vector<std::string> reports;
    RenderInstallCallBackForReadError(
        context,
        [](void* v, const char* m) {
            // The lambda captures nothing, so it converts to a function pointer; the vector
            // arrives through v.
            static_cast<std::vector<std::string>*>(v)->emplace_back(m);
            return 0;
        },
        &reports);
    LibraryHandle* library = nullptr;
    ASSERT_EQ(RenderLibraryOpen(context, file.c_str(), &library), RENDER_OK);
    char name[6];
    EXPECT_EQ(RenderAlbumGetName(context, library, 0, sizeof name, name), RENDER_E_READ);
    // Two of the six bytes exist; each of the other four is stored as 0xFF and makes one report,
    // hence four below. The length is given explicitly because the buffer holds no terminator.
    EXPECT_EQ(std::string(name, 6), std::string("ZY\xFF\xFF\xFF\xFF", 6));
    EXPECT_EQ(reports, std::vector<std::string>(4, "Qvrrende get error"));

    // Skipping names past the end: one report per name tried.
    reports.clear();
    EXPECT_EQ(RenderAlbumGetName(context, library, 1, 2, name), RENDER_E_READ);
    // Going by the count above, the two-byte buffer accounts for two of these reports and the skip
    // over album 0's name for the third.
    EXPECT_EQ(reports, std::vector<std::string>(3, "Qvrrende get error"));
    RenderLibraryClose(context, &library);
}

} // namespace
