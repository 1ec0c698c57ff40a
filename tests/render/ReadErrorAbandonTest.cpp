// A read-error callback may abandon the call it reports from by throwing,
// as the album control does. The context, its open libraries and every DIB
// fetched before must come through whole, and nothing may leak (the
// sanitizer build's leak check).
#include "fixtures/McoFixture.h"
#include "render/Dib.h"
#include "render/McoFormat.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using qm::test::ScopedContext;
using qm::test::TempFile;

struct Abandoned : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int32_t Abandon(void* calls, const char* message)
{
    ++*static_cast<int*>(calls);
    throw Abandoned(message);
}

// Album 0: two good pictures. Album 1: a picture whose block lies past the
// end of the file, and a name list there too, so that every call on it
// fails a file operation.
struct DamagedLibrary {
    qm::mco::BuiltLibrary built;
    DamagedLibrary()
    {
        std::vector<qm::mco::AlbumSource> albums(2);
        albums[0].name = "Good";
        albums[0].pictures.push_back(qm::test::PatternPicture("One", 20, 10, 1));
        albums[0].pictures.push_back(qm::test::NoisePicture("Two", 7, 3, 2));
        albums[1].name = "Bad";
        albums[1].pictures.push_back(qm::test::FlatPicture("Three", 4, 4, 1));
        built = qm::mco::BuildLibrary(albums);
        const uint32_t record = built.layout.directoryPosition + built.layout.albums[1].record;
        qm::mco::StoreU32(&built.bytes[record + 4], 0x40000000); // picture names
        qm::mco::StoreU32(&built.bytes[record + 8], 0x40000000); // block
    }
};

class AbandonTest : public testing::Test {
protected:
    AbandonTest() : file_(damaged_.built.bytes) { RenderInstallCallBackForReadError(context_, &Abandon, &calls_); }
    DamagedLibrary damaged_;
    TempFile file_;
    ScopedContext context_;
    int calls_ = 0;
};

TEST_F(AbandonTest, AbandonedOpenLeavesNoLibrary)
{
    LibraryHandle* library = reinterpret_cast<LibraryHandle*>(0x1);
    EXPECT_THROW(RenderLibraryOpen(context_, "/nonexistent/library.mco", &library), Abandoned);
    EXPECT_EQ(library, nullptr);

    // A file that ends inside its directory: the open has allocated the
    // handle and opened the file when the callback throws.
    std::vector<uint8_t> truncated = damaged_.built.bytes;
    truncated.resize(damaged_.built.layout.directoryPosition + 4);
    TempFile shortFile(truncated);
    library = reinterpret_cast<LibraryHandle*>(0x1);
    EXPECT_THROW(RenderLibraryOpen(context_, shortFile.c_str(), &library), Abandoned);
    EXPECT_EQ(library, nullptr);
    EXPECT_EQ(calls_, 2);

    // The context still opens libraries.
    ASSERT_EQ(RenderLibraryOpen(context_, file_.c_str(), &library), RENDER_OK);
    EXPECT_EQ(RenderAlbumGetNumAlbums(context_, library), 2);
    EXPECT_EQ(RenderLibraryClose(context_, &library), RENDER_OK);
}

TEST_F(AbandonTest, AbandonedQueriesLeaveLibraryAndDibsIntact)
{
    LibraryHandle* library = nullptr;
    ASSERT_EQ(RenderLibraryOpen(context_, file_.c_str(), &library), RENDER_OK);
    LibraryHandle* other = nullptr;
    ASSERT_EQ(RenderLibraryOpen(context_, file_.c_str(), &other), RENDER_OK);
    DibRecord kept;
    ASSERT_EQ(RenderAlbumGetDib(context_, library, 0, 0, &kept), RENDER_OK);
    const std::vector<uint16_t> keptPixels = qm::test::TopDownPixels(kept);

    // Each of these fails a seek and is abandoned from inside.
    DibRecord dib;
    EXPECT_THROW(RenderAlbumGetDib(context_, library, 1, 0, &dib), Abandoned);
    EXPECT_EQ(dib.pBits, nullptr);
    EXPECT_EQ(dib.pInfo, nullptr);
    EXPECT_EQ(dib.fOwned, 0u);
    char name[64];
    EXPECT_THROW(RenderAlbumGetPicName(context_, library, 1, 0, sizeof name, name), Abandoned);
    int32_t a = 0;
    int32_t b = 0;
    EXPECT_THROW(RenderAlbumGetDibDimensions(context_, library, 1, 0, &a, &b), Abandoned);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, -1);
    EXPECT_THROW(RenderAlbumGetDibSize(context_, library, 1, 0, &a, &b), Abandoned);
    EXPECT_THROW(RenderAlbumGetData(context_, library, 1, 0, &a, &b, nullptr), Abandoned);
    std::vector<uint8_t> buffer(256);
    EXPECT_THROW(RenderAlbumGetDibCallerOwnsMemory(context_, library, 1, 0, buffer.data(), buffer.data()), Abandoned);
    EXPECT_EQ(calls_, 6);

    // The library answers as before, the earlier DIB is untouched, and
    // both libraries close.
    EXPECT_EQ(qm::test::TopDownPixels(kept), keptPixels);
    EXPECT_EQ(keptPixels, qm::test::PatternPicture("", 20, 10, 1).pixels);
    ASSERT_EQ(RenderAlbumGetPicName(context_, library, 0, 1, sizeof name, name), RENDER_OK);
    EXPECT_STREQ(name, "Two");
    ASSERT_EQ(RenderAlbumGetDib(context_, library, 0, 1, &dib), RENDER_OK);
    EXPECT_EQ(qm::test::TopDownPixels(dib), qm::test::NoisePicture("", 7, 3, 2).pixels);
    RenderAlbumFreeDIB(context_, &dib);
    RenderAlbumFreeDIB(context_, &kept);
    EXPECT_EQ(RenderAlbumGetNumAlbums(context_, other), 2);
    EXPECT_EQ(RenderLibraryClose(context_, &other), RENDER_OK);
    EXPECT_EQ(RenderLibraryClose(context_, &library), RENDER_OK);
    EXPECT_EQ(calls_, 6);
}

TEST_F(AbandonTest, AbandonedNameReadInTheMiddleOfANameLeavesTheFileUsable)
{
    // A name list at the file's last byte: the name read meets the end
    // after one byte and is abandoned there, mid-name.
    std::vector<uint8_t> bytes = damaged_.built.bytes;
    const uint32_t table = damaged_.built.layout.directoryPosition + damaged_.built.layout.albumTable;
    qm::mco::StoreU32(&bytes[table + 4], uint32_t(bytes.size() - 1));
    TempFile file(bytes);
    LibraryHandle* library = nullptr;
    ASSERT_EQ(RenderLibraryOpen(context_, file.c_str(), &library), RENDER_OK);
    char name[64];
    EXPECT_THROW(RenderAlbumGetName(context_, library, 0, sizeof name, name), Abandoned);
    ASSERT_EQ(RenderAlbumGetPicName(context_, library, 0, 0, sizeof name, name), RENDER_OK);
    EXPECT_STREQ(name, "One");
    EXPECT_EQ(RenderLibraryClose(context_, &library), RENDER_OK);
}

} // namespace
