// The picture library's interface on writer-made files: lifecycle, the
// open-library list, album and picture queries with their index rules,
// fetches in both ownership forms, names, sizes, read-error reports.
#include "fixtures/McoFixture.h"
#include "platform/DeviceContext.h"
#include "platform/Palette.h"
#include "render/Dib.h"
#include "render/LibraryPalette.h"
#include "render/McoFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>

namespace {

using qm::mco::AlbumSource;
using qm::mco::BuiltLibrary;
using qm::mco::EncodedAlbum;
using qm::test::ScopedContext;
using qm::test::TempFile;

// Collects the read-error reports of a context.
struct Reports {
    // Reports are kept in arrival order, so a test can compare the whole list and catch an extra
    // report as well as a missing one.
    std::vector<std::string> messages;
    // A plain function is needed here, so the collector travels through `value`: it must be the
    // pointer that InstallOn registered, or the cast is wrong.
    static int32_t Callback(void* value, const char* message)
    {
        static_cast<Reports*>(value)->messages.emplace_back(message);
        return 0;
    }
    // Hands the context the address of this object, so the collector must stay in place while
    // calls on the context can still report an error.
    void InstallOn(RenderContext* context) { RenderInstallCallBackForReadError(context, &Callback, this); }
};

// Album 0 "Landscapes": three pictures of different kinds; album 1
// "Nothing": no pictures; album 2 "Mixed": an embedded 9 x 4 picture, then
// a 5 x 3 picture.
std::vector<EncodedAlbum> StandardAlbums()
{
    // The tests below hard-code the album order, picture counts, sizes and name lengths of this
    // library. A change here, even an added picture, shifts what "last" and "out of range" mean in
    // them.
    std::vector<EncodedAlbum> albums(3);
    albums[0].name = "Landscapes";
    albums[0].pictures.push_back(qm::mco::EncodePicture(qm::test::GradientPicture("Dawn", 40, 30)));
    albums[0].pictures.push_back(qm::mco::EncodePicture(qm::test::NoisePicture("Static", 13, 7, 1)));
    albums[0].pictures.push_back(qm::mco::EncodePicture(qm::test::PatternPicture("Tiles", 64, 33, 2)));
    albums[1].name = "Nothing";
    albums[2].name = "Mixed";
    albums[2].pictures.push_back(qm::mco::EmbeddedPicture("Inside", 9, 4));
    // The width of 5 matters: a row takes 10 bytes and needs padding, and the size query and the
    // DIB pad it differently.
    albums[2].pictures.push_back(qm::mco::EncodePicture(qm::test::FlatPicture("Five by three", 5, 3, 0x03E0)));
    return albums;
}

// GoogleTest builds a new fixture for each test, so every test has its own file, context and open
// library. A test may close the library or provoke errors without affecting the next one.
class LibraryTest : public testing::Test {
protected:
    // The temporary file is made from built_.bytes, so built_ has to be initialised first; the
    // declaration order of the members ensures it, not this list.
    LibraryTest() : built_(qm::mco::AssembleLibrary(StandardAlbums())), file_(built_.bytes)
    {
        reports_.InstallOn(context_);
        // A fatal ASSERT cannot be used in a constructor, because it returns from the function. A
        // failed open is therefore only recorded, and the test body still runs.
        EXPECT_EQ(RenderLibraryOpen(context_, file_.c_str(), &library_), RENDER_OK);
    }
    ~LibraryTest() override
    {
        // A test that closes the library itself leaves library_ null, and then there is nothing
        // left to close here.
        if (library_)
            RenderLibraryClose(context_, &library_);
    }

    // Asks for a picture's name, or the album's own name when `picture` is negative, so a negative
    // picture index cannot be tested through this helper. On failure it returns an empty string;
    // pass `result` to tell that from an empty name.
    std::string Name(int32_t album, int32_t picture = -1, int32_t size = 1024, RenderResult* result = nullptr)
    {
        // At least one character is allocated, so data() points at real storage even for size 0,
        // while the call is still told 0. The 'x' filling keeps a zeroed buffer from passing for a
        // terminated name.
        std::vector<char> buffer(size_t(std::max(size, 1)), 'x');
        const RenderResult r = picture < 0
            ? RenderAlbumGetName(context_, library_, album, size, buffer.data())
            : RenderAlbumGetPicName(context_, library_, album, picture, size, buffer.data());
        if (result)
            *result = r;
        return r == RENDER_OK ? std::string(buffer.data()) : std::string();
    }

    // Returns the pixels top row first. They are copied out before the DIB is freed, so the result
    // does not depend on the library's memory.
    std::vector<uint16_t> Fetch(int32_t album, int32_t picture)
    {
        DibRecord dib;
        EXPECT_EQ(RenderAlbumGetDib(context_, library_, album, picture, &dib), RENDER_OK);
        std::vector<uint16_t> pixels = qm::test::TopDownPixels(dib);
        RenderAlbumFreeDIB(context_, &dib);
        return pixels;
    }

