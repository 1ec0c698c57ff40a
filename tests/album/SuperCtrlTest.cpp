// The album control: opening libraries by name, the queries, drawing
// pictures into windows through their handles with the picture cache and
// the fetch guard, writing BMP files, and read errors that abandon the call.
#include "album/SuperCtrl.h"
#include "QtTestApp.h"
#include "fixtures/McoFixture.h"
#include "platform/AbandonedCall.h"
#include "platform/HandleTable.h"
#include "platform/Palette.h"
#include "platform/qt/QtDeviceContext.h"
#include "platform/qt/SurfaceWidget.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>

namespace qm::album {
namespace {

using Key = CSuperCtrl::CacheKey;
using handles::HandleKind;

struct WithApp {
    WithApp() { test::TestApp(); }
};

// Album 0 holds four pictures of different sizes, album 1 one. The last
// picture of album 0 is large noise, so that its block lies beyond what the
// file's read buffer holds after the small ones were read.
const std::vector<mco::AlbumSource>& Albums()
{
    static const std::vector<mco::AlbumSource> albums = {
        { "Landscapes",
          { test::GradientPicture("Hills", 6, 4), test::FlatPicture("Sea", 5, 3, 0x001F),
            test::NoisePicture("Forest", 7, 2, 11), test::NoisePicture("Jungle", 160, 120, 5) } },
        { "Dies", { test::FlatPicture("Level 1", 3, 3, 0x7FFF) } },
    };
    return albums;
}
constexpr int kBig = 3;

// A window that counts the device contexts taken from it and can run code
// at that moment, as a host's handler might.
class TestWindow : public SurfaceWidget {
public:
    int dcs = 0;
    std::function<void()> onGetDC;
    std::unique_ptr<WindowDC> GetDC() override
    {
        ++dcs;
        if (onGetDC)
            onGetDC();
        return SurfaceWidget::GetDC();
    }
};

struct AlbumFixture : ::testing::Test, WithApp {
    AlbumFixture() { window.resize(40, 30); }
    void Open() { control.setSMcoName(QString::fromStdString(file.Path())); }
    // The window pixel at (x, y) against picture `index` of album 0.
    QRgb Shown(int x, int y) const { return window.Backing().pixel(x, y); }
    QRgb PictureColour(int index, int x, int y) const
    {
        const mco::PictureSource& p = Albums()[0].pictures[size_t(index)];
        return Rgb32Of555(p.pixels[size_t(y * p.width + x)]);
    }
    void Draw(int picture)
    {
        control.setLPictureIndex(picture);
        control.setLFetchPicture(window.Handle());
    }

