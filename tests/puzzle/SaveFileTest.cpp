// The save file: its exact bytes, a round trip into a fresh control, every
// result code of a save and of a restore, and the files the format cannot
// carry.
#include "PlayFixture.h"

#include "fixtures/TempFile.h"

#include <QDir>
#include <QObject>
#include <QTemporaryDir>

#include <cstring>
#include <fstream>
#include <set>
#include <tuple>

namespace qm::test {
namespace {

using puzzle::CQvrPuzleCtrl;

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// when the function returns.
void WriteAll(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// Reads four bytes, lowest first, by starting at the highest and shifting. at() throws beyond the
// end, so a save that is too short fails the test instead of giving a random number.
int32_t I32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(s.at(at + size_t(i)));
    return int32_t(v);
}

// The reverse of I32. The value goes through uint32_t so that negative lengths work too: -3
// becomes FD FF FF FF.
std::string LE32(int32_t v)
{
    std::string s;
    for (int i = 0; i < 4; ++i)
        s.push_back(char(uint32_t(v) >> (8 * i)));
    return s;
}

// The parts of a save file, found by walking its binary part.
struct SaveLayout {
    size_t binary = 0; // first byte after the header
    int32_t pixelCount = 0;
    // Each run is a pixel value and the number of pixels in a row that have it.
    std::vector<std::pair<uint16_t, int32_t>> runs;
    // The offsets of the fields are kept beside their values so that the restore cases can cut or
    // replace the file at exact places.
    size_t pieceCountAt = 0;
    int32_t pieces = 0;
    size_t userDataAt = 0; // the length field
    std::string userData;
    std::string trailer;
    size_t end = 0;
};

// The binary part is a pixel count, the runs, a piece count, the piece records, a length with the
// user's text, and an end mark. None of these has a stored offset, so each is found from the size
// of the one before. The file must be a good save; a damaged one can make the reads throw.
SaveLayout Walk(const std::string& file)
{
    SaveLayout l;
    // The header ends with the 46th double quote.
    size_t at = 0;
    // The four names have two quotes each, so the eighth quote closes the library's name and the
    // binary part begins right behind it. A quote inside a name would break this count.
    for (int quotes = 0; quotes < 8; ++quotes)
        at = file.find('"', at) + 1;
    l.binary = at;
    l.pixelCount = I32(file, at);
    at += 4;
    // No number of runs is stored. The runs end when their lengths add up to the pixel count, and
    // each takes 6 bytes: two for the value and four for the length.
    for (int64_t total = 0; total < l.pixelCount; at += 6) {
        const auto value = uint16_t(uint8_t(file.at(at)) | uint8_t(file.at(at + 1)) << 8);
        const int32_t length = I32(file, at + 2);
        l.runs.emplace_back(value, length);
        total += length;
    }
    l.pieceCountAt = at;
    l.pieces = I32(file, at);
    // A record takes 50 bytes, so seven pieces and their count take 4 + 350 = 354 bytes.
    at += 4 + 50 * size_t(l.pieces);
    l.userDataAt = at;
    const int32_t length = I32(file, at);
    l.userData = file.substr(at + 4, size_t(length));
    at += 4 + size_t(length);
    // The end mark is "The End" between two line breaks of two bytes each, 11 bytes in all.
    l.trailer = file.substr(at, 11);
    l.end = at + 11;
    return l;
}

using Record = std::tuple<int, int, int, int, int, int, int, int, int>;

// A restore may put the records in another order, so two piles are compared as multisets. The
// place of a piece is compared by anchor and angle; rcTable is not part of the record here.
std::multiset<Record> Records(const CDieCut& pile)
{
    std::multiset<Record> all;
    for (const CPiece& p : pile)
        all.emplace(p.rcDie.left, p.rcDie.top, p.rcDie.right, p.rcDie.bottom, p.ptAnchor.x, p.ptAnchor.y, p.nAngle,
                    p.wColor, p.bFaceUp);
    return all;
}

// These properties must be the same in the saving and the restoring control. The result codes and
// the handles are not among them, as they belong to the one control.
const char* const kSettings[] = {
    "sFrontBmpName",
    "lFrontColor",
    "lFrontPictureIndex",
    "lFrontAlbumIndex",
    "sBackBmpName",
    "lBackColor",
    "lBackPictureIndex",
    "lBackAlbumIndex",
    "sTableBmpName",
    "lTableColor",
    "lTablePictureIndex",
    "lTableAlbumIndex",
    "lTableX",
    "lTableY",
    "lShowBoxTop",
    "lDieRotate",
    "lDiePictureIndex",
    "lDieAlbumIndex",
    "lOriginalNumberOfPieces",
    "lNumberOfPlayerSnicks",
    "lNumberOfComputerSnicks",
    "lNumberOfComputerAssists",
    "sMcoName",
    "sUserData",
};

// The tests start from one known puzzle: nine cells cut, two joins made, seven pieces left. The
// expected header and counts depend on this layout.
class SaveFile : public PlayFixture {
protected:
    // The 3 x 3 grid of 40 x 30 cells of the default pictures, laid out
    // without overlaps, two pairs joined, some turned and face down.
    void SetUp() override
    {
        UseLibrary({});
        control->setProperty("lShowBoxTop", 3);
        Start();
        Paint();
        const Rect cell { 0, 0, 40, 30 };
        const int angles[] = { 0, 90, 180, 270, 10, 100, 190, 280, 350 };
        // For i = 4 the cell is the middle one, from (40, 30) to (80, 60). It is placed at (190,
        // 155), turned by 10 degrees and face down, because the middle column has i % 3 == 1.
        for (int i = 0; i < 9; ++i) {
            const Rect c = cell.Offset(40 * (i % 3), 30 * (i / 3));
            Place(PieceWith(c), { 60 + 130 * (i % 3), 50 + 105 * (i / 3) }, angles[i], i % 3 != 1);
        }
        // Join the first cell's right neighbour to it, and the one below.
        for (const Rect c : { cell.Offset(40, 0), cell.Offset(0, 30) }) {
            // The group is looked up again in each pass, since the pass before has already joined
            // a piece to it.
            const CPiece* group = PieceWith(cell);
            CPiece* piece = PieceWith(c);
            control->LiftPiece(piece);
            piece->nAngle = 0;
            piece->bFaceUp = 1;
            // The first cell lies at angle 0 and face up, so the neighbour's right place is simply
            // the group's anchor plus the cell's offset in the die: 40 to the right, or 30 down.
            // Angle and side are set first because the neighbours were placed turned and one of
            // them face down. With everything matching, putting the piece down joins it.
            piece->ptAnchor = { group->ptAnchor.x + c.left, group->ptAnchor.y + c.top };
            control->MoveHeldImage();
            control->PutDownHeld();
        }
        // Nine pieces less two joins; a join that failed would upset every expected value that
        // follows.
        ASSERT_EQ(Pieces(), 7);
        control->setProperty("sUserData", "abc");
        control->setProperty("lNumberOfComputerAssists", 99); // ignored: a counter
    }

