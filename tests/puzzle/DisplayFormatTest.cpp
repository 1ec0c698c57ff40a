// Every display format: 16-bit 5-5-5, 16-bit 5-6-5 and 8-bit with the
// palette, chosen by the display probe (QUILTMARK_DISPLAY in the tests).
#include "PuzzleFixture.h"

#include "platform/MemoryDeviceContext.h"
#include "platform/Palette.h"
#include "render/Dib.h"

namespace qm::test {
namespace {

struct FormatCase {
    const char* display;
    int32_t bitmapType;
    int bitCount;
    uint32_t compression;
    uint16_t edgeLight, edgeDark; // for 8 bits: palette indexes of (128,128,128) and (8,8,8)
    uint16_t red;                 // the table colour 0x7c00 in the display format
};

class DisplayFormat : public PuzzleFixture, public ::testing::WithParamInterface<FormatCase> {
protected:
    DisplayFormat() : PuzzleFixture(GetParam().display) {}
};

// What the in-memory device shows for a pixel of the scene.
uint32_t Shown(const DibRecord& scene, uint32_t pixel)
{
    const auto* h = render::InfoOf(scene);
    if (h->biBitCount == 8)
        return 0xFF000000 | (render::ColourTableOf(scene)[pixel] & 0xFFFFFF);
    const auto five = [](uint32_t c) { return c * 8 + 4; };
    if (h->biCompression == 3)
        return 0xFF000000 | five((pixel >> 11) & 31) << 16 | (((pixel >> 5) & 63) * 4 + 2) << 8 | five(pixel & 31);
    return 0xFF000000 | five((pixel >> 10) & 31) << 16 | five((pixel >> 5) & 31) << 8 | five(pixel & 31);
}

TEST_P(DisplayFormat, BuildsEveryPictureInTheDisplayFormat)
{
    const FormatCase f = GetParam();
    UseLibrary({});
    Start();
    ASSERT_TRUE(control->IsLoaded());
    EXPECT_EQ(control->BitmapType(), f.bitmapType);
    for (const DibRecord* dib : { &control->Scene(), &control->Table(), &control->Front(), &control->Back() }) {
        EXPECT_EQ(render::InfoOf(*dib)->biBitCount, f.bitCount);
        EXPECT_EQ(render::InfoOf(*dib)->biCompression, f.compression);
    }
    EXPECT_EQ(control->EdgeLight(), f.edgeLight);
    EXPECT_EQ(control->EdgeDark(), f.edgeDark);
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));

    site.visible = { 0, 0, 400, 300 };
    MemoryDeviceContext dc(400, 300);
    control->OnDraw(dc, site.visible, site.visible);
    for (const Point p : { Point { 0, 0 }, Point { 200, 150 }, Point { 399, 299 }, Point { 150, 120 } })
        EXPECT_EQ(dc.PixelAt(p.x, p.y), Shown(control->Scene(), PixelOf(control->Scene(), p.x, p.y)));
}

TEST_P(DisplayFormat, PlainColoursAreConvertedToTheDisplay)
{
    const FormatCase f = GetParam();
    UseLibrary({});
    control->setProperty("lTableColor", 0x7c00);
    control->setProperty("lShowBoxTop", 0);
    control->setProperty("lTableX", 300);
    control->setProperty("lTableY", 200);
    control->setProperty("lBackColor", 0x03e0);
    Start();
    ASSERT_TRUE(control->IsLoaded());
    EXPECT_EQ(control->TableColourForDisplay(), f.red);
    EXPECT_EQ(control->Table().pBits, nullptr);
    EXPECT_EQ(render::InfoOf(control->Table())->biBitCount, f.bitCount);
    EXPECT_EQ(render::InfoOf(control->Back())->biBitCount, f.bitCount);
    EXPECT_NE(Pile().wBackFill, 0);
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));
}

TEST_P(DisplayFormat, MovingAndDroppingKeepsTheScene)
{
    UseLibrary({});
    Start();
    CPiece* piece = Pile().Top();
    control->LiftPiece(piece);
    for (int step = 0; step < 12; ++step) {
        piece->ptAnchor = { 40 + step * 25, 60 + step * 13 };
        piece->nAngle = step * 31 % 360;
        control->MoveHeldImage();
        ASSERT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context())) << step;
    }
    control->PutDownHeld();
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));
}

// A black plain side would be drawn as "copy the picture" (fill colour 0)
// from a picture that is not there; it is drawn in the darkest colour that
// is not 0 instead.
TEST_P(DisplayFormat, BlackPlainSideIsDrawnNearlyBlack)
{
    UseLibrary({});
    control->setProperty("lFrontColor", 0);
    ASSERT_EQ(control->property("lFrontPictureIndex").toInt(), -1);
    Start();
    ASSERT_TRUE(control->IsLoaded());
    EXPECT_NE(Pile().wFrontFill, 0);
    if (GetParam().bitCount == 8) {
        // The darkest entry but 0 (on a palette display entries 1 to 9 are
        // the system's colours; the library's darkest grey is 8, 8, 8).
        const PaletteEntry e = host->LibraryPalette()->entries[Pile().wFrontFill];
        EXPECT_LE(e.red + e.green + e.blue, 24);
    }
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));
}

INSTANTIATE_TEST_SUITE_P(Displays, DisplayFormat,
                         ::testing::Values(
                             // 5-5-5 keeps 15-bit colours as they are.
                             FormatCase { "555", RENDER_BITMAP_555, 16, 0, 0x4210, 0x0421, 0x7c00 },
                             FormatCase { "565", RENDER_BITMAP_565, 16, 3, 0x8410, 0x0841, 0xf800 },
                             // The library palette: grey 128 is entry 237, grey 8 entry 226,
                             // and the nearest to red (252, 4, 4) is (255, 0, 0), entry 249.
                             FormatCase { "8", RENDER_BITMAP_8, 8, 0, 237, 226, 249 }),
                         [](const auto& info) { return std::string("Display") + info.param.display; });

// The save-under buffer was made for 1-byte pixels on an 8-bit display; a
// later start-up on a 16-bit display needs twice the bytes for as many
// pixels.
TEST(DisplayChange, SaveUnderBufferGrowsWithThePixelSize)
{
    FakeSite site;
    PuzzlePictures p;
    TempLibrary library({ { p.die, p.table, p.front, p.back } });
    HostLibrary host(library.Path());
    puzzle::CQvrPuzleCtrl control;
    control.SetSite(&site);
    control.SetRandom(MakeSeededDieRandom(2));
    host.GiveTo(control);
    const auto liftAndMove = [&] {
        CPiece* piece = control.DieCut()->Top();
        control.LiftPiece(piece);
        piece->ptAnchor = { 100, 100 };
        piece->nAngle = 45;
        control.MoveHeldImage();
        EXPECT_EQ(PixelBytes(control.Scene()), ComposedScene(control, host.Context()));
    };
    {
        DisplayOverride eight("8");
        control.setProperty("lStartUp", 1);
        liftAndMove();
    }
    const int32_t capacity = control.UnderCapacity();
    DisplayOverride sixteen("565");
    control.setProperty("lStartUp", 1);
    ASSERT_EQ(control.BitmapType(), RENDER_BITMAP_565);
    liftAndMove();
    EXPECT_EQ(control.UnderCapacity(), capacity); // as many pixels as before, in a new buffer
}

} // namespace
} // namespace qm::test
