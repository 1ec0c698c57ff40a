// The window and the scene: painting, the view-larger-than-table report,
// timers, palette and display messages, and the upkeep of the scene around
// the piece in hand (erase, save-under, move, drop).
#include "PuzzleFixture.h"

#include "platform/MemoryDeviceContext.h"
#include "render/Dib.h"

#include <algorithm>
#include <cmath>

namespace qm::test {
namespace {

using puzzle::CQvrPuzleCtrl;

constexpr uint32_t kGreyPixel = 0xFF808080;
constexpr uint32_t kUntouched = 0xFF0000FF; // the device's colour before painting

class Drawing : public PuzzleFixture {
protected:
    // Paints the whole visible view into a device of its size.
    MemoryDeviceContext Paint(const Rect& invalid)
    {
        MemoryDeviceContext dc(site.visible.Width(), site.visible.Height(), kUntouched);
        control->OnDraw(dc, site.visible, invalid);
        return dc;
    }
    std::vector<int> displayChanges;
    void WatchDisplayChanges()
    {
        QObject::connect(control.get(), &CQvrPuzleCtrl::DisplayChanged, [this](int a, int b) {
            displayChanges.insert(displayChanges.end(), { a, b });
        });
    }
};

TEST_F(Drawing, BeforeTheFirstStartUpThePaintIsGrey)
{
    site.visible = { 30, 40, 230, 140 };
    const MemoryDeviceContext dc = Paint({ 0, 0, 200, 100 });
    EXPECT_TRUE(std::all_of(dc.Pixels().begin(), dc.Pixels().end(), [](uint32_t p) { return p == kGreyPixel; }));
    EXPECT_EQ(control->View(), (Rect { 0, 0, 200, 100 }));
}

TEST_F(Drawing, WithoutAWindowNothingIsPainted)
{
    site.hasWindow = false;
    site.visible = { 0, 0, 50, 50 };
    const MemoryDeviceContext dc = Paint({ 0, 0, 50, 50 });
    EXPECT_TRUE(dc.Transfers().empty());
}

TEST_F(Drawing, ThePaintShowsTheSceneAtTheScrollPosition)
{
    UseLibrary({});
    Start();
    site.visible = { 0, 0, 200, 150 };
    control->SetScrollPosition({ 50, 20 });
    const MemoryDeviceContext dc = Paint({ 0, 0, 200, 150 });
    for (const Point p : { Point { 0, 0 }, Point { 199, 149 }, Point { 100, 90 } })
        EXPECT_EQ(dc.PixelAt(p.x, p.y), Widen555(PixelOf(control->Scene(), p.x + 50, p.y + 20))) << p.x << "," << p.y;
    EXPECT_EQ(site.palettesRealized.size(), 1u);
}

// A view of 1280 x 1024 on a table of 1024 x 768.
TEST_F(Drawing, ViewLargerThanTheTableIsReportedOnceUntilItFitsAgain)
{
    PuzzlePictures p;
    p.table = Gradient(1024, 768, 2);
    UseLibrary(p);
    Start();
    WatchDisplayChanges();
    site.visible = { 0, 0, 1280, 1024 };
    const Rect everything { 0, 0, 1280, 1024 };
    control->SetScrollPosition({ 10, 10 });

    MemoryDeviceContext first = Paint(everything);
    EXPECT_EQ(displayChanges, (std::vector<int> { 0, 0 }));
    EXPECT_TRUE(first.Transfers().empty()); // nothing painted
    EXPECT_EQ(control->ScrollPosition(), (Point { 0, 0 }));

    MemoryDeviceContext second = Paint(everything);
    EXPECT_EQ(displayChanges.size(), 2u); // no second report
    EXPECT_EQ(second.PixelAt(0, 0), Widen555(PixelOf(control->Scene(), 0, 0)));
    EXPECT_EQ(second.PixelAt(1023, 767), Widen555(PixelOf(control->Scene(), 1023, 767)));
    EXPECT_EQ(second.PixelAt(1024, 0), kGreyPixel);
    EXPECT_EQ(second.PixelAt(0, 768), kGreyPixel);
    EXPECT_EQ(second.PixelAt(1279, 1023), kGreyPixel);

    site.visible = { 0, 0, 800, 600 }; // shrunk to fit: the report is cleared
    Paint({ 0, 0, 800, 600 });
    site.visible = everything;
    Paint(everything);
    EXPECT_EQ(displayChanges, (std::vector<int> { 0, 0, 0, 0 }));
}

TEST_F(Drawing, ScrollPositionIsLimitedAtThePaint)
{
    UseLibrary({});
    Start();
    site.visible = { 0, 0, 400, 100 }; // as wide as the table
    control->SetScrollPosition({ 500, 500 });
    Paint({ 0, 0, 400, 100 });
    EXPECT_EQ(control->ScrollPosition(), (Point { 0, 200 }));
    control->SetScrollPosition({ -5, -5 });
    Paint({ 0, 0, 400, 100 });
    EXPECT_EQ(control->ScrollPosition(), (Point { 0, 0 }));
}

TEST_F(Drawing, EraseAndSizeMessagesEndInOneFullRepaint)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(control->OnEraseBackground());
    control->OnSize();
    EXPECT_EQ(std::count(site.log.begin(), site.log.end(), "timer set 29908 500"), 6);
    EXPECT_EQ(site.timers.size(), 1u);
    EXPECT_TRUE(site.refreshes.empty()); // nothing erased or painted yet
    control->OnTimer(puzzle::kRepaintTimer);
    EXPECT_TRUE(site.timers.empty());
    ASSERT_EQ(site.refreshes.size(), 1u);
    EXPECT_FALSE(site.refreshes[0].has_value());
}

TEST_F(Drawing, PaletteMessages)
{
    EXPECT_TRUE(control->OnQueryNewPalette());
    EXPECT_EQ(site.palettesRealized.size(), 1u);
    control->OnPaletteChanged(true);
    EXPECT_TRUE(site.refreshes.empty());
    control->OnPaletteChanged(false);
    ASSERT_EQ(site.refreshes.size(), 1u);
    EXPECT_FALSE(site.refreshes[0].has_value());
}

TEST_F(Drawing, DisplayChangeIsPassedOnAsItCame)
{
    WatchDisplayChanges();
    EXPECT_EQ(control->OnDisplayChange(16, 800 + 600 * 65536), 0);
    EXPECT_EQ(displayChanges, (std::vector<int> { 16, 800 + 600 * 65536 }));
}

// --- The piece in hand -----------------------------------------------------

class PieceInHand : public Drawing {
protected:
    void SetUp() override
    {
        PuzzlePictures p;
        p.die = GridDie(4, 3, 40, 30);
        p.front = Gradient(160, 90, 5);
        p.back = Gradient(160, 90, 9);
        UseLibrary(p);
        Start();
        ASSERT_TRUE(control->IsLoaded());
    }
    CPiece* PieceOfColour(uint16_t colour)
    {
        for (CPiece& p : Pile())
            if (p.wColor == colour)
                return &p;
        return nullptr;
    }
};

TEST_F(PieceInHand, LiftingTakesThePieceOutOfTheSceneAndDrawsItLifted)
{
    CPiece* piece = PieceOfColour(6);
    ASSERT_NE(piece, nullptr);
    control->LiftPiece(piece);
    EXPECT_TRUE(control->IsHolding());
    EXPECT_EQ(control->property("lNumberOfPieces").toInt(), 12); // 11 in the pile + 1 in hand
    EXPECT_EQ(Pile().Count(), 11);
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));
}

