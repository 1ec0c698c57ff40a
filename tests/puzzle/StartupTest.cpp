// Start-up and shutdown: the build's steps and progress, the pictures it
// makes, its silent failures, the busy guard, and the ownership of handles.
#include "PuzzleFixture.h"

#include "fixtures/BmpWriter.h"
#include "fixtures/TempFile.h"

#include "platform/HandleTable.h"
#include "render/Dib.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <new>
#include <stdexcept>

namespace qm::test {
namespace {

using puzzle::CQvrPuzleCtrl;

// An empty subclass gives these tests a suite name of their own; control, site, progress and host
// come from PuzzleFixture. GoogleTest builds a new fixture object for every test, so settings made
// in one do not reach the next.
class StartUp : public PuzzleFixture {};

TEST_F(StartUp, SceneIsTheTableWithEveryPieceDrawnFromTheBottomUp)
{
    UseLibrary({});
    Start();
    ASSERT_TRUE(control->IsLoaded());
    EXPECT_EQ(control->property("lNumberOfPieces").toInt(), 9);
    EXPECT_EQ(control->property("lOriginalNumberOfPieces").toInt(), 9);
    // The home offset centres the 120 x 90 puzzle on the 400 x 300 table: (400 - 120) / 2 = 140
    // and (300 - 90) / 2 = 105.
    EXPECT_EQ(control->HomeOffset(), (Point { 140, 105 }));
    // The expected scene is composed afresh from the control's table and pile, so this compares
    // the result of the start-up's own drawing with an independent full redraw, byte for byte.
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));
    // Not just the table: the pieces are in it.
    EXPECT_NE(PixelBytes(control->Scene()), PixelBytes(control->Table()));
    EXPECT_EQ(site.sizeRequests, (std::vector<std::pair<int32_t, int32_t>> { { 400, 300 } }));
    EXPECT_EQ(control->property("lStartUp").toInt(), 0);
    EXPECT_EQ(control->BusyText(), nullptr);
    // -1 is what a start-up without a cutter failure leaves here; a cutter that cannot be made
    // leaves 199 instead.
    EXPECT_EQ(control->property("lRestoreRc").toInt(), -1);
    EXPECT_TRUE(site.messages.empty());
}

// Compares the whole refresh log, so order and number both matter: the full table first, then one
// rectangle per piece, then the full table again. With nine pieces that makes eleven entries.
TEST_F(StartUp, PiecesAppearOneByOne)
{
    UseLibrary({});
    Start();
    const Rect all { 0, 0, 400, 300 };
    std::vector<std::optional<Rect>> expected { all };
    // The pile is walked from the bottom along pPrev until the sentinel, which ends the list and
    // is no piece itself. This is the order in which the pieces are expected to appear.
    for (CPiece* p = Pile().Bottom(); p != Pile().Sentinel(); p = p->pPrev)
        expected.push_back(p->rcTable);
    expected.push_back(all);
    EXPECT_EQ(site.refreshes, expected);
}

TEST_F(StartUp, ProgressWithoutBoxTopOn16Bits)
{
    UseLibrary({});
    control->setProperty("lShowBoxTop", 0);
    Start();
    const std::vector<double>& v = progress.values;
    const std::vector<double> head { -50, -40, -30, -20, -10 };
    const std::vector<double> tail { 110, 120, 130, 140, 200, 999 };
    // Guards the iterator arithmetic below: with 5 head and 6 tail values, a shorter list would
    // make begin() + 5 and end() - 6 cross or leave the vector.
    ASSERT_GT(v.size(), head.size() + tail.size());
    EXPECT_EQ(std::vector<double>(v.begin(), v.begin() + 5), head);
    EXPECT_EQ(std::vector<double>(v.end() - 6, v.end()), tail);
    // What is left between head and tail are the cutter's own reports. The full sequence has 5 + 9
    // + 6 = 20 values, and the cut runs up to exactly 100 before the tail goes on at 110.
    const std::vector<double> cut(v.begin() + 5, v.end() - 6);
    EXPECT_EQ(cut.size(), 9u); // one report per piece
    EXPECT_TRUE(std::is_sorted(cut.begin(), cut.end()));
    EXPECT_DOUBLE_EQ(cut.back(), 100.0);
}