    mco::BuiltLibrary built = mco::BuildLibrary(Albums());
    test::TempFile file { built.bytes };
    CSuperCtrl control;
    TestWindow window;
};

TEST_F(AlbumFixture, NewControlAnswersItsInitialValues)
{
    EXPECT_EQ(control.sMcoName(), "No MCO name supplied");
    EXPECT_EQ(control.lNumberOfAlbums(), -1);
    EXPECT_EQ(control.lNumberOfPictures(), -1);
    EXPECT_EQ(control.lMcoHandle(), 0);
    EXPECT_EQ(control.lFetchPicture(), 0);
    EXPECT_EQ(control.lPictureXsize(), -1);
    EXPECT_EQ(control.lPictureYsize(), -1);
    EXPECT_EQ(control.sAlbumDescription(), "");
    EXPECT_EQ(control.sPictureDescription(), "");
    EXPECT_EQ(control.lPaletteHandle(), 0);
    EXPECT_EQ(control.AlbumPictureToBmp(0, 0, QString::fromStdString(test::TempPath(".bmp"))), RENDER_E_NO_CONTEXT);
    // The context exists from the start, not yet initialised.
    auto* context = handles::LookupAs<RenderContext>(HandleKind::RenderContext, control.lSuperHandle());
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->pState, nullptr);
    Draw(0);
    EXPECT_EQ(window.dcs, 0);
}

TEST_F(AlbumFixture, OpenLibraryAnswersCountsNamesAndSizes)
{
    Open();
    EXPECT_NE(control.lMcoHandle(), 0);
    EXPECT_EQ(control.lNumberOfAlbums(), 2);
    EXPECT_EQ(control.lNumberOfPictures(), 4);
    EXPECT_EQ(control.sAlbumDescription(), "Landscapes");
    control.setLPictureIndex(2);
    EXPECT_EQ(control.sPictureDescription(), "Forest");
    EXPECT_EQ(control.lPictureXsize(), 7);
    EXPECT_EQ(control.lPictureYsize(), 2);
    control.setLAlbumIndex(1);
    EXPECT_EQ(control.lNumberOfPictures(), 1);
    EXPECT_EQ(control.sAlbumDescription(), "Dies");
    control.setLAlbumIndex(7);
    EXPECT_EQ(control.lNumberOfPictures(), 0);
    // Ignored setters keep nothing.
    control.setLNumberOfAlbums(9);
    control.setSAlbumDescription("x");
    control.setLMcoHandle(5);
    EXPECT_EQ(control.lNumberOfAlbums(), 2);
    EXPECT_NE(control.lMcoHandle(), 5);
}

// Another control works on the same library through the two handles, as
// the puzzle control does.
TEST_F(AlbumFixture, HandlesLetAnotherControlUseTheSameLibrary)
{
    Open();
    auto* context = handles::LookupAs<RenderContext>(HandleKind::RenderContext, control.lSuperHandle());
    auto* library = handles::LookupAs<LibraryHandle>(HandleKind::Library, control.lMcoHandle());
    ASSERT_NE(context, nullptr);
    ASSERT_NE(library, nullptr);
    EXPECT_EQ(RenderAlbumGetNumPics(context, library, 0), 4);
    EXPECT_NE(handles::LookupAs<Palette>(HandleKind::Palette, control.lPaletteHandle()), nullptr);
}

TEST_F(AlbumFixture, SettingTheNameAgainReopensTheLibrary)
{
    Open();
    const int first = control.lMcoHandle();
    Open();
    EXPECT_NE(control.lMcoHandle(), 0);
    // The first library was closed: its handle names nothing any more.
    EXPECT_NE(control.lMcoHandle(), first);
    EXPECT_EQ(handles::Lookup(HandleKind::Library, first), nullptr);
    EXPECT_EQ(control.lNumberOfAlbums(), 2);
}

TEST_F(AlbumFixture, SizeQueryClampsTheIndexButNameQueryRejectsIt)
{
    Open();
    control.setLAlbumIndex(-3);
    EXPECT_EQ(control.lAlbumIndex(), -3);
    EXPECT_EQ(control.lPictureXsize(), 6);
    EXPECT_EQ(control.sAlbumDescription(), "");
}

TEST_F(AlbumFixture, DrawingPutsThePictureAtTheOriginWithShadowStrips)
{
    Open();
    const QRgb shadow = QGuiApplication::palette().color(QPalette::Shadow).rgb();
    window.GetDC(); // the window's background, in the window colour
    ASSERT_NE(Shown(39, 29), shadow);
    Draw(0);
    EXPECT_EQ(window.dcs, 2);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(Shown(x, y), PictureColour(0, x, y)) << x << "," << y;
    EXPECT_EQ(Shown(6, 0), shadow);   // right of the picture
    EXPECT_EQ(Shown(39, 29), shadow); // the strip reaches far
    EXPECT_EQ(Shown(0, 4), shadow);   // below the picture
}

TEST_F(AlbumFixture, WindowZeroOrUnknownHandleDrawsNothing)
{
    Open();
    control.setLFetchPictureCacheSize(2);
    control.setLFetchPicture(0);
    // Window 0 is refused before any fetch: nothing is cached either.
    EXPECT_TRUE(control.CachedPictures().empty());
    // A handle that names no window: the picture is fetched, not drawn.
    control.setLFetchPicture(0x7FFFFFF0);
    EXPECT_EQ(window.dcs, 0);
    EXPECT_EQ(control.CachedPictures(), (std::vector<Key> { { 0, 0 } }));
}

TEST_F(AlbumFixture, CacheKeepsTheMostRecentlyDrawn)
{
    Open();
    control.setLFetchPictureCacheSize(2);
    Draw(0); // A
    Draw(1); // B
    const void* aPixels = control.CachedDib({ 0, 0 })->pBits;
    Draw(0); // A again: a hit, moved to the front, the same pixels
    EXPECT_EQ(control.CachedPictures(), (std::vector<Key> { { 0, 0 }, { 0, 1 } }));
    EXPECT_EQ(control.CachedDib({ 0, 0 })->pBits, aPixels);
    Draw(2); // C pushes out B
    EXPECT_EQ(control.CachedPictures(), (std::vector<Key> { { 0, 2 }, { 0, 0 } }));
    Draw(1); // B is fetched again and pushes out A
    EXPECT_EQ(control.CachedPictures(), (std::vector<Key> { { 0, 1 }, { 0, 2 } }));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            ASSERT_EQ(Shown(x, y), PictureColour(1, x, y));
}

// A cached picture is drawn again without touching the file: a file cut
// short behind the control's back does not matter, while the same picture
// fetched without the cache fails.
TEST_F(AlbumFixture, CachedPictureNeedsNoFileAccess)
{
    Open();
    control.setLFetchPictureCacheSize(1);
    Draw(kBig);
    Draw(0);
    Draw(kBig);
    std::filesystem::resize_file(file.Path(), built.layout.albums[0].blocks[kBig] + 64);
    QSignalSpy errors(&control, &CSuperCtrl::PermReadError);
    window.GetDC()->FillRect({ 0, 0, 40, 30 }, SystemColour::DarkShadow3D);
    Draw(kBig);
    EXPECT_EQ(errors.count(), 0);
    EXPECT_EQ(Shown(39, 29), PictureColour(kBig, 39, 29));
    control.setLFetchPictureCacheSize(0);
    EXPECT_THROW(Draw(kBig), AbandonedCall);
    EXPECT_EQ(errors.count(), 1);
}

TEST_F(AlbumFixture, ShrinkingTheCacheFreesTheOldest)
{
    Open();
    control.setLFetchPictureCacheSize(3);
    Draw(0);
    Draw(1);
    Draw(2);
    control.setLFetchPictureCacheSize(1);
    EXPECT_EQ(control.lFetchPictureCacheSize(), 1);
    EXPECT_EQ(control.CachedPictures(), (std::vector<Key> { { 0, 2 } }));
    control.setLFetchPictureCacheSize(-4);
    EXPECT_EQ(control.lFetchPictureCacheSize(), 0);
    EXPECT_TRUE(control.CachedPictures().empty());
}

TEST_F(AlbumFixture, WithoutACacheNothingIsKept)
{
    Open();
    Draw(1);
    EXPECT_EQ(window.dcs, 1);
    EXPECT_TRUE(control.CachedPictures().empty());
    EXPECT_EQ(Shown(4, 2), PictureColour(1, 4, 2));
}

// The cache is keyed by album and picture index alone: it survives a
// change of library.
TEST_F(AlbumFixture, CachedPicturesOutliveTheLibrary)
{
    Open();
    control.setLFetchPictureCacheSize(2);
    Draw(0);
    EXPECT_THROW(control.setSMcoName(QString::fromStdString(test::TempPath(".mco"))), AbandonedCall);
    EXPECT_EQ(control.lMcoHandle(), 0);
    EXPECT_EQ(control.CachedPictures(), (std::vector<Key> { { 0, 0 } }));
    Draw(0);
    EXPECT_EQ(window.dcs, 2);
    EXPECT_EQ(Shown(5, 3), PictureColour(0, 5, 3));
}

TEST_F(AlbumFixture, MethodSetsTheIndexesAndDraws)
{
    Open();
    control.AlbumPictureToHwnd(1, 0, window.Handle());
    EXPECT_EQ(control.lAlbumIndex(), 1);
    EXPECT_EQ(control.lPictureIndex(), 0);
    EXPECT_EQ(Shown(2, 2), Rgb32Of555(0x7FFF));
}

// A host that draws again from inside the drawing (a paint caused by the
// first draw) starts no second fetch, in this control or another one.
TEST_F(AlbumFixture, FetchGuardRefusesANestedFetch)
{
    Open();
    CSuperCtrl other;
    other.setSMcoName(QString::fromStdString(file.Path()));
    int nested = 0;
    window.onGetDC = [&] {
        if (nested++ == 0) {
            control.setLFetchPicture(window.Handle());
            other.setLFetchPicture(window.Handle());
        }
    };
    Draw(0);
    EXPECT_EQ(window.dcs, 1);
    window.onGetDC = nullptr;
    Draw(1); // the guard was released
    EXPECT_EQ(window.dcs, 2);
}

TEST_F(AlbumFixture, MissingFileFiresOpenErrorAndAbandonsTheCall)
{
    QSignalSpy errors(&control, &CSuperCtrl::PermReadError);
    const QString missing = QString::fromStdString(test::TempPath(".mco"));
    EXPECT_THROW(control.setSMcoName(missing), AbandonedCall);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_EQ(errors[0][0].toString(), "Qvrrende open error");
    EXPECT_EQ(control.lMcoHandle(), 0);
    EXPECT_EQ(control.sMcoName(), missing);
    // The context is initialised now: the palette is the library palette.
    EXPECT_NE(control.lPaletteHandle(), 0);
    EXPECT_EQ(control.AlbumPictureToBmp(0, 0, QString::fromStdString(test::TempPath(".bmp"))), RENDER_E_NO_CONTEXT);
    // And it stays usable.
    Open();
    EXPECT_EQ(control.lNumberOfAlbums(), 2);
}

TEST_F(AlbumFixture, WrongVersionLeavesNoLibraryWithoutAnEvent)
{
    mco::LibraryOptions options;
    options.version = 7;
    test::TempFile other(mco::BuildLibrary(Albums(), options).bytes);
    QSignalSpy errors(&control, &CSuperCtrl::PermReadError);
    control.setSMcoName(QString::fromStdString(other.Path()));
    EXPECT_EQ(control.lMcoHandle(), 0);
    EXPECT_EQ(errors.count(), 0);
}

// A file damaged while open: the fetch fires PermReadError and is
// abandoned; nothing is drawn or cached, and after the file is mended the
// same control draws again.
TEST_F(AlbumFixture, DamagedFileAbandonsTheFetchAndLeavesTheControlUsable)
{
    Open();
    control.setLFetchPictureCacheSize(2);
    Draw(0);
    std::filesystem::resize_file(file.Path(), built.layout.albums[0].blocks[kBig] + 64);
    QSignalSpy errors(&control, &CSuperCtrl::PermReadError);
    control.setLPictureIndex(kBig);
    EXPECT_THROW(control.setLFetchPicture(window.Handle()), AbandonedCall);
    ASSERT_GE(errors.count(), 1);
    EXPECT_TRUE(errors[0][0].toString().startsWith("Qvrrende "));
    EXPECT_EQ(window.dcs, 1);
    EXPECT_EQ(control.CachedPictures(), (std::vector<Key> { { 0, 0 } }));

    std::ofstream(file.Path(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(built.bytes.data()), std::streamsize(built.bytes.size()));
    control.setLFetchPicture(window.Handle());
    EXPECT_EQ(window.dcs, 2);
    EXPECT_EQ(Shown(30, 20), PictureColour(kBig, 30, 20));
    EXPECT_EQ(control.CachedPictures(), (std::vector<Key> { { 0, kBig }, { 0, 0 } }));
    EXPECT_EQ(control.lNumberOfAlbums(), 2);
}

// The BMP file: a 16-bit picture written whole; the current indexes are
// neither used nor changed.
TEST_F(AlbumFixture, PictureToBmpWritesThePicture)
{
    Open();
    control.setLAlbumIndex(1);
    const std::string path = test::TempPath(".bmp");
    EXPECT_EQ(control.AlbumPictureToBmp(0, 2, QString::fromStdString(path)), RENDER_OK);
    EXPECT_EQ(control.lAlbumIndex(), 1);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::remove(path.c_str());
    ASSERT_GE(bytes.size(), 54u);
    const int32_t rowBytes = (16 * 7 + 31) / 32 * 4;
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(bytes.size(), size_t(54 + rowBytes * 2));
    EXPECT_EQ(bytes[10], 54);
    // Pixel (x, 0) lies in the last row of the file.
    const mco::PictureSource& forest = Albums()[0].pictures[2];
    for (int x = 0; x < 7; ++x) {
        const size_t at = 54 + size_t(rowBytes) + 2 * size_t(x);
        EXPECT_EQ(uint16_t(bytes[at] | bytes[at + 1] << 8), forest.pixels[size_t(x)] & 0x7FFF);
    }
    EXPECT_EQ(control.AlbumPictureToBmp(0, 0, "/nonexistent-folder/x.bmp"), RENDER_E_OPEN);
    // The indexes are clamped: album -5 is album 0, picture 99 its last.
    EXPECT_EQ(control.AlbumPictureToBmp(-5, 99, QString::fromStdString(path)), RENDER_OK);
    EXPECT_EQ(std::filesystem::file_size(path), 54u + 320u * 120u);
    std::remove(path.c_str());
}

TEST_F(AlbumFixture, PaletteOverrideIsAnsweredAsSet)
{
    Open();
    const int library = control.lPaletteHandle();
    EXPECT_NE(library, 0);
    control.setLPaletteHandle(12345);
    EXPECT_EQ(control.lPaletteHandle(), 12345);
    control.setLPaletteHandle(0);
    EXPECT_EQ(control.lPaletteHandle(), library);
}

TEST_F(AlbumFixture, DestructionForgetsTheHandles)
{
    int context = 0, library = 0, palette = 0;
    {
        CSuperCtrl doomed;
        doomed.setSMcoName(QString::fromStdString(file.Path()));
        doomed.setLFetchPictureCacheSize(2);
        doomed.setLFetchPicture(window.Handle());
        context = doomed.lSuperHandle();
        library = doomed.lMcoHandle();
        palette = doomed.lPaletteHandle();
    }
    EXPECT_EQ(handles::Lookup(HandleKind::RenderContext, context), nullptr);
    EXPECT_EQ(handles::Lookup(HandleKind::Library, library), nullptr);
    EXPECT_EQ(handles::Lookup(HandleKind::Palette, palette), nullptr);
}

} // namespace
} // namespace qm::album

