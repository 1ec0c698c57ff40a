// The die section of a save file: its layout, the round trip through the
// writer and the restoring constructor, and damaged sections.
#include "RecordingHost.h"
#include "diecut/DieCut.h"
#include "diecut/DieImage.h"
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace qm {
namespace {

using test::RecordingHost;

// A die section spelled out field by field, and its bytes.
struct Record {
    // The fields stand in the order in which Bytes() writes them: eleven 32-bit values, a 16-bit
    // colour and a 32-bit side, 50 bytes in all.
    Rect die;
    Rect table;
    Point anchor;
    int32_t angle = 0;
    uint16_t colour = 0;
    int32_t faceUp = 1;
};

// The counts are stored apart from the vectors and never reconciled with them, so a test can make
// a section claim more or fewer pixels or pieces than it holds.
struct Section {
    int32_t pixelCount = 0;
    std::vector<std::pair<uint16_t, int32_t>> runs;
    int32_t pieceCount = 0;
    std::vector<Record> records;

    // Writes the section with the low byte first: the pixel count, 6 bytes for each run, the piece
    // count, then 50 bytes for each record. The fields go out one by one, so padding inside the
    // structs can't reach the bytes.
    std::string Bytes() const
    {
        std::string s;
        auto i32 = [&s](int32_t v) {
            // The cast to unsigned makes the shift bring in zeros for negative values as well. For
            // -2 the bytes are FE FF FF FF.
            for (int i = 0; i < 4; ++i)
                s.push_back(char(uint32_t(v) >> (8 * i)));
        };
        auto u16 = [&s](uint16_t v) {
            s.push_back(char(v));
            s.push_back(char(v >> 8));
        };
        i32(pixelCount);
        for (auto [value, length] : runs) {
            u16(value);
            i32(length);
        }
        i32(pieceCount);
        for (const Record& r : records) {
            for (int32_t v : { r.die.left, r.die.top, r.die.right, r.die.bottom, r.table.left, r.table.top,
                               r.table.right, r.table.bottom, r.anchor.x, r.anchor.y, r.angle })
                i32(v);
            u16(r.colour);
            i32(r.faceUp);
        }
        return s;
    }
};

// Fills the die before a restore. No run in these tests uses this value, so a die still full of it
// shows that no run was written.
constexpr uint16_t kUntouched = 0x1234;

// A 4 x 3 die (pitch 4, 12 elements) in two colours and three valid records,
// smallest first so that the pile keeps their order.
Section ValidSection()
{
    // The runs add up to 8 + 4 = 12, the pixel count. The die areas are 1, 4 and 12. The second
    // record holds the extreme values that are still accepted: -2000 and 2999 for table
    // coordinates and 360 for the angle. The damage cases below go one step beyond them.
    Section s;
    s.pixelCount = 12;
    s.runs = { { 7, 8 }, { 8, 4 } };
    s.pieceCount = 3;
    s.records = {
        { { 0, 0, 1, 1 }, { 10, 20, 12, 22 }, { 10, 20 }, 0, 8, 1 },
        { { 0, 1, 2, 3 }, { -2000, -2000, 2999, 2999 }, { -2000, 2999 }, 360, 7, 0 },
        { { 0, 0, 4, 3 }, { 0, 0, 5, 5 }, { 100, 100 }, 90, kFrameColour, 1 },
    };
    return s;
}

// Restores a section into a die filled with kUntouched and keeps everything the cut was given
// alive beside it. The default size matches ValidSection(); other sections must pass their own
// width and height.
struct Restored {
    Restored(const std::string& bytes, FaceUpMode mode = 0, int32_t width = 4, int32_t height = 3)
        : die(width, height, kUntouched), in(bytes), cut(die.Dib(), 0, 0, &host, in, mode)
    {
    }
    // The order of these members matters: cut comes last because its constructor reads from in and
    // is given die and host, which must exist by then. They are also destroyed after it.
    DieImage die;
    std::istringstream in;
    RecordingHost host;
    CDieCut cut;
};

bool DieIs(const DieImage& die, uint16_t value)
{
    return std::all_of(die.Elements().begin(), die.Elements().end(), [value](uint16_t v) { return v == value; });
}

TEST(DieSection, ValidSectionRebuildsDieAndPile)
{
    Restored r(ValidSection().Bytes());
    // Memory order is bottom row first: the first 8 elements are rows 2 and 1.
    EXPECT_EQ(r.die.At(0, 2), 7);
    // Elements 0 to 3 are row 2, 4 to 7 row 1 and 8 to 11 row 0. So (3, 1) is the last element of
    // the first run and (0, 0) the first of the second.
    EXPECT_EQ(r.die.At(3, 1), 7);
    EXPECT_EQ(r.die.At(0, 0), 8);
    ASSERT_EQ(r.cut.Count(), 3);
    // The second piece is checked because its record carries the limit values.
    const CPiece& second = *r.cut.Top()->pNext;
    EXPECT_EQ(second.rcDie, (Rect { 0, 1, 2, 3 }));
    EXPECT_EQ(second.rcTable, (Rect { -2000, -2000, 2999, 2999 }));
    EXPECT_EQ(second.ptAnchor, (Point { -2000, 2999 }));
    EXPECT_EQ(second.nAngle, 360);
    EXPECT_EQ(second.wColor, 7);
    EXPECT_EQ(second.bFaceUp, 0);
    // The section has no field for bFetched; a restored piece starts with 0.
    EXPECT_EQ(second.bFetched, 0);
    EXPECT_TRUE(r.host.messages.empty());
}

TEST(DieSection, WriterWritesTheLayoutTheReaderReads)
{
    const std::string bytes = ValidSection().Bytes();
    Restored r(bytes);
    std::ostringstream out;
    EXPECT_TRUE(r.cut.WriteDieSection(out));
    // The bytes can match because ValidSection() is already in the writer's form: neighbouring
    // runs differ in value, and the records stand in pile order.
    EXPECT_EQ(out.str(), bytes);
}

TEST(DieSection, WriterCountsPaddingAndWritesMaximalRuns)
{
    // 641 pixels wide: a pitch of 642 elements, the padding part of the runs.
    DieImage die(641, 3, 5);
    // An empty stream ends before the pixel count, so the constructor leaves the die alone and the
    // pile empty.
    std::istringstream none;
    CDieCut holder(die.Dib(), 0, 0, nullptr, none, 0); // a pile of nothing, the die as it is
    std::ostringstream out;
    holder.WriteDieSection(out);
    const std::string s = out.str();
    // The pixel count, one run of value and length, and the piece count. No records follow.
    ASSERT_EQ(s.size(), 4u + 6u + 4u);
    // Each char goes through uint8_t first, since a negative char would otherwise spread its sign
    // over the higher bytes.
    auto i32At = [&s](size_t at) {
        return int32_t(uint8_t(s[at]) | uint8_t(s[at + 1]) << 8 | uint8_t(s[at + 2]) << 16
                       | uint32_t(uint8_t(s[at + 3])) << 24);
    };
    EXPECT_EQ(i32At(0), 642 * 3);
    EXPECT_EQ(uint8_t(s[4]) | uint8_t(s[5]) << 8, 5);
    EXPECT_EQ(i32At(6), 642 * 3); // one colour: a single run, padding included
    EXPECT_EQ(i32At(10), 0);
}

TEST(DieSection, RoundTripOfACutPuzzleGivesTheSameDieAndPile)
{
    DieImage die(123, 77); // odd width: padding elements in every row
    // Six columns of 21 and five rows of 16 make 126 x 80, just enough to cover the 123 x 77 die.
    for (int32_t i = 0; i < 30; ++i)
        die.FillRect({ (i % 6) * 21, (i / 6) * 16, (i % 6) * 21 + 21, (i / 6) * 16 + 16 }, uint16_t(100 + i));
    die.FillRect({ 0, 0, 123, 3 }, kFrameColour);
    RecordingHost host;
    CDieCut cut(die.Dib(), 0, 0, &host, 0, 800, 600, 300, 250, MakeSeededDieRandom(4));
    // Gives one piece a table rectangle with four different values, one of them negative, so that
    // a swapped or lost field would show.
    cut.Top()->rcTable = { -5, 6, 70, 80 };
    std::ostringstream out;
    ASSERT_TRUE(cut.WriteDieSection(out));

    Restored r(out.str(), 0, 123, 77);
    EXPECT_EQ(r.die.Elements(), die.Elements());
    ASSERT_EQ(r.cut.Count(), cut.Count());
    // Only a is tested against its end. The equal counts asserted above keep b from running past
    // its own.
    for (auto a = cut.begin(), b = r.cut.begin(); a != cut.end(); ++a, ++b) {
        EXPECT_EQ(a->rcDie, b->rcDie);
        EXPECT_EQ(a->rcTable, b->rcTable);
        EXPECT_EQ(a->ptAnchor, b->ptAnchor);
        EXPECT_EQ(a->nAngle, b->nAngle);
        EXPECT_EQ(a->wColor, b->wColor);
        EXPECT_EQ(a->bFaceUp, b->bFaceUp);
    }
    // Saving the restored pile must give the same bytes, which also covers the order of the
    // records and the way the runs are split.
    std::ostringstream again;
    r.cut.WriteDieSection(again);
    EXPECT_EQ(again.str(), out.str());
}

TEST(DieSection, ProgressIsReportedEveryFiftiethOfTheDie)
{
    Section s;
    s.pixelCount = 100 * 100;
    for (int i = 0; i < 100; ++i)
        s.runs.push_back({ uint16_t(i + 1), 100 });
    s.pieceCount = 1;
    s.records = { { { 0, 0, 100, 100 }, {}, {}, 0, 1, 1 } };
    Restored r(s.Bytes(), 0, 100, 100);
    // A fiftieth of 10000 pixels is 200, and a report comes once more than that has been read
    // since the last one. With runs of 100 that is at every third run, 33 times in 100 runs. The
    // last run brings no report of its own.
    ASSERT_EQ(r.host.progressEvents.size(), 33u); // after 300, 600, ... 9900 pixels
    EXPECT_DOUBLE_EQ(r.host.progressEvents.front(), 3.0);
    EXPECT_DOUBLE_EQ(r.host.progressEvents.back(), 99.0);
    EXPECT_EQ(r.cut.Count(), 1);
}

TEST(DieSection, FaceUpModeOverridesTheSavedSidesButNotTheFrames)
{
    Section s = ValidSection();
    s.records[2].faceUp = 0; // a frame saved face down is restored face up
    s.records[0].faceUp = 7; // any non-zero side is face up
    // Each mode restores the same bytes afresh, so no result depends on the one before.
    auto sides = [&](FaceUpMode mode) {
        Restored r(s.Bytes(), mode);
        std::vector<int32_t> v;
        for (const CPiece& p : r.cut)
            v.push_back(p.bFaceUp);
        return v;
    };
    // Mode 0 keeps the saved sides, with 7 turned into 1. Mode 1 turns the second piece up, and
    // mode -1 turns the first one down, while the frame stays up in all three.
    EXPECT_EQ(sides(0), (std::vector<int32_t> { 1, 0, 1 }));
    EXPECT_EQ(sides(1), (std::vector<int32_t> { 1, 1, 1 }));
    EXPECT_EQ(sides(-1), (std::vector<int32_t> { 0, 0, 1 }));
}

TEST(DieSection, RestoredPileIsOrderedBySizeWhateverTheFileOrder)
{
    Section s = ValidSection();
    // The file now gives areas 12, 4 and 1, but the pile still has the smallest on top.
    std::reverse(s.records.begin(), s.records.end());
    Restored r(s.Bytes());
    std::vector<uint16_t> colours;
    for (const CPiece& p : r.cut)
        colours.push_back(p.wColor);
    EXPECT_EQ(colours, (std::vector<uint16_t> { 8, 7, kFrameColour }));
}

TEST(DieSection, DieThatIsNotA16BitDibRestoresNothing)
{
    // The section itself is valid, so the empty pile comes from the missing die alone.
    std::istringstream in(ValidSection().Bytes());
    CDieCut cut(nullptr, 0, 0, nullptr, in, 0);
    EXPECT_TRUE(cut.IsEmpty());
}

// --- Damaged sections -----------------------------------------------------

struct DamageCase {
    const char* name;
    std::function<void(Section&)> damage;
    // Three for an intact section, two when one record is dropped, and zero when the runs or the
    // piece count are refused.
    int32_t pieces;   // left in the pile
    bool dieReplaced; // whether the runs reached the die's pixels
};

class DieSectionDamage : public ::testing::TestWithParam<DamageCase> {};

// Damages a fresh copy of the valid section, then checks how many pieces are left and whether the
// runs were written to the die. These are separate questions: a bad piece count empties the pile
// after the die has already been replaced.
TEST_P(DieSectionDamage, YieldsAnEmptyOrPartialPile)
{
    const DamageCase& dc = GetParam();
    Section s = ValidSection();
    dc.damage(s);
    Restored r(s.Bytes());
    EXPECT_EQ(r.cut.Count(), dc.pieces);
    if (dc.dieReplaced)
        EXPECT_EQ(r.die.At(0, 2), 7); // the first element in memory
    else
        EXPECT_TRUE(DieIs(r.die, kUntouched));
}

// dieReplaced defaults to true because most cases damage what follows the runs. Cases whose pixel
// count or first run is refused must pass false.
template <typename F> DamageCase Case(const char* name, F f, int32_t pieces, bool dieReplaced = true)
{
    return { name, f, pieces, dieReplaced };
}

// Most record cases spoil one field of the middle record and expect 2: the bad record is dropped,
// and reading goes on with the one after it. With 5 pieces counted, the stream ends after the
// third and those three are kept.
INSTANTIATE_TEST_SUITE_P(
    Cases, DieSectionDamage,
    ::testing::Values(Case(
                          "nothing wrong", [](Section&) {}, 3),
                      Case(
                          "pixel count one short", [](Section& s) { s.pixelCount = 11; }, 0, false),
                      Case(
                          "pixel count one over", [](Section& s) { s.pixelCount = 13; }, 0, false),
                      Case(
                          "pixel count negative", [](Section& s) { s.pixelCount = -12; }, 0, false),
                      Case(
                          "run of length 0",
                          [](Section& s) {
                              // The remaining runs still add up to 12, so the empty run alone is
                              // the reason to stop. It comes first, so no pixel has been written
                              // by then.
                              s.runs = { { 9, 0 }, { 7, 8 }, { 8, 4 } };
                          },
                          0, false),
                      Case(
                          "run of negative length",
                          [](Section& s) {
                              // The lengths add up to -4 + 16 = 12, so a check of the total alone
                              // would accept them.
                              s.runs = { { 9, -4 }, { 7, 16 } };
                          },
                          0, false),
                      Case(
                          "runs past the pixel count",
                          [](Section& s) {
                              // The total is 13 for 12 pixels. The first run fits and is written,
                              // so the die is changed although the pile stays empty.
                              s.runs = { { 7, 8 }, { 8, 5 } };
                          },
                          0),
                      Case(
                          "piece count 0", [](Section& s) { s.pieceCount = 0; }, 0),
                      Case(
                          "piece count 2000", [](Section& s) { s.pieceCount = 2000; }, 0),
                      Case(
                          "piece count negative", [](Section& s) { s.pieceCount = -3; }, 0),
                      Case(
                          "more pieces counted than stored", [](Section& s) { s.pieceCount = 5; }, 3),
                      Case(
                          "fewer pieces counted than stored", [](Section& s) { s.pieceCount = 2; }, 2),
                      Case(
                          "angle 361", [](Section& s) { s.records[1].angle = 361; }, 2),
                      Case(
                          "angle -1", [](Section& s) { s.records[1].angle = -1; }, 2),
                      Case(
                          "colour above white", [](Section& s) { s.records[1].colour = 0x8000; }, 2),
                      Case(
                          "die left negative", [](Section& s) { s.records[1].die.left = -1; }, 2),
                      Case(
                          "die left past right",
                          [](Section& s) {
                              // Both 3 and 2 lie within the 4 pixel width, so only their order is
                              // wrong.
                              s.records[1].die = { 3, 0, 2, 1 };
                          },
                          2),
                      Case(
                          "die right at 3000", [](Section& s) { s.records[1].die.right = 3000; }, 2),
                      Case(
                          "die right past the die", [](Section& s) { s.records[1].die.right = 5; }, 2),
                      Case(
                          "die bottom past the die", [](Section& s) { s.records[1].die.bottom = 4; }, 2),
                      Case(
                          "die top past bottom",
                          [](Section& s) {
                              // Here too both edges lie inside the die, and only top 2 over bottom
                              // 1 is wrong.
                              s.records[1].die = { 0, 2, 1, 1 };
                          },
                          2),
                      Case(
                          "table left below -2000", [](Section& s) { s.records[1].table.left = -2001; }, 2),
                      Case(
                          "table right at 3000", [](Section& s) { s.records[1].table.right = 3000; }, 2),
                      Case(
                          "table left past right",
                          [](Section& s) {
                              s.records[1].table = { 5, 0, 4, 1 };
                          },
                          2),
                      Case(
                          "table top below -2000", [](Section& s) { s.records[1].table.top = -2001; }, 2),
                      Case(
                          "table bottom at 3000", [](Section& s) { s.records[1].table.bottom = 3000; }, 2),
                      Case(
                          "anchor x at 3000", [](Section& s) { s.records[1].anchor.x = 3000; }, 2),
                      Case(
                          "anchor y below -2000", [](Section& s) { s.records[1].anchor.y = -2001; }, 2),
                      Case(
                          "every record bad",
                          [](Section& s) {
                              // The piece count is valid, but each record is dropped for its
                              // angle, which leaves an empty pile over a replaced die.
                              for (Record& r : s.records)
                                  r.angle = 400;
                          },
                          0)),
    [](const ::testing::TestParamInfo<DamageCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "angle -1"
        // becomes "angle__1". Case names must still differ after this change, as test names have
        // to be unique.
        std::string name = info.param.name;
        // isalnum is undefined for negative values, hence the cast from char.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(DieSection, StreamEndingAnywhereKeepsOnlyTheWholeRecordsBeforeIt)
{
    const std::string bytes = ValidSection().Bytes();
    // Pixel count, two runs of 6 bytes and piece count: the records start at byte 20, and the
    // whole section has 170.
    const size_t piecesStart = 4 + 2 * 6 + 4;
    ASSERT_EQ(bytes.size(), piecesStart + 3 * 50);
    // Tries each shorter length from 0 to 169, so the stream ends once inside or just before every
    // field.
    for (size_t length = 0; length < bytes.size(); ++length) {
        Restored r(bytes.substr(0, length));
        // A record cut short doesn't count: 119 bytes give (119 - 20) / 50 = 1 and 120 give 2. The
        // test against piecesStart comes first because the unsigned subtraction would wrap around
        // below it.
        const int32_t whole = length < piecesStart ? 0 : int32_t((length - piecesStart) / 50);
        EXPECT_EQ(r.cut.Count(), whole) << "cut after " << length << " bytes";
    }
}

} // namespace
} // namespace qm