    // The new control has the host's library but no puzzle. The caller declares the site before
    // the control, so that the site is destroyed later.
    std::unique_ptr<CQvrPuzleCtrl> FreshControl(FakeSite& freshSite)
    {
        auto fresh = std::make_unique<CQvrPuzleCtrl>();
        fresh->SetSite(&freshSite);
        host->GiveTo(*fresh);
        return fresh;
    }
    void Save(CQvrPuzleCtrl& c, const std::string& path)
    {
        // The write itself carries out the save. setProperty does not tell how it went; the tests
        // read lSaveRc for that, and lRestoreRc after a restore.
        c.setProperty("sSaveFileName", QString::fromStdString(path));
    }
    void Restore(CQvrPuzleCtrl& c, const std::string& path)
    {
        c.setProperty("sRestoreFileName", QString::fromStdString(path));
    }
    TempFile file;
};

TEST_F(SaveFile, HeaderIsTheTextOfTheSettings)
{
    Save(*control, file.Path());
    ASSERT_EQ(Prop("lSaveRc"), 0);
    const std::string bytes = ReadAll(file.Path());
    // Each side is written as name, colour, picture index and album index: front 2, back 3, table
    // 1, all in album 0. Table size and box top follow as 1024, 768 and 3. The 9 is the number of
    // pieces cut, next comes the player's 2 joins, and the last 0 shows that the 99 written in
    // SetUp was dropped.
    const std::string header = std::string("This is a puzzle save file.\n\r\x1a,")
        + "\" \",0,2,0,\" \",0,3,0,\" \",0,1,0,1024,768,3,0,0,0,9," + std::to_string(Prop("lNumberOfPlayerSnicks"))
        + ",0,0,\" \"";
    EXPECT_EQ(bytes.substr(0, header.size()), header);
    EXPECT_EQ(Prop("lNumberOfPlayerSnicks"), 2);

    const SaveLayout l = Walk(bytes);
    EXPECT_EQ(l.binary, header.size());
    // A row of 120 pixels is 240 bytes, a multiple of four, so no padding elements are added to
    // the 10800.
    EXPECT_EQ(l.pixelCount, 120 * 90);
    EXPECT_EQ(l.pieces, 7);
    EXPECT_EQ(l.userData, "abc");
    EXPECT_EQ(I32(bytes, l.userDataAt), 3);
    EXPECT_EQ(l.trailer, "\n\rThe End\n\r");
    // Nothing may follow the end mark.
    EXPECT_EQ(l.end, bytes.size());
    // The die as it is now: the two joins share one colour in it.
    std::set<uint16_t> colours;
    for (const auto& [value, length] : l.runs)
        colours.insert(value);
    EXPECT_EQ(colours.size(), 7u); // six pieces and a group of three
    EXPECT_EQ(control->property("sSaveFileName").toString(), "you can't read this property");
    EXPECT_EQ(control->property("sRestoreFileName").toString(), "you can't read this property");
}

TEST_F(SaveFile, RestoreIntoAFreshControlGivesTheSameState)
{
    Save(*control, file.Path());
    FakeSite freshSite;
    auto fresh = FreshControl(freshSite);
    std::vector<double> progress;
    QObject::connect(fresh.get(), &CQvrPuzleCtrl::CutAnotherPiece, [&](double v) { progress.push_back(v); });
    Restore(*fresh, file.Path());
    EXPECT_EQ(fresh->property("lRestoreRc").toInt(), 0);
    for (const char* name : kSettings)
        EXPECT_EQ(fresh->property(name), control->property(name)) << name;
    ASSERT_NE(fresh->DieCut(), nullptr);
    EXPECT_EQ(Records(*fresh->DieCut()), Records(Pile()));
    EXPECT_EQ(PixelBytes(fresh->Die()), PixelBytes(control->Die()));
    EXPECT_EQ(PixelBytes(fresh->Scene()), PixelBytes(control->Scene()));
    EXPECT_EQ(fresh->property("lNumberOfPieces").toInt(), 7);
    // The progress events of a restore end with 999.
    EXPECT_EQ(progress.back(), 999);
    EXPECT_TRUE(freshSite.refreshes.back() == std::nullopt); // a full repaint at the end
    // The restored puzzle plays on: its pieces are hit where they lie.
    const CPiece* top = fresh->DieCut()->Top();
    EXPECT_EQ(fresh->PieceAt(CentreOf(top->rcTable), false) != nullptr, true);
}

// The first restore may change the order of the records, so the first and second files are
// compared by size alone. From then on the order has to be stable, which is why the second and
// third must match byte for byte.
TEST_F(SaveFile, SavedRestoredAndSavedAgainGivesTheSameBytes)
{
    Save(*control, file.Path());
    FakeSite siteB, siteC;
    auto b = FreshControl(siteB);
    Restore(*b, file.Path());
    ASSERT_EQ(b->property("lRestoreRc").toInt(), 0);
    TempFile second, third;
    Save(*b, second.Path());
    auto c = FreshControl(siteC);
    Restore(*c, second.Path());
    ASSERT_EQ(c->property("lRestoreRc").toInt(), 0);
    Save(*c, third.Path());
    EXPECT_EQ(ReadAll(second.Path()), ReadAll(third.Path()));
    // The first file holds the same records, perhaps in another order.
    EXPECT_EQ(ReadAll(file.Path()).size(), ReadAll(second.Path()).size());
}

TEST_F(SaveFile, SavingWithAPieceInHandDropsItFirst)
{
    control->LiftPiece(Pile().Top());
    // A piece in hand still counts, so the number is 7 before and after the save. If the save left
    // the held piece out, the file would hold six records.
    ASSERT_EQ(Pieces(), 7);
    Save(*control, file.Path());
    EXPECT_FALSE(control->IsHolding());
    EXPECT_EQ(Walk(ReadAll(file.Path())).pieces, 7);
}

TEST_F(SaveFile, NamesAreQuotedAndEmptyOnesAreOneSpace)
{
    control->setProperty("sBackBmpName", "/some where/back.bmp");
    Save(*control, file.Path());
    const std::string bytes = ReadAll(file.Path());
    // Setting the file name turned the back's index to -2, and that is what the header carries
    // between colour 0 and album 0.
    EXPECT_NE(bytes.find(",\"/some where/back.bmp\",0,-2,0,"), std::string::npos);
    EXPECT_EQ(bytes.substr(std::strlen("This is a puzzle save file.\n\r\x1a,"), 4), "\" \",");
}

// A restore of a file changed by hand or damaged.
struct RestoreCase {
    const char* title;
    // Builds the file to restore from the bytes of a good save; the layout tells where to change
    // them.
    std::function<std::string(const std::string& good, const SaveLayout& layout)> make;
    // Of the codes expected in these tests, 0 is success, 1 a file that cannot be opened, 2 a bad
    // header, 4 damage or missing pictures after a readable header, and 99 a file without pieces.
    int rc;
    bool puzzle;   // a puzzle is on the table afterwards
    bool userData; // sUserData became "abc"
};

class Restoring : public SaveFile, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(Restoring, GivesItsResult)
{
    const RestoreCase& t = GetParam();
    Save(*control, file.Path());
    const std::string good = ReadAll(file.Path());
    TempFile changed;
    WriteAll(changed.Path(), t.make(good, Walk(good)));
    FakeSite freshSite;
    auto fresh = FreshControl(freshSite);
    // A value of its own lets the test tell apart a restore that reached the user data and one
    // that stopped earlier.
    fresh->setProperty("sUserData", "before");
    Restore(*fresh, changed.Path());
    EXPECT_EQ(fresh->property("lRestoreRc").toInt(), t.rc);
    EXPECT_EQ(fresh->IsLoaded(), t.puzzle);
    EXPECT_EQ(fresh->property("sUserData").toString(), t.userData ? "abc" : "before");
    // The mark of a running operation has to be removed on the failing paths too, or later
    // commands would be refused as busy.
    EXPECT_EQ(fresh->BusyText(), nullptr);
    EXPECT_TRUE(freshSite.messages.empty());
}

// Replaces the length field and drops the text behind it, so the end mark follows the new length
// directly.
std::string WithUserDataLength(const std::string& good, const SaveLayout& l, int32_t length)
{
    return good.substr(0, l.userDataAt) + LE32(length) + good.substr(l.userDataAt + 4 + l.userData.size());
}

// The two flags show how far a restore got. Damage in the user data's length comes after the
// pieces, so the puzzle stays without the text. Cutting the file 120 bytes into the records leaves
// two whole records and 20 bytes of a third, and a puzzle is still on the table.
INSTANTIATE_TEST_SUITE_P(
    Files, Restoring,
    ::testing::Values(
        RestoreCase { "AsSaved", [](const std::string& g, const SaveLayout&) { return g; }, 0, true, true },
        RestoreCase { "LineBreaksAndSpacesChangedByHand",
                      [](std::string g, const SaveLayout&) {
                          g.replace(g.find("file.\n\r"), 7, "file.\r\n  ");
                          // The first match is the front's three numbers. Blanks and tabs around
                          // numbers must not matter to the reader.
                          g.replace(g.find(",0,2,0,"), 7, ", 0,\t2, 0,");
                          return g;
                      },
                      0, true, true },
        RestoreCase { "UserDataLength4096",
                      [](const std::string& g, const SaveLayout& l) { return WithUserDataLength(g, l, 4096); }, 4, true,
                      false },
        RestoreCase { "NegativeUserDataLength",
                      [](const std::string& g, const SaveLayout& l) { return WithUserDataLength(g, l, -3); }, 4, true,
                      false },
        RestoreCase { "TrailerChanged",
                      [](std::string g, const SaveLayout&) {
                          // This is the "d" of "The End". The user data lies before it and has
                          // already been taken over, hence code 4 with both flags true.
                          g[g.size() - 3] = 'x';
                          return g;
                      },
                      4, true, true },
        RestoreCase { "FileEndsInTheRecords",
                      [](const std::string& g, const SaveLayout& l) { return g.substr(0, l.pieceCountAt + 4 + 120); },
                      4, true, false },
        RestoreCase { "NoPieces",
                      [](const std::string& g, const SaveLayout& l) {
                          // The count becomes 0 and the records are removed with it, so the user
                          // data is still found and read although no puzzle results.
                          return g.substr(0, l.pieceCountAt) + LE32(0) + g.substr(l.userDataAt);
                      },
                      99, false, true },
        RestoreCase { "PixelCountOffByOne",
                      [](const std::string& g, const SaveLayout& l) {
                          // A count of 10801 no longer fits the die of 120 by 90 pixels, and the
                          // restore stops before there is a puzzle.
                          return g.substr(0, l.binary) + LE32(l.pixelCount + 1) + g.substr(l.binary + 4);
                      },
                      4, false, false },
        RestoreCase { "PicturesNotInTheLibrary",
                      [](std::string g, const SaveLayout&) {
                          g.replace(g.find(",0,2,0,"), 7, ",0,2,7,"); // front album 7 of 1
                          return g;
                      },
                      4, false, false },
        RestoreCase { "HeaderCutShort", [](const std::string& g, const SaveLayout&) { return g.substr(0, 60); }, 2,
                      false, false },
        RestoreCase { "NotASaveFile", [](const std::string&, const SaveLayout&) { return std::string("BM...."); }, 2,
                      false, false },
        RestoreCase { "NameLongerThan511Bytes",
                      [](std::string g, const SaveLayout&) {
                          // The first quoted space is the front's name. With 512 bytes it is one
                          // longer than the format takes.
                          g.replace(g.find("\" \""), 3, "\"" + std::string(512, 'n') + "\"");
                          return g;
                      },
                      2, false, false }),
    [](const auto& info) { return std::string(info.param.title); });

// A fresh control with a puzzle of its own keeps it when the header fails;
// for the test above the fresh control has no puzzle unless restored, so a
// header failure is checked here on a control with a puzzle.
TEST_F(SaveFile, DamagedHeaderKeepsThePuzzleButTheNumbersReadBeforeTheDamage)
{
    TempFile damaged;
    // Three numbers can be read before "xx" stops the reader. They are kept as colour 31, index -1
    // and album 7, while the pile is left alone.
    WriteAll(damaged.Path(), std::string("This is a puzzle save file.\n\r\x1a,\"f.bmp\",31,-1,7,xx"));
    const auto records = Records(Pile());
    Restore(*control, damaged.Path());
    EXPECT_EQ(Prop("lRestoreRc"), 2);
    EXPECT_EQ(Pieces(), 7);
    EXPECT_EQ(Records(Pile()), records);
    EXPECT_EQ(Prop("lFrontColor"), 31);
    EXPECT_EQ(Prop("lFrontPictureIndex"), -1);
    EXPECT_EQ(Prop("lFrontAlbumIndex"), 7);
    EXPECT_EQ(control->property("sFrontBmpName").toString(), QString()); // names only when all fields read
}

TEST_F(SaveFile, MissingFileLeavesThePuzzle)
{
    Restore(*control, file.Path() + ".missing");
    EXPECT_EQ(Prop("lRestoreRc"), 1);
    EXPECT_EQ(Pieces(), 7);
}

TEST_F(SaveFile, TrailingSpacesOfNamesAreDroppedAndNoLibraryIsOpened)
{
    Save(*control, file.Path());
    std::string bytes = ReadAll(file.Path());
    // The search runs backwards from the binary part, so it finds the last name of the header and
    // not the equally empty front name.
    const size_t last = bytes.rfind("\" \"", Walk(bytes).binary); // sMcoName
    bytes.replace(last, 3, "\"lib.mco   \"");
    WriteAll(file.Path(), bytes);
    const int libraryToken = Prop("lMcoHandle");
    Restore(*control, file.Path());
    EXPECT_EQ(Prop("lRestoreRc"), 0);
    EXPECT_EQ(control->property("sMcoName").toString(), "lib.mco");
    // The name is taken over as text, but the library handle the host gave stays in use.
    EXPECT_EQ(Prop("lMcoHandle"), libraryToken);
}

// The library's name between the header's last two quotes.
std::string LibraryField(const std::string& bytes)
{
    // The closing quote is the byte just before the binary part. The search for the opening one
    // starts a byte earlier, or it would find the closing quote again.
    const size_t close = Walk(bytes).binary - 1;
    const size_t open = bytes.rfind('"', close - 1) + 1;
    return bytes.substr(open, close - open);
}

// The new name may have another length, because the save stores no offsets that would have to be
// adjusted. It must not contain a quote.
std::string WithLibraryField(std::string bytes, const std::string& name)
{
    const size_t close = Walk(bytes).binary - 1;
    const size_t open = bytes.rfind('"', close - 1) + 1;
    return bytes.replace(open, close - open, name);
}

// A save names a library in its own folder by the file name alone, so the
// folder can move; a save elsewhere names the same library in full. Older
// saves named it in full wherever it was.
TEST_F(SaveFile, ALibraryBesideTheSaveIsNamedByItsFileNameWhereverTheFolderMoves)
{
    // No lib.mco is written to either folder; the test is about names alone.
    QTemporaryDir home, elsewhere;
    const std::string save = home.filePath("puzzle.sav").toStdString();
    const std::string library = home.filePath("lib.mco").toStdString();
    Save(*control, file.Path());
    const std::string bytes = ReadAll(file.Path());
    for (const std::string& written : { std::string("lib.mco"), library }) {
        SCOPED_TRACE(written);
        WriteAll(save, WithLibraryField(bytes, written));
        FakeSite freshSite;
        auto fresh = FreshControl(freshSite);
        Restore(*fresh, save);
        ASSERT_EQ(fresh->property("lRestoreRc").toInt(), 0);
        EXPECT_EQ(fresh->property("sMcoName").toString().toStdString(), written); // as the file has it

        Save(*fresh, home.filePath("again.sav").toStdString());
        EXPECT_EQ(LibraryField(ReadAll(home.filePath("again.sav").toStdString())), "lib.mco");
        // Here the restored name may have been just "lib.mco". The control has to know which
        // folder it was read from, so that a save in another folder can name the library in full.
        Save(*fresh, elsewhere.filePath("moved.sav").toStdString());
        EXPECT_EQ(LibraryField(ReadAll(elsewhere.filePath("moved.sav").toStdString())), library);
    }
}

TEST_F(SaveFile, ScatterModeOverridesTheSavedSides)
{
    Save(*control, file.Path());
    // With -1 even the pieces saved face up come back face down. A new control has 0 here, and
    // then the saved sides are kept, as the round trip above shows.
    control->setProperty("lScatterRightSideUp", -1);
    Restore(*control, file.Path());
    ASSERT_EQ(Prop("lRestoreRc"), 0);
    for (const CPiece& p : Pile())
        EXPECT_EQ(p.bFaceUp, 0);
}

// ---------------------------------------------------------------------------
// Saves that do not happen, or fail.

TEST(SaveWithoutPuzzle, DoesNothing)
{
    FakeSite site;
    CQvrPuzleCtrl c;
    c.SetSite(&site);
    TempFile file;
    c.setProperty("sSaveFileName", QString::fromStdString(file.Path()));
    // This is the value of a new control, so the save did not even begin, and no file was made.
    EXPECT_EQ(c.property("lSaveRc").toInt(), -1);
    EXPECT_FALSE(std::filesystem::exists(file.Path()));
}

struct RefusedName {
    const char* title;
    const char* property;
    std::string name;
};

class NameTheFormatCannotCarry : public SaveFile, public ::testing::WithParamInterface<RefusedName> {};

TEST_P(NameTheFormatCannotCarry, IsRefusedAndTheOldFileStays)
{
    // The old content shows that the refusal comes before the file is touched.
    WriteAll(file.Path(), "the old save");
    control->setProperty(GetParam().property, QString::fromStdString(GetParam().name));
    Save(*control, file.Path());
    EXPECT_EQ(Prop("lSaveRc"), 2);
    EXPECT_EQ(ReadAll(file.Path()), "the old save");
}

// Names stand between plain quotes in the header, so a quote inside one would end it too early.
// The second name is one byte over the limit of 511.
INSTANTIATE_TEST_SUITE_P(Names, NameTheFormatCannotCarry,
                         ::testing::Values(RefusedName { "Quote", "sFrontBmpName", "a\"b.bmp" },
                                           RefusedName { "TooLong", "sTableBmpName", std::string(512, 'm') }),
                         [](const auto& info) { return std::string(info.param.title); });

TEST_F(SaveFile, NameOf511BytesIsCarried)
{
    // The slash and 510 letters make exactly 511 bytes, the longest name that is still carried.
    const std::string name = "/" + std::string(510, 'm');
    control->setProperty("sTableBmpName", QString::fromStdString(name));
    Save(*control, file.Path());
    EXPECT_EQ(Prop("lSaveRc"), 0);
    FakeSite freshSite;
    auto fresh = FreshControl(freshSite);
    Restore(*fresh, file.Path());
    EXPECT_EQ(fresh->property("sTableBmpName").toString().toStdString(), name);
}

TEST_F(SaveFile, FolderThatDoesNotExistCannotBeOpened)
{
    Save(*control, file.Path() + "-no-such-folder/puzzle.sav");
    EXPECT_EQ(Prop("lSaveRc"), 1);
}

TEST_F(SaveFile, SaveReplacesTheOldFileWhole)
{
    // If the save wrote over the old bytes without shortening the file, a tail of "x" would remain
    // and the walk would end before the file does.
    WriteAll(file.Path(), std::string(100000, 'x')); // longer than the new one
    Save(*control, file.Path());
    ASSERT_EQ(Prop("lSaveRc"), 0);
    const std::string bytes = ReadAll(file.Path());
    EXPECT_EQ(Walk(bytes).end, bytes.size());
    // Nothing is left beside it.
    const auto folder = std::filesystem::path(file.Path()).parent_path();
    const std::string stem = std::filesystem::path(file.Path()).filename().string();
    int others = 0;
    // Counts the files whose names begin with the save's own name, such as a temporary file
    // written beside it; rfind with position 0 tests for that beginning.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        others += entry.path().filename().string().rfind(stem, 0) == 0 && entry.path().string() != file.Path();
    EXPECT_EQ(others, 0);
}

TEST_F(SaveFile, SaveOrRestoreDuringAnotherOperationShowsItsBox)
{
    Save(*control, file.Path());
    site.messages.clear();
    bool tried = false;
    // The handler runs inside Start, while the control is still busy cutting. The flag limits the
    // attempt to the first event with 110, so exactly two boxes are expected, one for the save and
    // one for the restore.
    QObject::connect(control.get(), &CQvrPuzleCtrl::CutAnotherPiece, [&](double v) {
        if (v == 110 && !tried) {
            tried = true;
            Save(*control, file.Path() + ".other");
            Restore(*control, file.Path());
        }
    });
    Start();
    ASSERT_TRUE(tried);
    ASSERT_EQ(site.messages.size(), 2u);
    EXPECT_EQ(site.messages[0].text, "Busy in lStartUp");
    EXPECT_EQ(site.messages[0].caption, "Puzzle Error setting SaveFileName");
    EXPECT_EQ(site.messages[1].text, "Busy in lStartUp");
    EXPECT_EQ(site.messages[1].caption, "Puzzle Error setting RestoreFileName");
    EXPECT_FALSE(std::filesystem::exists(file.Path() + ".other"));
}

// Dies whose pixel array has padding, or is one colour.
TEST(SaveFileDie, PaddingElementsArePartOfTheRunsAndOneColourIsOneRun)
{
    struct Case {
        int32_t width;
        std::vector<Rect> pieces;
        // The pitch is counted in 16-bit elements. A row of 641 pixels takes 1282 bytes, padded to
        // 1284, which makes 642 elements; 640 pixels need no padding.
        int32_t pitch;
        // A value of 0 means that the number of runs is not checked for this die.
        size_t runs;
    };
    for (const Case& t : { Case { 641, { { 10, 2, 60, 18 } }, 642, 0 }, Case { 640, { { 0, 0, 640, 20 } }, 640, 1 } }) {
        // The fixture is used as a plain object so that each die gets a new control. TestBody is
        // pure virtual in GoogleTest and needs a body before an object can be made, and the using
        // lines open up the members needed here. SetUp is not called for such an object.
        struct One : PlayFixture {
            void TestBody() override {}
            using PlayFixture::control;
            using PlayFixture::StartWith;
        } f;
        f.StartWith(t.width, 20, t.pieces, 900, 300);
        TempFile file;
        f.control->setProperty("sSaveFileName", QString::fromStdString(file.Path()));
        ASSERT_EQ(f.control->property("lSaveRc").toInt(), 0);
        const SaveLayout l = Walk(ReadAll(file.Path()));
        // The padding is saved along with the picture: 642 * 20 = 12840 elements for the first die
        // and 640 * 20 = 12800 for the second.
        EXPECT_EQ(l.pixelCount, t.pitch * 20) << t.width;
        int64_t total = 0;
        for (const auto& [value, length] : l.runs)
            total += length;
        EXPECT_EQ(total, l.pixelCount);
        if (t.runs) {
            EXPECT_EQ(l.runs.size(), t.runs);
        }
    }
}

} // namespace
} // namespace qm::test