TEST_F(PieceInHand, MovesSaveAndRestoreOnlyTheirBox)
{
    CPiece* piece = PieceOfColour(6);
    control->LiftPiece(piece);
    const Rect before = piece->rcTable;
    site.refreshes.clear();
    // A 40 x 30 piece at angle 0 anchored at (100, 100): corners (100, 100),
    // (140, 100), (100, 130), (140, 130); the box is one pixel left and
    // above, three below, and 48 wide (44 rounded up to 8).
    piece->ptAnchor = { 100, 100 };
    piece->nAngle = 0;
    const Rect dirty = control->MoveHeldImage();
    EXPECT_EQ(piece->rcTable, (Rect { 99, 99, 147, 133 }));
    EXPECT_EQ(dirty, before.United({ 99, 99, 147, 133 }));
    EXPECT_GE(control->UnderCapacity(), 48 * 34);
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));

    // Turned by 90 degrees: B = O + (-30, 0), C = (70, 140).
    piece->nAngle = 90;
    EXPECT_EQ(control->MoveHeldImage(), (Rect { 69, 99, 147, 143 }));
    EXPECT_EQ(piece->rcTable, (Rect { 69, 99, 69 + 40, 143 }));
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));

    // The buffer only grows: the largest box so far is kept for smaller ones.
    piece->nAngle = 37;
    piece->ptAnchor = { 30, 200 };
    control->MoveHeldImage();
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));
    const int32_t capacity = control->UnderCapacity();
    EXPECT_GE(capacity, piece->rcTable.Width() * piece->rcTable.Height());
    piece->nAngle = 0;
    control->MoveHeldImage();
    EXPECT_EQ(control->UnderCapacity(), capacity);
}

TEST_F(PieceInHand, PieceMovedPartlyOffTheTableKeepsTheSceneWhole)
{
    CPiece* piece = PieceOfColour(1);
    control->LiftPiece(piece);
    for (const Point at : { Point { -20, -15 }, Point { 390, 290 }, Point { -100, 100 }, Point { 200, 150 } }) {
        piece->ptAnchor = at;
        piece->nAngle = (at.x * 7 + 360) % 360;
        control->MoveHeldImage();
        ASSERT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context())) << at.x << "," << at.y;
    }
}

