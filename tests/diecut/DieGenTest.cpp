// Generated dies cut cleanly: the cutter finds exactly the generated pieces,
// every pixel in one of them, and never warns.
#include "diecut/DieGen.h"
#include "diecut/DieCut.h"
#include <gtest/gtest.h>
#include <string>

namespace qm::diegen {
namespace {

class SilentHost final : public DieCutHost {
public:
    void CutAnotherPiece(double) override {}
    void DispatchPendingMessages() override {}
    MessageAnswer ShowMessage(const MessageRequest& request) override
    {
        messages.push_back(request.text);
        return MessageAnswer::Ok;
    }
    std::vector<std::string> messages;
};

struct SizeCase {
    int32_t width;
    int32_t height;
    int32_t frame;
    uint32_t seed;
};

using LevelAndSize = std::tuple<int32_t, SizeCase>;

class GeneratedLevel : public ::testing::TestWithParam<LevelAndSize> {};

TEST_P(GeneratedLevel, CutsIntoTheGeneratedPiecesCoveringEveryPixelWithoutWarning)
{
    const auto [level, size] = GetParam();
    const DieSpec spec { size.width, size.height, Level(level), size.seed, size.frame };
    GeneratedDie die = GenerateDie(spec);

    int64_t frameOrZero = 0;
    for (int32_t y = 0; y < spec.height; ++y)
        for (int32_t x = 0; x < spec.width; ++x) {
            const uint16_t v = die.image.At(x, y);
            const bool inFrame =
                x < spec.frame || y < spec.frame || x >= spec.width - spec.frame || y >= spec.height - spec.frame;
            if (v == 0 || (v == kFrameColour) != inFrame)
                ++frameOrZero;
        }
    EXPECT_EQ(frameOrZero, 0) << "pixels of no piece, or white where the frame is not";

    SilentHost host;
    CDieCut cut(die.image.Dib(), 0, 0, &host, 1, spec.width * 2, spec.height * 2, 0, 0, MakeSeededDieRandom(1));
    EXPECT_EQ(cut.Count(), die.pieceCount);
    EXPECT_EQ(cut.nCutPixels, spec.width * spec.height);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
}

std::string LevelCaseName(const ::testing::TestParamInfo<LevelAndSize>& info)
{
    const auto& [level, size] = info.param;
    return "level" + std::to_string(level) + "_" + std::to_string(size.width) + "x" + std::to_string(size.height)
        + "_frame" + std::to_string(size.frame) + "_seed" + std::to_string(size.seed);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, GeneratedLevel,
    ::testing::Combine(::testing::Range(0, kLevelCount),
                       ::testing::Values(SizeCase { 640, 480, 0, 1 }, SizeCase { 640, 480, 0, 2 },
                                         SizeCase { 640, 480, 0, 3 }, SizeCase { 480, 640, 0, 4 },
                                         SizeCase { 800, 600, 12, 5 }, SizeCase { 1920, 1080, 0, 6 },
                                         SizeCase { 160, 160, 0, 7 }, SizeCase { 200, 180, 6, 8 })),
    LevelCaseName);

// The dies of the player's own puzzles: every cutting style, a piece count
// from the smallest to the save file's largest, at the three puzzle sizes.
// (Shattered glass keeps its own number of shards; above 800 x 600 one of
// them may outgrow the cutter's work stack for a seed, and the game takes
// the next seed: tests/module checks those through the game's generator.)
struct OwnDieCase {
    int32_t level;
    int32_t pieces;
    int32_t width;
    int32_t height;
};

class OwnPuzzleDie : public ::testing::TestWithParam<OwnDieCase> {};

TEST_P(OwnPuzzleDie, CutsIntoExactlyTheGeneratedPiecesNearTheCountAsked)
{
    const OwnDieCase c = GetParam();
    DieSpec spec { c.width, c.height, Level(c.level), uint32_t(c.pieces + c.width), 0 };
    spec.pieces = c.pieces;
    GeneratedDie die = GenerateDie(spec);
    SilentHost host;
    CDieCut cut(die.image.Dib(), 0, 0, &host, 1, spec.width * 2, spec.height * 2, 0, 0, MakeSeededDieRandom(1));
    EXPECT_EQ(cut.Count(), die.pieceCount);
    EXPECT_EQ(cut.nCutPixels, spec.width * spec.height);
    EXPECT_TRUE(host.messages.empty()) << host.messages.front();
    EXPECT_LE(die.pieceCount, kMaxSavedPieces);
    if (Level(c.level) == Level::ShatteredGlass)
        return; // the shards keep their own number
    // As many as asked, within a tenth, from what the cutter's largest piece
    // (120000 pixels) needs up to what pieces of the smallest side allow.
    const int32_t fit = (c.width / kMinPieceSide) * (c.height / kMinPieceSide);
    const int32_t fewest = c.width * c.height / 120000 + 4;
    EXPECT_LE(die.pieceCount, std::max(c.pieces + c.pieces / 10 + 2, fewest));
    EXPECT_GE(die.pieceCount, std::min(c.pieces - c.pieces / 10 - 2, fit * 9 / 10));
}

std::vector<OwnDieCase> OwnDieCases()
{
    std::vector<OwnDieCase> cases;
    for (int32_t level = 0; level < kLevelCount; ++level)
        for (int32_t pieces : { 12, 300, 1999 })
            for (auto [w, h] : { std::pair { 800, 600 }, std::pair { 1200, 900 }, std::pair { 1600, 1200 } })
                if (Level(level) != Level::ShatteredGlass || w == 800)
                    cases.push_back({ level, pieces, w, h });
    return cases;
}

INSTANTIATE_TEST_SUITE_P(OwnPuzzles, OwnPuzzleDie, ::testing::ValuesIn(OwnDieCases()),
                         [](const ::testing::TestParamInfo<OwnDieCase>& info) {
                             const OwnDieCase& c = info.param;
                             return "level" + std::to_string(c.level) + "_" + std::to_string(c.pieces) + "pieces_"
                                 + std::to_string(c.width) + "x" + std::to_string(c.height);
                         });

TEST(GeneratedDies, PieceCountsGrowWithTheLevel)
{
    auto pieces = [](Level level) { return GenerateDie({ 640, 480, level, 1, 0 }).pieceCount; };
    const int32_t easy = pieces(Level::Easy), moderate = pieces(Level::Moderate), difficult = pieces(Level::Difficult),
                  impossible = pieces(Level::Impossible), glass = pieces(Level::ShatteredGlass);
    EXPECT_GE(easy, 20);
    EXPECT_LE(easy, 40);
    EXPECT_GT(moderate, easy);
    EXPECT_GT(difficult, moderate);
    EXPECT_GT(impossible, difficult);
    EXPECT_GE(impossible, 250);
    EXPECT_GE(glass, 50);
    EXPECT_LT(glass, impossible);
}

TEST(GeneratedDies, SameSeedGivesTheSameDieAndAnotherSeedAnother)
{
    for (int32_t level = 0; level < kLevelCount; ++level) {
        const DieSpec spec { 320, 240, Level(level), 42, 0 };
        DieSpec other = spec;
        other.seed = 43;
        EXPECT_EQ(GenerateDie(spec).image.Elements(), GenerateDie(spec).image.Elements());
        EXPECT_NE(GenerateDie(spec).image.Elements(), GenerateDie(other).image.Elements());
    }
}

TEST(GeneratedDies, PiecesAreBigOnlyUpToWhatTheCutterCanFillInOnePiece)
{
    // Easy on a big die would make huge pieces; the grid grows instead.
    GeneratedDie die = GenerateDie({ 2400, 1800, Level::Easy, 1, 0 });
    EXPECT_GE(die.pieceCount, 2400 * 1800 / 120000);
    SilentHost host;
    CDieCut cut(die.image.Dib(), 0, 0, &host, 1, 5000, 4000, 0, 0, MakeSeededDieRandom(1));
    EXPECT_EQ(cut.Count(), die.pieceCount);
    EXPECT_TRUE(host.messages.empty());
}

TEST(GeneratedDies, AskedNumberOfPiecesOverridesTheLevels)
{
    DieSpec spec { 1920, 1080, Level::Moderate, 9, 0 };
    spec.pieces = 1000;
    GeneratedDie die = GenerateDie(spec);
    EXPECT_GE(die.pieceCount, 900);
    EXPECT_LE(die.pieceCount, 1100);
    SilentHost host;
    CDieCut cut(die.image.Dib(), 0, 0, &host, 1, 4000, 3000, 0, 0, MakeSeededDieRandom(1));
    EXPECT_EQ(cut.Count(), die.pieceCount);
    EXPECT_TRUE(host.messages.empty());
}

// The pieces a die will have are known before it is made, and are the
// number asked whenever a grid of nearly square cells has that many; else
// the nearest such grid, never past the save file's limit, and at the
// Standard size no more than pieces of the smallest side allow.
struct PlannedCase {
    int32_t asked, width, height, pieces;
};

TEST(GeneratedDies, HaveThePiecesPlannedForTheNumberAsked)
{
    // 12 at Huge: 4 x 3 cells would be too large to cut. 997 is a prime: the
    // nearest grid. 1000 at Standard: 26 x 20 pieces of 30 pixels fill it.
    // 1999 at Huge: 2000 would pass the save file's limit.
    const PlannedCase cases[] = {
        { 12, 800, 600, 12 },      { 12, 1600, 1200, 16 },     { 30, 800, 600, 30 },      { 100, 1200, 900, 100 },
        { 300, 1600, 1200, 300 },  { 777, 1200, 900, 777 },    { 997, 1600, 1200, 999 },  { 1000, 800, 600, 520 },
        { 1000, 1200, 900, 1000 }, { 1000, 1600, 1200, 1000 }, { 1999, 1200, 900, 1200 }, { 1999, 1600, 1200, 1989 },
    };
    for (const PlannedCase& c : cases) {
        DieSpec spec { c.width, c.height, Level::Difficult, uint32_t(c.asked), 0 };
        spec.pieces = c.asked;
        EXPECT_EQ(PlannedPieces(spec), c.pieces) << c.asked << " at " << c.width;
        EXPECT_EQ(GenerateDie(spec).pieceCount, c.pieces) << c.asked << " at " << c.width;
    }
}

TEST(GeneratedDies, PlannedPiecesAreUnknownForGlassAndRefusedSpecs)
{
    DieSpec glass { 800, 600, Level::ShatteredGlass, 1, 0 };
    glass.pieces = 100;
    EXPECT_EQ(PlannedPieces(glass), 0);
    EXPECT_EQ(PlannedPieces({ 59, 480, Level::Easy, 1, 0 }), 0);
    // A level's own number and a frame piece are planned too.
    const DieSpec framed { 640, 480, Level::Easy, 3, 10 };
    EXPECT_EQ(PlannedPieces(framed), GenerateDie(framed).pieceCount);
}

TEST(DieSpecs, TooSmallOrInvalidSpecsAreRefusedWithAReason)
{
    EXPECT_EQ(CheckSpec({ 640, 480, Level::Easy, 1, 0 }), "");
    EXPECT_NE(CheckSpec({ 59, 480, Level::Easy, 1, 0 }), "");
    EXPECT_EQ(CheckSpec({ 60, 60, Level::Impossible, 1, 0 }), "");
    EXPECT_NE(CheckSpec({ 100, 100, Level::Easy, 1, 21 }), "");
    EXPECT_NE(CheckSpec({ 159, 400, Level::ShatteredGlass, 1, 0 }), "");
    EXPECT_NE(CheckSpec({ 0, 400, Level::Easy, 1, 0 }), "");
    EXPECT_NE(CheckSpec({ 640, 480, Level::Easy, 1, -1 }), "");
    EXPECT_NE(CheckSpec({ 640, 480, Level(5), 1, 0 }), "");
    EXPECT_NE(CheckSpec({ 640, 480, Level::Easy, 1, 0, -1 }), "");
    EXPECT_THROW(GenerateDie({ 10, 10, Level::Easy, 1, 0 }), std::invalid_argument);
}

TEST(DieSpecs, SmallestDiesOfEveryLevelStillCutCleanly)
{
    for (int32_t level = 0; level < kLevelCount; ++level) {
        const int32_t side = Level(level) == Level::ShatteredGlass ? 160 : 60;
        GeneratedDie die = GenerateDie({ side, side, Level(level), 3, 0 });
        SilentHost host;
        CDieCut cut(die.image.Dib(), 0, 0, &host, 1, 500, 500, 0, 0, MakeSeededDieRandom(1));
        EXPECT_EQ(cut.Count(), die.pieceCount) << LevelName(Level(level));
        EXPECT_TRUE(host.messages.empty()) << LevelName(Level(level));
    }
}

TEST(LevelNames, ParseNumbersAndNames)
{
    EXPECT_EQ(ParseLevel("0"), Level::Easy);
    EXPECT_EQ(ParseLevel("4"), Level::Impossible);
    EXPECT_EQ(ParseLevel("shattered glass"), Level::ShatteredGlass);
    EXPECT_EQ(ParseLevel("Impossible???"), Level::Impossible);
    EXPECT_EQ(ParseLevel("impossible"), Level::Impossible);
    EXPECT_EQ(ParseLevel("MODERATE"), Level::Moderate);
    EXPECT_EQ(ParseLevel("5"), std::nullopt);
    EXPECT_EQ(ParseLevel("hard"), std::nullopt);
    EXPECT_EQ(ParseLevel(""), std::nullopt);
    EXPECT_STREQ(LevelName(Level::ShatteredGlass), "Shattered Glass");
    EXPECT_STREQ(LevelName(Level::Impossible), "Impossible???");
}

} // namespace
} // namespace qm::diegen