// Recomputes the blend for every pixel of the front and compares it with the table. The die works
// as a mask: where its pixel is 0 the table must show through unchanged, and elsewhere the two
// pictures are mixed channel by channel.
TEST_F(StartUp, BoxTopBlendsTheFrontIntoTheTableWhereTheDieHasPieces)
{
    PuzzlePictures p;
    // 160 x 120 with a frame of 0 pixels round the pieces: rows enough for
    // two box-top reports.
    p.die = RectDie(160, 120, { { 4, 4, 80, 60 }, { 80, 4, 156, 60 }, { 4, 60, 80, 116 }, { 80, 60, 156, 116 } });
    p.front = Gradient(160, 120, 3);
    p.back = Gradient(160, 120, 4);
    UseLibrary(p);
    // The weight is out of 32 and stops at 31, so the front gets 31 parts and the table 1 part,
    // and a trace of the table stays visible even at the highest setting.
    control->setProperty("lShowBoxTop", 40); // counts as 31
    Start();
    ASSERT_TRUE(control->IsLoaded());
    const Point home = control->HomeOffset();
    // Centred again, now for a 160 x 120 puzzle: (400 - 160) / 2 = 120 and (300 - 120) / 2 = 90.
    // The loop below relies on it to find the table pixel under each front pixel.
    ASSERT_EQ(home, (Point { 120, 90 }));
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 160; ++x) {
            const uint16_t t = p.table.At(home.x + x, home.y + y);
            uint16_t want = t;
            if (p.die.At(x, y) != 0) {
                const uint16_t f = p.front.At(x, y);
                want = 0;
                // The three 5-bit channels are mixed separately, because arithmetic on the whole
                // 15-bit value would carry from one channel into the next. The division truncates:
                // a front value of 20 over a table value of 10 gives (20 * 31 + 10) / 32 = 630 /
                // 32 = 19.
                for (int shift : { 10, 5, 0 })
                    want |= uint16_t(((((f >> shift) & 31) * 31 + ((t >> shift) & 31) * 1) / 32) << shift);
            }
            ASSERT_EQ(PixelOf(control->Table(), home.x + x, home.y + y), want) << x << "," << y;
        }
    // Outside the front the table is untouched.
    EXPECT_EQ(PixelOf(control->Table(), 5, 5), p.table.At(5, 5));

    // The box-top step reports 130 when it begins and then counts up while it works through the
    // rows; the 120 rows here yield 131 and 132 before 140 follows. Without a box top, 130 is
    // followed directly by 140.
    const auto at130 = std::find(progress.values.begin(), progress.values.end(), 130.0);
    ASSERT_NE(at130, progress.values.end());
    EXPECT_EQ(std::vector<double>(at130, at130 + 4), (std::vector<double> { 130, 131, 132, 140 }));
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));
}

// With a table colour set and no box top to blend in, the control keeps no pixel buffer for the
// table. Code that reads Table() must therefore expect a null pBits, while the scene still has to
// show the colour.
TEST_F(StartUp, PlainTableWithoutBoxTopHasNoPixels)
{
    UseLibrary({});
    control->setProperty("lTableColor", 0x1234);
    control->setProperty("lShowBoxTop", 0);
    control->setProperty("lTableX", 300);
    control->setProperty("lTableY", 200);
    Start();
    ASSERT_TRUE(control->IsLoaded());
    EXPECT_EQ(control->Table().pBits, nullptr);
    EXPECT_EQ(PixelOf(control->Scene(), 0, 0), 0x1234u);
    EXPECT_EQ(PixelBytes(control->Scene()), ComposedScene(*control, Context()));
}

// The parameter is the value of lDieRotate, read as two independent bits: 1 mirrors left to right,
// 2 mirrors top to bottom, and 3 does both, which equals a half turn.
class DieMirroring : public PuzzleFixture, public ::testing::WithParamInterface<int> {};