namespace qm::album {
namespace {

// Runs with the display taken as 8 bits with a palette.
struct PaletteDisplay {
    PaletteDisplay() { qputenv("QUILTMARK_DISPLAY", "8"); }
    ~PaletteDisplay() { qunsetenv("QUILTMARK_DISPLAY"); }
};

// On a palette display a cached picture is kept converted to 8 bits with
// the control's palette, and drawn from there; a picture drawn without the
// cache goes out in its 16-bit form.
TEST_F(AlbumFixture, PaletteDisplayKeepsCachedPicturesIn8Bits)
{
    PaletteDisplay display;
    ASSERT_EQ(control.lGetBitmapType(), RENDER_BITMAP_8);
    Open();
    Draw(2);
    EXPECT_EQ(Shown(3, 1), PictureColour(2, 3, 1)); // no cache: 16-bit

    control.setLFetchPictureCacheSize(1);
    Draw(2);
    const DibRecord* cached = control.CachedDib({ 0, 2 });
    ASSERT_NE(cached, nullptr);
    const auto* header = static_cast<const BitmapInfoHeader*>(cached->pInfo);
    EXPECT_EQ(header->biBitCount, 8);
    const auto* table = reinterpret_cast<const uint32_t*>(header + 1);
    const auto* rows = static_cast<const uint8_t*>(cached->pBits);
    // Pixel (3, 1) of a 7 x 2 picture lies in memory row 0.
    const uint8_t index = rows[3];
    EXPECT_EQ(Shown(3, 1), 0xFF000000u | (table[index] & 0xFFFFFF));
    auto* palette = handles::LookupAs<Palette>(HandleKind::Palette, control.lPaletteHandle());
    ASSERT_NE(palette, nullptr);
    const PaletteEntry& entry = palette->entries[index];
    EXPECT_EQ(table[index] & 0xFFFFFF, uint32_t(entry.red) << 16 | uint32_t(entry.green) << 8 | entry.blue);
}

TEST_F(AlbumFixture, PaletteDisplayWritesAn8BitBmp)
{
    PaletteDisplay display;
    Open();
    const std::string path = test::TempPath(".bmp");
    EXPECT_EQ(control.AlbumPictureToBmp(0, 1, QString::fromStdString(path)), RENDER_OK);
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::remove(path.c_str());
    ASSERT_GE(bytes.size(), 1078u);
    EXPECT_EQ(bytes[28], 8);                       // bit count
    EXPECT_EQ(bytes[10] | bytes[11] << 8, 1078);   // pixel offset after 256 colours
    EXPECT_EQ(bytes.size(), size_t(1078 + 8 * 3)); // 5 pixels pad to 8 bytes a row
}

} // namespace
} // namespace qm::album