    // The order of these members is significant: file_ is built from built_, and destruction runs
    // in reverse, so the context ends before the file object does.
    BuiltLibrary built_;
    TempFile file_;
    ScopedContext context_;
    Reports reports_;
    LibraryHandle* library_ = nullptr;
};

TEST_F(LibraryTest, CountsAlbumsAndPictures)
{
    EXPECT_EQ(RenderAlbumGetNumAlbums(context_, library_), 3);
    EXPECT_EQ(RenderAlbumGetNumPics(context_, library_, 0), 3);
    EXPECT_EQ(RenderAlbumGetNumPics(context_, library_, 1), 0);
    EXPECT_EQ(RenderAlbumGetNumPics(context_, library_, 2), 2);
    // An album index out of range counts as an album with no pictures and gives 0. The answer -1
    // is kept for a missing context or library, as the lifecycle tests show.
    EXPECT_EQ(RenderAlbumGetNumPics(context_, library_, -1), 0);
    EXPECT_EQ(RenderAlbumGetNumPics(context_, library_, 3), 0);
    // A bad index is not a read error, so the callback must stay silent.
    EXPECT_TRUE(reports_.messages.empty());
}

TEST_F(LibraryTest, ReadsAlbumAndPictureNames)
{
    EXPECT_EQ(Name(0), "Landscapes");
    EXPECT_EQ(Name(1), "Nothing");
    EXPECT_EQ(Name(2), "Mixed");
    EXPECT_EQ(Name(0, 0), "Dawn");
    EXPECT_EQ(Name(0, 2), "Tiles");
    EXPECT_EQ(Name(2, 1), "Five by three");
}

TEST_F(LibraryTest, NameQueriesRejectIndexesOutOfRange)
{
    RenderResult r;
    // The valid albums are 0 to 2, so -1 and 3 are the nearest indexes outside. Name queries
    // refuse them, whereas the fetch and size queries clamp them (see ClampTest).
    for (int32_t album : { -1, 3 }) {
        Name(album, -1, 1024, &r);
        EXPECT_EQ(r, RENDER_E_INDEX) << album;
        Name(album, 0, 1024, &r);
        EXPECT_EQ(r, RENDER_E_INDEX) << album;
    }
    // Album 0 has three pictures, so 3 is the first index past the end.
    for (int32_t picture : { 3, 1000 }) {
        Name(0, picture, 1024, &r);
        EXPECT_EQ(r, RENDER_E_INDEX) << picture;
    }
    // In an album without pictures even index 0 is out of range.
    Name(1, 0, 1024, &r);
    EXPECT_EQ(r, RENDER_E_INDEX);
}

TEST_F(LibraryTest, NameFitsABufferOneLongerThanItself)
{
    RenderResult r;
    // "Landscapes" has 10 characters, so 11 bytes hold it with its terminator, and 10 bytes are
    // one too few.
    EXPECT_EQ(Name(0, -1, 11, &r), "Landscapes");
    EXPECT_EQ(r, RENDER_OK);
    Name(0, -1, 10, &r);
    EXPECT_EQ(r, RENDER_E_READ);
    Name(0, -1, 0, &r);
    EXPECT_EQ(r, RENDER_E_READ);
    // A buffer that is too short gives the same result code as a failed read, but the callback is
    // not called for it.
    EXPECT_TRUE(reports_.messages.empty());
}

TEST_F(LibraryTest, FetchesEachPictureWithItsPixels)
{
    // The picture makers give the same pixels for the same arguments, so the expected image is
    // simply made again. Size and seed must match StandardAlbums; the name plays no part in the
    // comparison.
    EXPECT_EQ(Fetch(0, 0), qm::test::GradientPicture("", 40, 30).pixels);
    EXPECT_EQ(Fetch(0, 1), qm::test::NoisePicture("", 13, 7, 1).pixels);
    EXPECT_EQ(Fetch(0, 2), qm::test::PatternPicture("", 64, 33, 2).pixels);
    EXPECT_EQ(Fetch(2, 1), qm::test::FlatPicture("", 5, 3, 0x03E0).pixels);
}

TEST_F(LibraryTest, FetchedDibIsA555BottomUpDibOwnedByTheLibrary)
{
    DibRecord dib;
    // A fetch must leave this field alone, so it gets a recognisable value that is checked
    // afterwards.
    dib.spare = 77;
    ASSERT_EQ(RenderAlbumGetDib(context_, library_, 2, 1, &dib), RENDER_OK);
    EXPECT_EQ(dib.fOwned, DIB_OWNS_HEADER | DIB_OWNS_BITS);
    EXPECT_EQ(dib.spare, 77u);
    // The library puts a four-byte tag directly before the header. pInfo therefore does not point
    // at the start of its memory block and must be released through RenderAlbumFreeDIB, not with
    // free or delete.
    EXPECT_EQ(std::memcmp(static_cast<char*>(dib.pInfo) - 4, "albu", 4), 0);
    const BitmapInfoHeader* h = qm::render::InfoOf(dib);
    EXPECT_EQ(h->biSize, 40u);
    EXPECT_EQ(h->biWidth, 5);
    // In a DIB header a positive height means that the bottom row comes first in memory.
    EXPECT_EQ(h->biHeight, 3);
    EXPECT_EQ(h->biPlanes, 1);
    EXPECT_EQ(h->biBitCount, 16);
    // Compression 0 is BI_RGB, which at 16 bits per pixel means 5-5-5 colour. It also allows
    // biSizeImage to be 0.
    EXPECT_EQ(h->biCompression, 0u);
    EXPECT_EQ(h->biSizeImage, 0u);
    ASSERT_EQ(RenderAlbumFreeDIB(context_, &dib), RENDER_OK);
    // Freeing clears the pointers and the ownership flags in the record, so it no longer refers to
    // released memory.
    EXPECT_EQ(dib.pInfo, nullptr);
    EXPECT_EQ(dib.pBits, nullptr);
    EXPECT_EQ(dib.fOwned, 0u);
}

TEST_F(LibraryTest, TopRowIsTheLastRowInMemory)
{
    DibRecord dib;
    ASSERT_EQ(RenderAlbumGetDib(context_, library_, 0, 0, &dib), RENDER_OK);
    const auto* bits = static_cast<const uint16_t*>(dib.pBits);
    const auto expected = qm::test::GradientPicture("", 40, 30).pixels;
    // With 30 rows stored bottom-up, picture row 0 is memory row 29, so pixel 7 of the top row is
    // at index 29 * 40 + 7 = 1167.
    EXPECT_EQ(bits[29 * 40 + 7], expected[7]); // pitch of 40 pixels: 80 bytes
    EXPECT_EQ(bits[0 * 40 + 7], expected[29 * 40 + 7]);
    RenderAlbumFreeDIB(context_, &dib);
}

// One pair of indexes with the size of the picture it must lead to. The pictures reachable here
// differ in size, so the size alone tells which one was chosen.
struct Clamp {
    int32_t album;
    int32_t picture;
    int32_t width; // of the picture the indexes clamp to
    int32_t height;
};

// LibraryTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ClampTest : public LibraryTest, public testing::WithParamInterface<Clamp> {};

TEST_P(ClampTest, FetchAndSizeQueriesClampTheIndexes)
{
    const Clamp c = GetParam();
    int32_t w = 0;
    int32_t h = 0;
    ASSERT_EQ(RenderAlbumGetDibDimensions(context_, library_, c.album, c.picture, &w, &h), RENDER_OK);
    EXPECT_EQ(w, c.width);
    EXPECT_EQ(h, c.height);
    DibRecord dib;
    ASSERT_EQ(RenderAlbumGetDib(context_, library_, c.album, c.picture, &dib), RENDER_OK);
    EXPECT_EQ(qm::render::InfoOf(dib)->biWidth, c.width);
    RenderAlbumFreeDIB(context_, &dib);
    int32_t header = 0;
    int32_t pixels = 0;
    ASSERT_EQ(RenderAlbumGetDibSize(context_, library_, c.album, c.picture, &header, &pixels), RENDER_OK);
    // The size query rounds the width up to a multiple of 4 pixels at 2 bytes each. For 5 x 3 that
    // is 8 * 3 * 2 = 48 bytes; for 40 x 30 nothing is added and it is 2400.
    EXPECT_EQ(pixels, (c.width + 3) / 4 * 4 * c.height * 2);
    int32_t offset = 0;
    int32_t count = 0;
    // Only success is checked here, with no window to draw into;
    // GetDataAnswersTheBlockAndDrawsIntoTheWindow checks the values.
    EXPECT_EQ(RenderAlbumGetData(context_, library_, c.album, c.picture, &offset, &count, nullptr), RENDER_OK);
}

// The album is clamped first, then the picture within that album: 99, 99 becomes album 2, picture
// 1. The INT32 limits show that clamping does not overflow.
INSTANTIATE_TEST_SUITE_P(Indexes, ClampTest,
                         testing::Values(Clamp { -5, 0, 40, 30 },   // album -5: album 0
                                         Clamp { 0, 1000, 64, 33 }, // picture 1000 of 3: the last
                                         Clamp { 0, -1, 40, 30 },   // picture -1: the first
                                         Clamp { 99, 99, 5, 3 },    // both past the end: last of last
                                         Clamp { INT32_MIN, INT32_MAX, 64, 33 }));

// An album without pictures leaves nothing to clamp to, so this is the case in which the clamping
// calls do return an index error.
TEST_F(LibraryTest, FetchFromAnAlbumWithoutPicturesIsAnIndexError)
{
    DibRecord dib;
    EXPECT_EQ(RenderAlbumGetDib(context_, library_, 1, 0, &dib), RENDER_E_INDEX);
    EXPECT_EQ(RenderAlbumGetDibDimensions(context_, library_, 1, 0, nullptr, nullptr), RENDER_E_INDEX);
    int32_t a = 0;
    int32_t b = 0;
    EXPECT_EQ(RenderAlbumGetDibSize(context_, library_, 1, 0, &a, &b), RENDER_E_INDEX);
    EXPECT_EQ(RenderAlbumGetData(context_, library_, 1, 0, &a, &b, nullptr), RENDER_E_INDEX);
    // Two int32_t variables stand in for the pixel and header buffers and are far too small for
    // either. The call must refuse the index before it writes anything.
    EXPECT_EQ(RenderAlbumGetDibCallerOwnsMemory(context_, library_, 1, 0, &a, &b), RENDER_E_INDEX);
}

TEST_F(LibraryTest, EmbeddedPictureIsSizedButNotFetched)
{
    int32_t w = 0;
    int32_t h = 0;
    ASSERT_EQ(RenderAlbumGetDibDimensions(context_, library_, 2, 0, &w, &h), RENDER_OK);
    EXPECT_EQ(w, 9);
    EXPECT_EQ(h, 4);
    int32_t header = 0;
    int32_t pixels = 0;
    ASSERT_EQ(RenderAlbumGetDibSize(context_, library_, 2, 0, &header, &pixels), RENDER_OK);
    EXPECT_EQ(header, 1064);
    // 36 is 9 * 4, one byte per pixel with no rounding. Rows rounded up to 4 pixels, as for the
    // 16-bit pictures, would give 48.
    EXPECT_EQ(pixels, 36);
    DibRecord dib;
    // The record starts with a non-null pointer that it does not own, so the checks below prove
    // that a failed fetch resets the record rather than leaving it as it was.
    dib.pBits = &w;
    dib.fOwned = 0;
    EXPECT_EQ(RenderAlbumGetDib(context_, library_, 2, 0, &dib), RENDER_E_FORMAT);
    EXPECT_EQ(dib.pBits, nullptr);
    EXPECT_EQ(dib.pInfo, nullptr);
    EXPECT_EQ(RenderAlbumGetData(context_, library_, 2, 0, &header, &pixels, nullptr), RENDER_E_FORMAT);
    std::vector<uint8_t> buffer(4096);
    EXPECT_EQ(RenderAlbumGetDibCallerOwnsMemory(context_, library_, 2, 0, buffer.data(), buffer.data()),
              RENDER_E_FORMAT);
}

TEST_F(LibraryTest, SizeRoundsRowsUpToFourPixels)
{
    int32_t header = 0;
    int32_t pixels = 0;
    ASSERT_EQ(RenderAlbumGetDibSize(context_, library_, 2, 1, &header, &pixels), RENDER_OK);
    EXPECT_EQ(header, 52);
    EXPECT_EQ(pixels, 48); // 8 x 3 x 2, while the DIB holds 12-byte rows
    // A DIB row is padded to 4 bytes: 5 pixels take 10 bytes, rounded up to 12, and three rows
    // take 36. A buffer of the size answered above therefore has room to spare.
    EXPECT_EQ(qm::render::RowBytes(16, 5) * 3, 36);
}

TEST_F(LibraryTest, DimensionOutputsMayBeAbsent)
{
    int32_t h = 0;
    // Either output may be null on its own, and the other is still filled in.
    EXPECT_EQ(RenderAlbumGetDibDimensions(context_, library_, 0, 1, nullptr, &h), RENDER_OK);
    EXPECT_EQ(h, 7);
    EXPECT_EQ(RenderAlbumGetDibDimensions(context_, library_, 0, 1, nullptr, nullptr), RENDER_OK);
}

TEST_F(LibraryTest, CallerOwnedFetchWritesHeaderAndPixelsIntoTheBuffers)
{
    int32_t headerSize = 0;
    int32_t pixelSize = 0;
    ASSERT_EQ(RenderAlbumGetDibSize(context_, library_, 0, 1, &headerSize, &pixelSize), RENDER_OK);
    // The filling shows how far the call writes. The check of header[40] below also relies on the
    // answered header size being larger than the 40 bytes written.
    std::vector<uint8_t> header(size_t(headerSize), 0xEE);
    // The size is in bytes and the vector holds 16-bit pixels, hence the halving. For 13 x 7 the
    // answer is 16 * 7 * 2 = 224 bytes, or 112 pixels.
    std::vector<uint16_t> pixels(size_t(pixelSize) / 2);
    // The pixel buffer comes before the header buffer, the same order as pBits and pInfo in
    // DibRecord.
    ASSERT_EQ(RenderAlbumGetDibCallerOwnsMemory(context_, library_, 0, 1, pixels.data(), header.data()), RENDER_OK);
    BitmapInfoHeader h;
    std::memcpy(&h, header.data(), sizeof h);
    EXPECT_EQ(h.biWidth, 13);
    EXPECT_EQ(h.biHeight, 7);
    EXPECT_EQ(h.biBitCount, 16);
    EXPECT_EQ(header[40], 0xEE); // nothing past the 40-byte header
    EXPECT_EQ(qm::test::TopDownPixels(pixels.data(), 13, 7), qm::test::NoisePicture("", 13, 7, 1).pixels);

    // With no ownership flags set, freeing must leave both pointers alone. The memory belongs to
    // the vectors, and releasing it here would free it twice.
    DibRecord dib { pixels.data(), header.data(), 0, 0 };
    ASSERT_EQ(RenderAlbumFreeDIB(context_, &dib), RENDER_OK);
    EXPECT_EQ(dib.pBits, pixels.data());
    EXPECT_EQ(dib.pInfo, header.data());
}

// Records what a window was given to draw.
class RecordingWindow : public qm::DeviceContext {
public:
    // The pixels are copied during the call because t.bits need not stay valid after it. The
    // stored transfer keeps only the pointer, so tests should read `pixels` instead.
    bool DrawDib(const qm::DibTransfer& t) override
    {
        ++draws;
        transfer = t;
        pixels = qm::test::TopDownPixels(t.bits, t.width, t.height);
        return true;
    }
    int draws = 0;
    qm::DibTransfer transfer;
    std::vector<uint16_t> pixels;
};

TEST_F(LibraryTest, GetDataAnswersTheBlockAndDrawsIntoTheWindow)
{
    int32_t offset = 0;
    int32_t count = 0;
    RecordingWindow window;
    ASSERT_EQ(RenderAlbumGetData(context_, library_, 0, 2, &offset, &count, &window), RENDER_OK);
    EXPECT_EQ(uint32_t(offset), built_.layout.albums[0].blocks[2]);
    // A block begins with its length, which does not include the length word itself. The count
    // covers the whole block, hence the 4 added bytes.
    EXPECT_EQ(uint32_t(count), qm::mco::LoadU32(&built_.bytes[size_t(offset)]) + 4);
    ASSERT_EQ(window.draws, 1);
    EXPECT_EQ(window.transfer.destination, (qm::Rect { 0, 0, 64, 33 }));
    EXPECT_EQ(window.transfer.source, (qm::Point { 0, 0 }));
    EXPECT_EQ(window.transfer.bitCount, 16);
    EXPECT_FALSE(window.transfer.is565);
    EXPECT_EQ(window.pixels, qm::test::PatternPicture("", 64, 33, 2).pixels);
}

TEST_F(LibraryTest, DibsOutliveTheirLibrary)
{
    DibRecord dib;
    ASSERT_EQ(RenderAlbumGetDib(context_, library_, 0, 1, &dib), RENDER_OK);
    // Closing through library_ itself sets it to null, so the fixture's destructor does not close
    // the library again. The DIB is freed afterwards with the context alone.
    ASSERT_EQ(RenderLibraryClose(context_, &library_), RENDER_OK);
    EXPECT_EQ(library_, nullptr);
    EXPECT_EQ(qm::test::TopDownPixels(dib), qm::test::NoisePicture("", 13, 7, 1).pixels);
    RenderAlbumFreeDIB(context_, &dib);
}

TEST_F(LibraryTest, NameBeyondItsListReadsTheStringsThatFollow)
{
    // Album 0 claims a fourth picture: its name list is followed by album
    // 1's (empty) and album 2's, so its names 3 and 4 are album 2's.
    std::vector<uint8_t> bytes = built_.bytes;
    // The first word of an album record is its picture count. Raising it from 3 to 5 lets indexes
    // 3 and 4 pass the range check; only names are asked for, never the pictures behind those
    // indexes.
    qm::mco::StoreU32(&bytes[built_.layout.directoryPosition + built_.layout.albums[0].record], 5);
    TempFile file(bytes);
    LibraryHandle* library = nullptr;
    ASSERT_EQ(RenderLibraryOpen(context_, file.c_str(), &library), RENDER_OK);
    char buffer[64];
    ASSERT_EQ(RenderAlbumGetPicName(context_, library, 0, 3, sizeof buffer, buffer), RENDER_OK);
    EXPECT_STREQ(buffer, "Inside");
    ASSERT_EQ(RenderAlbumGetPicName(context_, library, 0, 4, sizeof buffer, buffer), RENDER_OK);
    EXPECT_STREQ(buffer, "Five by three");
    RenderLibraryClose(context_, &library);
}

TEST(LibraryLifecycle, UninitialisedContextAnswersNoContext)
{
    // Value-initialised, so pState is null: the state before RenderInit, and again after
    // RenderTerm.
    RenderContext context {};
    // A non-null value that is never dereferenced. It lets the test see that a failed open sets
    // the caller's handle to null.
    LibraryHandle* library = reinterpret_cast<LibraryHandle*>(0x1);
    char name[16];
    int32_t a = 5;
    int32_t b = 5;
    DibRecord dib;
    // The two counting calls have no result code to return, so they answer -1, which no real count
    // can be.
    EXPECT_EQ(RenderAlbumGetNumAlbums(&context, nullptr), -1);
    EXPECT_EQ(RenderAlbumGetNumPics(&context, nullptr, 0), -1);
    EXPECT_EQ(RenderAlbumGetName(&context, nullptr, 0, 16, name), RENDER_E_NO_CONTEXT);
    EXPECT_EQ(RenderAlbumGetPicName(&context, nullptr, 0, 0, 16, name), RENDER_E_NO_CONTEXT);
    EXPECT_EQ(RenderAlbumGetDibDimensions(&context, nullptr, 0, 0, &a, &b), RENDER_E_NO_CONTEXT);
    // The dimension query overwrites its outputs with -1 even when it fails this early; they held
    // 5 before.
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(RenderAlbumGetDibSize(&context, nullptr, 0, 0, &a, &b), RENDER_E_NO_CONTEXT);
    EXPECT_EQ(RenderAlbumGetData(&context, nullptr, 0, 0, &a, &b, nullptr), RENDER_E_NO_CONTEXT);
    EXPECT_EQ(RenderAlbumGetDib(&context, nullptr, 0, 0, &dib), RENDER_E_NO_CONTEXT);
    EXPECT_EQ(RenderAlbumGetDibCallerOwnsMemory(&context, nullptr, 0, 0, &a, &b), RENDER_E_NO_CONTEXT);
    EXPECT_EQ(RenderAlbumFreeDIB(&context, &dib), RENDER_E_NO_CONTEXT);
    EXPECT_EQ(RenderInstallCallBackForReadError(&context, nullptr, nullptr), RENDER_E_NO_CONTEXT);
    EXPECT_EQ(RenderLibraryOpen(&context, "x.mco", &library), RENDER_E_NO_CONTEXT);
    EXPECT_EQ(library, nullptr);
    EXPECT_EQ(RenderLibraryClose(&context, &library), RENDER_E_NO_CONTEXT);
    EXPECT_EQ(RenderTerm(&context), RENDER_E_NO_CONTEXT);
}

// The context is initialised here and only the library is null, yet the answers are the same as
// without a context.
TEST(LibraryLifecycle, LibraryOfZeroAnswersAsAnUninitialisedContext)
{
    ScopedContext context;
    char name[16];
    int32_t a = 0;
    int32_t b = 0;
    DibRecord dib;
    EXPECT_EQ(RenderAlbumGetNumAlbums(context, nullptr), -1);
    EXPECT_EQ(RenderAlbumGetNumPics(context, nullptr, 0), -1);
    EXPECT_EQ(RenderAlbumGetName(context, nullptr, 0, 16, name), RENDER_E_NO_CONTEXT);
    EXPECT_EQ(RenderAlbumGetDib(context, nullptr, 0, 0, &dib), RENDER_E_NO_CONTEXT);
    EXPECT_EQ(RenderAlbumGetDibSize(context, nullptr, 0, 0, &a, &b), RENDER_E_NO_CONTEXT);
}

TEST(LibraryLifecycle, MissingFileReportsOpenErrorAndLeavesNoLibrary)
{
    ScopedContext context;
    Reports reports;
    reports.InstallOn(context);
    LibraryHandle* library = reinterpret_cast<LibraryHandle*>(0x1);
    EXPECT_EQ(RenderLibraryOpen(context, "/nonexistent/folder/library.mco", &library), RENDER_E_OPEN);
    EXPECT_EQ(library, nullptr);
    // Comparing the complete list also proves that a failed open reports exactly once.
    EXPECT_EQ(reports.messages, std::vector<std::string> { "Qvrrende open error" });
}

TEST(LibraryLifecycle, VersionsOneAndTwoReadAlikeOthersAreRefused)
{
    ScopedContext context;
    for (uint32_t version : { 0u, 1u, 2u, 3u }) {
        qm::mco::LibraryOptions options;
        options.version = version;
        TempFile file(qm::mco::AssembleLibrary(StandardAlbums(), options).bytes);
        LibraryHandle* library = nullptr;
        const RenderResult r = RenderLibraryOpen(context, file.c_str(), &library);
        if (version == 1 || version == 2) {
            ASSERT_EQ(r, RENDER_OK) << version;
            EXPECT_EQ(RenderAlbumGetNumAlbums(context, library), 3);
            int32_t w = 0;
            EXPECT_EQ(RenderAlbumGetDibDimensions(context, library, 0, 2, &w, nullptr), RENDER_OK);
            EXPECT_EQ(w, 64);
            RenderLibraryClose(context, &library);
        } else {
            // An unknown version has its own result code, distinct from a file that cannot be
            // opened, and leaves no handle behind.
            EXPECT_EQ(r, RENDER_E_VERSION) << version;
            EXPECT_EQ(library, nullptr);
        }
    }
}

TEST(LibraryLifecycle, DirectoryLargerThanOnePieceReadsWhole)
{
    // 5000 one-pixel pictures: an album record of 40 008 bytes.
    std::vector<EncodedAlbum> albums(1);
    albums[0].name = "Many";
    // Each picture's single pixel holds its own index, which fits in 16 bits, so a fetch from a
    // wrong directory entry shows up as a wrong colour.
    for (int i = 0; i < 5000; ++i)
        albums[0].pictures.push_back(
            qm::mco::EncodePicture(qm::test::FlatPicture("p" + std::to_string(i), 1, 1, uint16_t(i))));
    const BuiltLibrary built = qm::mco::AssembleLibrary(albums);
    // Guards the test itself: with a smaller directory it would pass without covering the case it
    // is named for.
    ASSERT_GT(built.layout.directorySize, 32768u * 1);
    TempFile file(built.bytes);
    ScopedContext context;
    LibraryHandle* library = nullptr;
    ASSERT_EQ(RenderLibraryOpen(context, file.c_str(), &library), RENDER_OK);
    EXPECT_EQ(RenderAlbumGetNumPics(context, library, 0), 5000);
    // At 8 bytes per picture, 4096 pictures fill 32,768 bytes, so 4095 and 4096 lie around that
    // boundary; 0 and 4999 are the two ends.
    for (int i : { 0, 4095, 4096, 4999 }) {
        DibRecord dib;
        ASSERT_EQ(RenderAlbumGetDib(context, library, 0, i, &dib), RENDER_OK);
        EXPECT_EQ(*static_cast<uint16_t*>(dib.pBits), uint16_t(i));
        RenderAlbumFreeDIB(context, &dib);
    }
    char name[16];
    // Names are stored one after another, so reaching the last one means passing the 4999 before
    // it.
    ASSERT_EQ(RenderAlbumGetPicName(context, library, 0, 4999, sizeof name, name), RENDER_OK);
    EXPECT_STREQ(name, "p4999");
    RenderLibraryClose(context, &library);
}

TEST(LibraryLifecycle, SeveralLibrariesStayOpenAndCloseInAnyOrder)
{
    ScopedContext context;
    ScopedContext other;
    // A deque builds each TempFile in place and never moves the ones already there, as a growing
    // vector would.
    std::deque<TempFile> files;
    std::vector<LibraryHandle*> libraries(4, nullptr);
    for (size_t i = 0; i < libraries.size(); ++i) {
        // Library i gets i + 1 albums, so the album count identifies which library answered.
        std::vector<EncodedAlbum> albums(i + 1);
        files.emplace_back(qm::mco::AssembleLibrary(albums).bytes);
        ASSERT_EQ(RenderLibraryOpen(context, files.back().c_str(), &libraries[i]), RENDER_OK);
    }
    for (size_t i = 0; i < libraries.size(); ++i)
        EXPECT_EQ(RenderAlbumGetNumAlbums(context, libraries[i]), int32_t(i + 1));
    // A library belongs to the context that opened it.
    LibraryHandle* borrowed = libraries[1];
    // The refused close is tried on a copy of the handle, so the check that it stays unchanged
    // cannot cost the test its own handle.
    EXPECT_EQ(RenderLibraryClose(other, &borrowed), RENDER_E_NO_CONTEXT);
    EXPECT_EQ(borrowed, libraries[1]);
    for (size_t i : { 1u, 3u, 0u }) { // middle, newest, oldest
        ASSERT_EQ(RenderLibraryClose(context, &libraries[i]), RENDER_OK);
        EXPECT_EQ(libraries[i], nullptr);
    }
    // The remaining library must still answer after its neighbours in the open-library list have
    // been removed.
    EXPECT_EQ(RenderAlbumGetNumAlbums(context, libraries[2]), 3);
    LibraryHandle* closed = nullptr;
    EXPECT_EQ(RenderLibraryClose(context, &closed), RENDER_E_NO_CONTEXT);
    // libraries[2] stays open: RenderTerm closes it (the leak check of the
    // sanitizer build sees to the rest).
}

TEST(LibraryLifecycle, TermEndsTheContext)
{
    // A bare context instead of ScopedContext, because this test calls RenderTerm itself and looks
    // at the context afterwards.
    RenderContext context {};
    qm::Palette* palette = nullptr;
    ASSERT_EQ(RenderInit(&context, &palette), RENDER_OK);
    EXPECT_NE(context.pState, nullptr);
    EXPECT_NE(palette, nullptr);
    EXPECT_EQ(std::memcmp(context.pState, "REND", 4), 0);
    ASSERT_EQ(RenderTerm(&context), RENDER_OK);
    EXPECT_EQ(context.pState, nullptr);
    EXPECT_EQ(RenderAlbumGetNumAlbums(&context, nullptr), -1);
}

TEST(LibraryPalette, TemplateHoldsCubeGreysAndPrimaries)
{
    const qm::Palette p = qm::render::BasePaletteTemplate();
    EXPECT_EQ(p.version, 0x300);
    for (const qm::PaletteEntry& e : p.entries)
        EXPECT_EQ(e.flags, 4);
    EXPECT_EQ(p.entries[0], (qm::PaletteEntry { 0, 0, 0, 4 }));
    EXPECT_EQ(p.entries[10], (qm::PaletteEntry { 16, 16, 16, 4 }));
    // The colour cube starts at entry 10 and is indexed as 36 * red + 6 * green + blue, each from
    // 0 to 5. Here 5, 2, 1 gives entry 203. The levels are unevenly spaced: 0 is 16, 1 is 40, 2 is
    // 72 and 5 is 216.
    EXPECT_EQ(p.entries[10 + 36 * 5 + 6 * 2 + 1], (qm::PaletteEntry { 216, 72, 40, 4 }));
    EXPECT_EQ(p.entries[225], (qm::PaletteEntry { 216, 216, 216, 4 }));
    // The greys fill entries 226 to 245, directly after the cube's last entry, 225.
    EXPECT_EQ(p.entries[226], (qm::PaletteEntry { 8, 8, 8, 4 }));
    EXPECT_EQ(p.entries[245], (qm::PaletteEntry { 232, 232, 232, 4 }));
    EXPECT_EQ(p.entries[248], (qm::PaletteEntry { 0, 0, 0, 4 }));
    EXPECT_EQ(p.entries[249], (qm::PaletteEntry { 255, 0, 0, 4 }));
    EXPECT_EQ(p.entries[255], (qm::PaletteEntry { 255, 255, 255, 4 }));
}

TEST(LibraryPalette, StaticColoursReplaceTheTwentySystemEntriesOnly)
{
    const qm::Palette base = qm::render::BasePaletteTemplate();
    qm::Palette p = base;
    qm::render::ApplyStaticColours(p);
    EXPECT_EQ(p.entries[7], (qm::PaletteEntry { 192, 192, 192, 0 }));
    EXPECT_EQ(p.entries[8], (qm::PaletteEntry { 192, 220, 192, 0 }));
    EXPECT_EQ(p.entries[246], (qm::PaletteEntry { 255, 251, 240, 0 }));
    // The template already has white in this entry, so only the flags, 0 instead of 4, show that
    // it was replaced.
    EXPECT_EQ(p.entries[255], (qm::PaletteEntry { 255, 255, 255, 0 }));
    // The static colours take the first ten and the last ten entries. The 236 between them, 10 to
    // 245, must stay as they were.
    for (int i = 10; i < 246; ++i)
        EXPECT_EQ(p.entries[size_t(i)], base.entries[size_t(i)]) << i;
}

TEST(LibraryPalette, EachContextGetsItsOwnPaletteFromTheTemplate)
{
    ScopedContext a;
    ScopedContext b;
    ASSERT_NE(a.palette(), b.palette());
    EXPECT_EQ(a.palette()->entries, b.palette()->entries);
    const qm::Palette base = qm::render::BasePaletteTemplate();
    // The outer twenty entries are left out because they depend on whether the static colours have
    // been applied to the process's template.
    for (int i = 10; i < 246; ++i)
        EXPECT_EQ(a.palette()->entries[size_t(i)], base.entries[size_t(i)]) << i;
}

TEST(LibraryPalette, PaletteDisplayChangesTheProcessTemplateForGood)
{
    // This changes state shared by the whole process and nothing restores it, so tests that run
    // later in the same process must not count on the outer twenty entries of a new context's
    // palette.
    const qm::Palette replaced = qm::render::PaletteTemplateForDisplay(true);
    EXPECT_EQ(replaced.entries[8], (qm::PaletteEntry { 192, 220, 192, 0 }));
    // A later context on a true-colour display starts from the changed template.
    EXPECT_EQ(qm::render::PaletteTemplateForDisplay(false).entries, replaced.entries);
}

TEST(StubExports, AllocateFreeAndDoNothing)
{
    void* block = qvrcomNew(64, 1, 2, 3, 4);
    ASSERT_NE(block, nullptr);
    // Writing all 64 bytes lets a memory checker notice a block shorter than requested.
    std::memset(block, 0xAB, 64);
    qvrcomDelete(block, 0);
    QVRCheckMemory();
    // The arguments are arbitrary; these calls are expected to answer 0 whatever they are given
    // here.
    EXPECT_EQ(DUMMY_MPPRenderFrameInit(1, 2, 3), 0);
    EXPECT_EQ(DUMMY_MPPRenderFrameTerm(1), 0);
    EXPECT_EQ(DUMMY_MPPRenderFrameBegin(1, 2), 0);
    EXPECT_EQ(DUMMY_MPPRenderFrameEnd(1, 2), 0);
    EXPECT_EQ(DUMMY_MPPRenderAllocateArea(1, 2), 0);
    EXPECT_EQ(DUMMY_MPPRenderFreeArea(1), 0);
    EXPECT_EQ(DUMMY_MPPRenderGetAreaAddress(1, 2, 3, 4, 5), 0);
}

} // namespace