TEST_P(DieMirroring, MirrorsTheDieBeforeCutting)
{
    PuzzlePictures p;
    p.die = Gradient(120, 90, 2); // every pixel non-zero and nearly all different
    // Setting the lowest bit rules out the value 0, which in a die marks a place without a piece.
    for (auto& v : p.die.pixels)
        v = uint16_t(v | 1);
    UseLibrary(p);
    control->setProperty("lDieRotate", GetParam());
    control->setProperty("lShowBoxTop", 0);
    // A seeded source makes the cut come out the same on every run.
    control->SetRandom(MakeSeededDieRandom(3));
    Start();
    ASSERT_NE(control->DieCut(), nullptr);
    for (int32_t y = 0; y < 90; y += 7)
        for (int32_t x = 0; x < 120; x += 11) {
            // Column x must hold what column 119 - x held in the loaded picture, and likewise 89 -
            // y for rows: with bit 1 set, x = 11 is compared with column 108. The loop steps of 7
            // and 11 sample the picture instead of testing all 10800 pixels.
            const int32_t sx = GetParam() & 1 ? 119 - x : x;
            const int32_t sy = GetParam() & 2 ? 89 - y : y;
            // Joins have not happened, so the die holds its loaded colours.
            ASSERT_EQ(PixelOf(control->Die(), x, y), p.die.At(sx, sy)) << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Bits, DieMirroring, ::testing::Values(0, 1, 2, 3));

// Every row makes the build fail; the failure is silent and leaves an empty
// table and a usable control.
struct FailureCase {
    const char* title;
    // Property names and values, applied in this order before the start-up. Whatever a row does
    // not name keeps the value the test body and fixture gave it.
    std::vector<std::pair<const char*, QVariant>> sets;
};

class SilentFailure : public PuzzleFixture, public ::testing::WithParamInterface<FailureCase> {};

// Runs one failing start-up and then a good one on the same control, so it also shows that a
// failed build leaves no busy state or half-made puzzle behind that would block the next.
TEST_P(SilentFailure, LeavesAnEmptyGreyTableAndNoMessage)
{
    PuzzlePictures p;
    p.front = Gradient(100, 90, 2); // picture 4: narrower than the die
    // One album, whose pictures are addressed by position: 0 die, 1 table, 2 front, 3 back, 4 the
    // narrow front. The cases depend on this order: picture 5 is the first index past the end, 4
    // is 100 pixels wide instead of 120, and 1 is the larger table picture.
    UseAlbums({ { p.die, p.table, Gradient(120, 90, 5), Gradient(120, 90, 9), p.front } });
    for (const auto& [name, value] : GetParam().sets)
        control->setProperty(name, value);
    Start();
    EXPECT_FALSE(control->IsLoaded());
    EXPECT_EQ(control->DieCut(), nullptr);
    EXPECT_EQ(control->property("lNumberOfPieces").toInt(), 0);
    EXPECT_TRUE(site.messages.empty());
    EXPECT_EQ(control->property("lRestoreRc").toInt(), -1);
    EXPECT_EQ(control->property("lStartUp").toInt(), 0);
    EXPECT_EQ(control->BusyText(), nullptr);
    // back() on an empty vector is undefined, hence the ASSERT before it. The closing 999 has to
    // arrive after a failed build too, so a host can rely on it as the end of the start-up.
    ASSERT_FALSE(progress.values.empty());
    EXPECT_EQ(progress.values.back(), 999.0);

    // The control is still usable: the default settings build.
    for (const char* name : { "lFrontAlbumIndex", "lBackAlbumIndex", "lTableAlbumIndex", "lDieAlbumIndex", "lDie" })
        control->setProperty(name, 0);
    // Names the pictures by their positions in the album above, undoing the rows that chose
    // another front, back or table.
    control->setProperty("lFront", 2);
    control->setProperty("lBack", 3);
    control->setProperty("lTable", 1);
    // Some rows overwrote the library or context handle, so the host has to hand its own over
    // again before the control can build.
    host->GiveTo(*control);
    Start();
    EXPECT_TRUE(control->IsLoaded());
}

// The title becomes part of the test's name, so titles must be unique and made of letters and
// digits. The huge tables are about size: at 2 bytes a pixel, 60000 x 60000 needs 7.2 thousand
// million bytes, more than 32 bits can count.
INSTANTIATE_TEST_SUITE_P(
    Cases, SilentFailure,
    ::testing::Values(
        FailureCase { "FrontAlbumEqualToAlbumCount", { { "lFrontAlbumIndex", 1 } } },
        FailureCase { "DieAlbumFarOutOfRange", { { "lDieAlbumIndex", 1000 } } },
        FailureCase { "DiePictureTooLarge", { { "lDie", 5 } } },
        FailureCase { "FrontPictureMissing", { { "lFront", 99 } } },
        FailureCase { "BackPictureMissing", { { "lBack", 5 } } },
        FailureCase { "TablePictureMissing", { { "lTable", 5 } } },
        FailureCase { "UnknownPictureKind", { { "lFront", -3 } } },
        FailureCase { "FrontOfAnotherSizeThanTheDie", { { "lFront", 4 } } },
        FailureCase { "FrontLargerThanTheDie", { { "lFront", 1 } } },
        FailureCase { "NoLibrary", { { "lMcoHandle", 0 } } },
        FailureCase { "StaleLibraryToken", { { "lMcoHandle", 0x7fff0000 } } },
        FailureCase { "NoContext", { { "lSuperHandle", 0 } } },
        FailureCase { "HugeTable", { { "lTableColor", 1 }, { "lTableX", 100000 }, { "lTableY", 100000 } } },
        FailureCase { "HugeBmpTable", { { "sTableBmpName", "x.bmp" }, { "lTableX", 60000 }, { "lTableY", 60000 } } },
        FailureCase { "NegativeTable", { { "lTableColor", 1 }, { "lTableX", -5 } } },
        FailureCase { "EmptyTable", { { "lTableColor", 1 }, { "lTableY", 0 } } }),
    [](const auto& info) { return std::string(info.param.title); });

// An embedded picture cannot be fetched as a DIB: the library refuses it.
TEST_F(StartUp, DieThatTheLibraryRefusesFailsSilently)
{
    PuzzlePictures p;
    std::vector<mco::EncodedAlbum> albums(1);
    albums[0].name = "refused";
    // The die goes in first, so it is picture 0; table, front and back follow as ordinary pictures
    // in the usual order. The die is thus the one picture here that is not encoded normally.
    albums[0].pictures.push_back(mco::EmbeddedPicture("die", 120, 90));
    for (const Picture15* pic : { &p.table, &p.front, &p.back })
        albums[0].pictures.push_back(mco::EncodePicture({ "p", pic->width, pic->height, pic->pixels }));
    const std::string path = TempPath(".mco");
    ASSERT_TRUE(mco::WriteFile(path, mco::AssembleLibrary(albums).bytes));
    {
        HostLibrary refusing(path);
        refusing.GiveTo(*control);
        Start();
        EXPECT_FALSE(control->IsLoaded());
        EXPECT_TRUE(site.messages.empty());
        // The control was given handles that belong to refusing, so it is destroyed first, while
        // they are still open. The file is removed after the block, once refusing is gone as well.
        control.reset();
    }
    std::filesystem::remove(path);
}

// Writes a 24-bit BMP of the picture; every channel is the bottom of its
// 5-bit step, so that the reader's carried rounding error stays 0 and
// reading it back gives the picture's pixels.
void WriteBmp(const Picture15& picture, const std::string& path)
{
    std::vector<std::vector<uint32_t>> rows;
    for (int32_t y = picture.height - 1; y >= 0; --y) { // file order: bottom row first
        std::vector<uint32_t> row;
        for (int32_t x = 0; x < picture.width; ++x) {
            const uint16_t c = picture.At(x, y);
            // Multiplying by 8 puts the 5-bit value into the upper bits of a byte: 31 becomes 248
            // and 8 becomes 64, and dividing by 8 gives the original back without a remainder.
            const auto widen = [&](int shift) { return uint32_t((c >> shift) & 31) * 8; };
            row.push_back(widen(10) << 16 | widen(5) << 8 | widen(0));
        }
        rows.push_back(std::move(row));
    }
    BmpFile file;
    file.width = picture.width;
    file.height = picture.height;
    file.bitCount = 24;
    file.pixelData = PackRows(24, rows);
    const std::vector<uint8_t> bytes = file.Bytes();
    QFile out(QString::fromStdString(path));
    // A failed ASSERT returns from this helper, not from the test that called it, and it compiles
    // only because the function returns void. The caller would go on without a file.
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

TEST_F(StartUp, UnreadableBmpGivesThePlainDarkGreenPicture)
{
    UseLibrary({});
    const std::string path = TempPath(".bmp");
    {
        // The inner block closes the file, which writes out its buffer, before the control tries
        // to read it.
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("BM this is not a picture");
    }
    control->setProperty("sFrontBmpName", QString::fromStdString(path));
    // The back tests the second way to fail: the front's file exists but holds no picture, while
    // the back's cannot be opened at all. Both must end in the same substitute and not stop the
    // build.
    control->setProperty("sBackBmpName", "/no/such/file.bmp");
    Start();
    ASSERT_TRUE(control->IsLoaded());
    EXPECT_TRUE(site.messages.empty());
    for (const DibRecord* side : { &control->Front(), &control->Back() }) {
        EXPECT_EQ(render::InfoOf(*side)->biWidth, 120);
        EXPECT_EQ(render::InfoOf(*side)->biHeight, 90);
        // 0x0100 has only the green channel set, to 8 of 31. The first and last pixel of the 120 x
        // 90 picture are checked, so a fill that stops short would show.
        EXPECT_EQ(PixelOf(*side, 0, 0), 0x0100u);
        EXPECT_EQ(PixelOf(*side, 119, 89), 0x0100u);
    }
    std::filesystem::remove(path);
}

struct BmpTableCase {
    int32_t fileWidth, fileHeight;
    // Half the difference between table and file size, truncated towards zero. On a 1024 x 768
    // table a 100 x 100 file starts at (924 / 2, 668 / 2) = (462, 334) and a 2000 x 1000 file at
    // (-488, -116). A width of 1025 gives -1 / 2 = 0, where rounding down would give -1.
    Point fileOrigin; // where file pixel (0, 0) lands on the table (may be off it)
};

class BmpTable : public PuzzleFixture, public ::testing::WithParamInterface<BmpTableCase> {};

TEST_P(BmpTable, IsCentredOnTheTable)
{
    UseLibrary({});
    const BmpTableCase t = GetParam();
    const Picture15 file = Gradient(t.fileWidth, t.fileHeight, 6);
    const std::string path = TempPath(".bmp");
    WriteBmp(file, path);
    control->setProperty("sTableBmpName", QString::fromStdString(path));
    control->setProperty("lShowBoxTop", 0);
    Start();
    ASSERT_TRUE(control->IsLoaded());
    // The points are the table's two extreme corners, the first and last pixel of the 100 x 100
    // file, the pixels diagonally just outside these, and one well away from it. An origin that is
    // off by one fails at one of them.
    for (const Point at : { Point { 0, 0 }, Point { 1023, 767 }, Point { 462, 334 }, Point { 561, 433 },
                            Point { 461, 333 }, Point { 562, 434 }, Point { 700, 100 } }) {
        const int32_t fx = at.x - t.fileOrigin.x, fy = at.y - t.fileOrigin.y;
        const bool onFile = fx >= 0 && fy >= 0 && fx < t.fileWidth && fy < t.fileHeight;
        // Table pixels the file does not cover hold the plain dark green 0x0100. In the 1023 x 767
        // case that is so for the point (1023, 767), one past the file's last column and row.
        EXPECT_EQ(PixelOf(control->Table(), at.x, at.y), onFile ? file.At(fx, fy) : 0x0100u) << at.x << "," << at.y;
    }
    std::filesystem::remove(path);
}

INSTANTIATE_TEST_SUITE_P(Sizes, BmpTable,
                         ::testing::Values(BmpTableCase { 100, 100, { 462, 334 } },
                                           BmpTableCase { 2000, 1000, { -488, -116 } },
                                           BmpTableCase { 1025, 769, { 0, 0 } }, BmpTableCase { 1023, 767, { 0, 0 } }));

// --- The busy guard -------------------------------------------------------

TEST_F(StartUp, SettingStartUpFromACutHandlerIsRefusedWithTheBusyBox)
{
    UseLibrary({});
    int tries = 0;
    QObject::connect(control.get(), &CQvrPuzleCtrl::CutAnotherPiece, [&](double v) {
        // The range test comes first, so tries counts cutter reports alone and the nested settings
        // are made exactly once, at the first of them. Without the counter every report would add
        // two more messages.
        if (v >= 0 && v <= 100 && tries++ == 0) {
            // While the start-up runs, the property reads back the value that started it, here the
            // 7 from Start(7); it returns to 0 at the end.
            EXPECT_EQ(control->property("lStartUp").toInt(), 7);
            control->setProperty("lStartUp", 1);
            control->setProperty("lShutDown", 1);
        }
    });
    Start(7);
    ASSERT_EQ(site.messages.size(), 2u);
    // The text names the operation that is running, the caption names the property whose setting
    // was refused. That is why both messages share a text but differ in caption.
    EXPECT_EQ(site.messages[0].text, "Busy in lStartUp");
    EXPECT_EQ(site.messages[0].caption, "Puzzle Error setting lStartUp");
    EXPECT_EQ(site.messages[1].text, "Busy in lStartUp");
    EXPECT_EQ(site.messages[1].caption, "Puzzle Error setting lShutDown");
    // A single 999 shows that the refused setting did not start a second build inside the first.
    EXPECT_EQ(std::count(progress.values.begin(), progress.values.end(), 999.0), 1);
    EXPECT_TRUE(control->IsLoaded());
    EXPECT_EQ(control->property("lNumberOfPieces").toInt(), 9);
    EXPECT_EQ(control->property("lStartUp").toInt(), 0);
}

TEST_F(StartUp, MessagesDispatchedDuringTheCutMeetTheBusyState)
{
    UseLibrary({});
    std::vector<int> seen;
    site.onDispatch = [&] {
        seen.push_back(control->property("lStartUp").toInt());
        EXPECT_STREQ(control->BusyText(), "Busy in lStartUp");
        EXPECT_EQ(control->property("lNumberOfPieces").toInt(), 0); // the pile is not there yet
    };
    Start(0);
    // The dispatch hook runs once per piece, nine times in all, and reads 1 each time although the
    // start-up was asked for with 0.
    EXPECT_EQ(seen, std::vector<int>(9, 1)); // 0 starts up like 1
    EXPECT_EQ(control->property("lStartUp").toInt(), 0);
}

TEST_F(StartUp, ExceptionOutOfAHandlerLeavesTheControlUsable)
{
    UseLibrary({});
    bool fail = true;
    QObject::connect(control.get(), &CQvrPuzleCtrl::CutAnotherPiece, [&](double v) {
        // 110 is the first report after the cutting, so the die has already been cut when the
        // exception leaves the handler. The build must then undo that work, which the DieCut()
        // check below confirms.
        if (fail && v == 110)
            throw std::runtime_error("read error");
    });
    // An exception other than bad_alloc passes through the control to whoever set the property.
    // The busy state still has to be cleared on the way out, or every later start-up would be
    // refused.
    EXPECT_THROW(control->setLStartUp(1), std::runtime_error);
    EXPECT_EQ(control->BusyText(), nullptr);
    EXPECT_EQ(control->property("lStartUp").toInt(), 0);
    EXPECT_FALSE(control->IsLoaded());
    EXPECT_EQ(control->DieCut(), nullptr);
    EXPECT_TRUE(site.messages.empty());

    fail = false;
    Start();
    EXPECT_TRUE(control->IsLoaded());
    EXPECT_TRUE(site.messages.empty());
}

TEST_F(StartUp, MemoryRunningOutShowsOutOfMemoryLoadingPuzzle)
{
    UseLibrary({});
    QObject::connect(control.get(), &CQvrPuzleCtrl::CutAnotherPiece, [](double v) {
        // Thrown after the cutting, at 120, a bad_alloc is caught by the control and turned into a
        // message box, unlike the runtime_error above, which reaches the caller. The progress
        // still closes with 999.
        if (v == 120)
            throw std::bad_alloc();
    });
    Start();
    ASSERT_EQ(site.messages.size(), 1u);
    EXPECT_EQ(site.messages[0].text, "Out of memory loading puzzle");
    EXPECT_EQ(site.messages[0].caption, "Puzzle");
    EXPECT_FALSE(control->IsLoaded());
    EXPECT_EQ(control->BusyText(), nullptr);
    EXPECT_EQ(progress.values.back(), 999.0);
}

TEST_F(StartUp, CutterThatCannotBeMadeGivesRestoreResult199)
{
    UseLibrary({});
    QObject::connect(control.get(), &CQvrPuzleCtrl::CutAnotherPiece, [](double v) {
        // The same exception thrown between 0 and 100 comes out of the cutter's own reports and
        // takes another path: it sets lRestoreRc to 199 and shows no message, where a bad_alloc at
        // 120 shows the box.
        if (v > 0 && v < 100)
            throw std::bad_alloc();
    });
    Start();
    EXPECT_EQ(control->property("lRestoreRc").toInt(), 199);
    EXPECT_FALSE(control->IsLoaded());
    EXPECT_TRUE(site.messages.empty());
    EXPECT_EQ(control->BusyText(), nullptr);
}

TEST_F(StartUp, IdleCallBackLeftDuringAStartUpFiresOnceAfterIt)
{
    UseLibrary({});
    std::vector<QString> fired;
    QObject::connect(control.get(), &CQvrPuzleCtrl::PuzzleIdle, [&](const QString& s) {
        fired.push_back(s);
        // The callback may run only when the guard is already released, so that a host can use the
        // control from within it.
        EXPECT_EQ(control->BusyText(), nullptr);
    });
    QObject::connect(control.get(), &CQvrPuzleCtrl::CutAnotherPiece, [&](double v) {
        // -10 is the last report before the cutting starts, so the callback is requested in the
        // middle of a running start-up. It has to wait through the cut and even past the closing
        // 999, where the handler checks that nothing has fired yet.
        if (v == -10)
            control->setProperty("sCallBackWhenIdle", "next");
        if (v == 999) {
            EXPECT_TRUE(fired.empty());
        }
    });
    Start();
    EXPECT_EQ(fired, std::vector<QString> { "next" });
    // The stored string is cleared once it has been delivered, which is what keeps it from firing
    // again.
    EXPECT_EQ(control->property("sCallBackWhenIdle").toString(), "");
}

TEST_F(StartUp, ShutDownReleasesThePuzzleButNotTheHostsLibrary)
{
    UseLibrary({});
    Start();
    // Setting the property triggers the shutdown whatever the value: 0 works too, although the
    // property reads 0 before and after.
    control->setProperty("lShutDown", 0);
    EXPECT_FALSE(control->IsLoaded());
    EXPECT_EQ(control->property("lNumberOfPieces").toInt(), 0);
    EXPECT_EQ(control->property("lShutDown").toInt(), 0);
    EXPECT_EQ(control->BusyText(), nullptr);
    // The host's context and library stay open and are still the control's.
    EXPECT_EQ(RenderAlbumGetNumAlbums(host->Context(), host->Library()), 1);
    EXPECT_EQ(control->property("lMcoHandle").toInt(), host->LibraryToken());
    control.reset();
    EXPECT_EQ(RenderAlbumGetNumAlbums(host->Context(), host->Library()), 1);
}

// --- A library of the control's own (sMcoName) -----------------------------

class OwnLibrary : public PuzzleFixture {
protected:
    void SetUp() override
    {
        // One album with die, table, front and back in positions 0 to 3. It is given to the
        // control by file name and not through UseLibrary, so the control has to open it and make
        // a context itself.
        library = std::make_unique<TempLibrary>(std::vector<std::vector<Picture15>> {
            { PuzzlePictures().die, PuzzlePictures().table, PuzzlePictures().front, PuzzlePictures().back } });
    }
};

TEST_F(OwnLibrary, McoNameOpensALibraryAndBuildsAtOnce)
{
    control->setProperty("sMcoName", QString::fromStdString(library->Path()));
    EXPECT_TRUE(control->IsLoaded());
    EXPECT_EQ(control->property("lNumberOfPieces").toInt(), 9);
    EXPECT_EQ(std::count(progress.values.begin(), progress.values.end(), 999.0), 1);
    EXPECT_EQ(site.modified, 1);
    // The tokens are noted now because the later checks need them after the control has set its
    // library handle to 0 and, in the end, no longer exists.
    const int contextToken = control->property("lSuperHandle").toInt();
    const int libraryToken = control->property("lMcoHandle").toInt();
    const int paletteToken = control->property("lPaletteHandle").toInt();
    EXPECT_NE(handles::Lookup(handles::HandleKind::RenderContext, contextToken), nullptr);
    EXPECT_NE(handles::Lookup(handles::HandleKind::Library, libraryToken), nullptr);
    EXPECT_NE(handles::Lookup(handles::HandleKind::Palette, paletteToken), nullptr);
    EXPECT_EQ(control->property("sMcoName").toString().toStdString(), library->Path());

    // A start-up releases the puzzle, which closes the control's own
    // library, so the build that follows finds none.
    Start();
    EXPECT_FALSE(control->IsLoaded());
    EXPECT_EQ(control->property("lMcoHandle").toInt(), 0);
    EXPECT_EQ(handles::Lookup(handles::HandleKind::Library, libraryToken), nullptr);

    // Destruction ends the context it made; its tokens die with it.
    control.reset();
    EXPECT_EQ(handles::Lookup(handles::HandleKind::RenderContext, contextToken), nullptr);
    EXPECT_EQ(handles::Lookup(handles::HandleKind::Palette, paletteToken), nullptr);
}

TEST_F(OwnLibrary, MissingFileReleasesThePuzzleWithoutMessageOrBuild)
{
    control->setProperty("sMcoName", QString::fromStdString(library->Path()));
    ASSERT_TRUE(control->IsLoaded());
    // Drops the reports of the first, successful build, so that an empty list afterwards proves
    // the second name started none.
    progress.values.clear();
    control->setProperty("sMcoName", "/no/such/library.mco");
    EXPECT_FALSE(control->IsLoaded());
    EXPECT_TRUE(progress.values.empty());
    EXPECT_TRUE(site.messages.empty());
    // A name that cannot be opened still counts as a change of the control, so this is 2: once for
    // the good name and once for the bad one.
    EXPECT_EQ(site.modified, 2);
    EXPECT_EQ(control->property("lMcoHandle").toInt(), 0);
}

// A host handler that sets sMcoName in the middle of a build would release
// the die under the cutter; the control then only stores the name.
TEST_F(OwnLibrary, McoNameFromACutHandlerOnlyStoresTheName)
{
    bool setInside = false;
    QObject::connect(control.get(), &CQvrPuzleCtrl::CutAnotherPiece, [&](double v) {
        if (v >= 0 && v <= 100 && !setInside) {
            // Set before the nested call, so the handler stores the name once even if the call
            // should lead to further reports.
            setInside = true;
            control->setProperty("sMcoName", "/elsewhere.mco");
        }
    });
    control->setProperty("sMcoName", QString::fromStdString(library->Path()));
    EXPECT_TRUE(setInside);
    EXPECT_TRUE(control->IsLoaded());
    // The inner name survives, so the outer call must not write its own name back once its build
    // is done. Both settings count as changes, which gives the 2 below.
    EXPECT_EQ(control->property("sMcoName").toString(), "/elsewhere.mco");
    EXPECT_EQ(control->property("lNumberOfPieces").toInt(), 9);
    EXPECT_EQ(site.modified, 2);
}

TEST_F(OwnLibrary, HostPaletteWinsOverTheDefaultPalette)
{
    control->setProperty("sMcoName", QString::fromStdString(library->Path()));
    const int own = control->property("lPaletteHandle").toInt();
    EXPECT_NE(own, 0);
    // The host's value is returned as it was given. The control keeps its own palette meanwhile,
    // and setting 0 withdraws the host's value and brings the same token back.
    control->setProperty("lPaletteHandle", 1234);
    EXPECT_EQ(control->property("lPaletteHandle").toInt(), 1234);
    control->setProperty("lPaletteHandle", 0);
    EXPECT_EQ(control->property("lPaletteHandle").toInt(), own);
}

// The counterpart to the test above: the default palette comes with a context the control makes
// for itself. With a context from the host there is none to fall back on, and 0 stays 0.
TEST_F(StartUp, HostGivenContextHasNoDefaultPalette)
{
    UseLibrary({});
    control->setProperty("lPaletteHandle", 0);
    EXPECT_EQ(control->property("lPaletteHandle").toInt(), 0);
}

} // namespace
} // namespace qm::test