TEST_F(PieceInHand, DropPutsThePieceBackBySizeAndRepaintsWhatChanged)
{
    CPiece* piece = PieceOfColour(7);
    control->LiftPiece(piece);
    // Far from every neighbour's place, so that nothing joins.
    piece->ptAnchor = { 20, 250 };
    piece->nAngle = 180;
    control->MoveHeldImage();
    site.refreshes.clear();
    control->PutDownHeld();
    EXPECT_FALSE(control->IsHolding());
    EXPECT_EQ(Pile().Count(), 12);
    EXPECT_EQ(control->UnderCapacity() > 0, true); // the buffer stays for the next piece
    EXPECT_EQ(control->property("lNumberOfPlayerSnicks").toInt(), 0);
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));
    ASSERT_EQ(site.refreshes.size(), 1u);
    EXPECT_TRUE(site.refreshes[0].has_value());
    EXPECT_EQ(site.refreshes[0]->Intersected(piece->rcTable), piece->rcTable);
}

TEST_F(PieceInHand, PilingPiecesOnEachOtherKeepsTheScene)
{
    // Lift pieces in turn and drop each onto the middle of the table, so
    // that they overlap and the pieces above must be drawn again.
    for (uint16_t colour : { 3, 9, 1, 12, 5 }) {
        CPiece* piece = PieceOfColour(colour);
        ASSERT_NE(piece, nullptr);
        control->LiftPiece(piece);
        piece->ptAnchor = { 150 + colour * 3, 120 + colour };
        piece->nAngle = colour * 29 % 360;
        control->MoveHeldImage();
        control->PutDownHeld();
        ASSERT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context())) << colour;
    }
    EXPECT_EQ(control->property("lNumberOfPieces").toInt(), 12);
}

// One piece alone on a table picture, at angle 0: along a row through it,
// the last pixels that differ from the table are the shadow (two pixels
// while it is held), the rim (one pixel while it lies) or the piece itself.
TEST_F(Drawing, ThePieceInHandCastsAShadowUnlessEdgesAreOff)
{
    PuzzlePictures p;
    p.die = GridDie(1, 1, 40, 30);
    p.front = Gradient(40, 30, 5);
    p.back = Gradient(40, 30, 6);
    UseLibrary(p);
    const auto edgeOfRow = [&](int32_t y) {
        std::vector<uint32_t> last; // the last three pixels that differ from the table, outermost first
        for (int32_t x = 170; x >= 90 && last.size() < 3; --x)
            if (!last.empty() || PixelOf(control->Scene(), x, y) != PixelOf(control->Table(), x, y))
                last.push_back(PixelOf(control->Scene(), x, y));
        return last;
    };
    for (int noGrayEdge : { 0, 1 }) {
        control->setProperty("lNoGrayEdge", noGrayEdge);
        Start();
        ASSERT_TRUE(control->IsLoaded());
        EXPECT_EQ(control->EdgeMode(true), noGrayEdge ? 0 : 2);
        EXPECT_EQ(control->EdgeMode(false), noGrayEdge ? 0 : 1);
        CPiece* piece = Pile().Top();
        control->LiftPiece(piece);
        piece->ptAnchor = { 100, 100 };
        piece->nAngle = 0;
        control->MoveHeldImage();
        EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));
        const uint32_t dark = control->EdgeDark(), light = control->EdgeLight();
        std::vector<uint32_t> held = edgeOfRow(115);
        ASSERT_EQ(held.size(), 3u);
        if (noGrayEdge) {
            EXPECT_NE(held[0], dark);
        } else {
            EXPECT_EQ(held[0], dark);
            EXPECT_EQ(held[1], dark);
            EXPECT_NE(held[2], dark);
        }
        control->PutDownHeld();
        std::vector<uint32_t> lying = edgeOfRow(115);
        ASSERT_EQ(lying.size(), 3u);
        if (noGrayEdge) {
            EXPECT_EQ(lying, held);
        } else {
            EXPECT_EQ(lying[0], light);
            EXPECT_NE(lying[1], light);
            EXPECT_EQ(lying[1], held[2]); // the piece's own last pixel
        }
    }
}

TEST_F(PieceInHand, StartUpDropsThePieceInHandFirst)
{
    control->LiftPiece(PieceOfColour(4));
    Start();
    EXPECT_FALSE(control->IsHolding());
    EXPECT_EQ(control->property("lNumberOfPieces").toInt(), 12);
    control->LiftPiece(PieceOfColour(4));
    control->setProperty("lShutDown", 1);
    EXPECT_FALSE(control->IsHolding());
    EXPECT_EQ(control->property("lNumberOfPieces").toInt(), 0);
}

} // namespace
} // namespace qm::test
