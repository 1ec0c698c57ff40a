// Scattering: anchors drawn outside the home area, angles by table zone.
#include "RecordingHost.h"
#include "diecut/DieCut.h"
#include "diecut/DieImage.h"
#include <gtest/gtest.h>

namespace qm {
namespace {

using test::RecordingHost;
using test::ScriptedRandom;

// One 100 x 100 piece, face up, on a 1000 x 800 table with its home area
// at (450, 350): anchors inside x 460..540 and y 360..440 are drawn again.
// An x draw d gives d % 980 + 10, a y draw d % 780 + 10.
struct OnePiece {
    explicit OnePiece(std::vector<int32_t> draws, int32_t tableWidth = 1000, int32_t tableHeight = 800,
                      int32_t homeX = 450, int32_t homeY = 350)
        : script { std::move(draws) }
    {
        die.FillRect({ 0, 0, 100, 100 }, 1);
        cut = std::make_unique<CDieCut>(die.Dib(), 0, 0, &host, 1, tableWidth, tableHeight, homeX, homeY,
                                        script.Generator());
    }
    const CPiece& Piece() const { return *cut->Top(); }

    DieImage die { 100, 100 };
    RecordingHost host;
    ScriptedRandom script;
    std::unique_ptr<CDieCut> cut;
};

TEST(DieCutPlacement, AnchorOutsideTheHomeAreaIsTakenAtOnce)
{
    OnePiece p({ 100, 200, 400 });
    EXPECT_EQ(p.Piece().ptAnchor, (Point { 110, 210 }));
    EXPECT_EQ(p.Piece().nAngle, 40); // middle of the table: 400 % 360
    EXPECT_EQ(*p.script.drawn, 3u);
}

TEST(DieCutPlacement, AnchorInsideTheHomeAreaIsDrawnAgain)
{
    OnePiece p({ 490, 390, 100, 200, 7 });
    EXPECT_EQ(p.Piece().ptAnchor, (Point { 110, 210 }));
    EXPECT_EQ(p.Piece().nAngle, 7);
    EXPECT_EQ(*p.script.drawn, 5u);
}

TEST(DieCutPlacement, EdgesOfTheHomeAreaCountAsInside)
{
    // (460, 360) and (540, 440) lie on the area's edges; (459, 400) does not.
    OnePiece p({ 450, 350, 530, 430, 449, 390, 9 });
    EXPECT_EQ(p.Piece().ptAnchor, (Point { 459, 400 }));
    EXPECT_EQ(*p.script.drawn, 7u);
}

TEST(DieCutPlacement, TwentiethDrawIsKeptEvenInsideTheHomeArea)
{
    std::vector<int32_t> draws;
    for (int i = 0; i < 20; ++i) {
        draws.push_back(480 + i);
        draws.push_back(390);
    }
    draws.push_back(33);
    draws.push_back(100); // would be the 21st x
    OnePiece p(draws);
    EXPECT_EQ(p.Piece().ptAnchor, (Point { 509, 400 }));
    EXPECT_EQ(p.Piece().nAngle, 33);
    EXPECT_EQ(*p.script.drawn, 41u);
}

TEST(DieCutPlacement, TableWithoutRoomBesideItsBordersDoesNotFail)
{
    OnePiece p({ 12345, 678, 0 }, 20, 15, 0, 0);
    EXPECT_EQ(p.Piece().ptAnchor, (Point { 10, 10 }));
}

TEST(DieCutPlacement, SeededAnchorsStayTenPixelsInsideTheTable)
{
    DieImage die(200, 200);
    for (int32_t i = 0; i < 100; ++i)
        die.FillRect({ (i % 10) * 20, (i / 10) * 20, (i % 10) * 20 + 20, (i / 10) * 20 + 20 }, uint16_t(i + 1));
    RecordingHost host;
    CDieCut cut(die.Dib(), 0, 0, &host, 0, 640, 480, 220, 140, MakeSeededDieRandom(99));
    for (const CPiece& p : cut) {
        EXPECT_GE(p.ptAnchor.x, 10);
        EXPECT_LT(p.ptAnchor.x, 630);
        EXPECT_GE(p.ptAnchor.y, 10);
        EXPECT_LT(p.ptAnchor.y, 470);
        EXPECT_GE(p.nAngle, 0);
        EXPECT_LT(p.nAngle, 360);
    }
}

// --- Angles by zone -------------------------------------------------------

struct ZoneCase {
    const char* zone;
    int32_t x, y;       // the anchor
    int32_t modulus;    // of the angle draw
    int32_t lowDegree;  // from a draw of 0 (and of the modulus)
    int32_t highDegree; // from a draw of modulus - 1
};

class DieCutZoneAngle : public ::testing::TestWithParam<ZoneCase> {};

TEST_P(DieCutZoneAngle, AngleRangeDependsOnTheZoneOfTheAnchor)
{
    const ZoneCase& zc = GetParam();
    auto angleFor = [&](int32_t draw) {
        OnePiece p({ zc.x - 10, zc.y - 10, draw });
        EXPECT_EQ(p.Piece().ptAnchor, (Point { zc.x, zc.y }));
        return p.Piece().nAngle;
    };
    EXPECT_EQ(angleFor(0), zc.lowDegree) << zc.zone;
    EXPECT_EQ(angleFor(zc.modulus - 1), zc.highDegree) << zc.zone;
    EXPECT_EQ(angleFor(zc.modulus), zc.lowDegree) << zc.zone;
}

INSTANTIATE_TEST_SUITE_P(
    Zones, DieCutZoneAngle,
    ::testing::Values(
        ZoneCase { "top-left", 50, 50, 45, 338, 22 }, ZoneCase { "left", 50, 400, 90, 270, 359 },
        ZoneCase { "bottom-left", 50, 750, 45, 248, 292 }, ZoneCase { "top", 400, 50, 90, 0, 89 },
        ZoneCase { "middle", 200, 400, 360, 0, 359 }, ZoneCase { "bottom", 400, 750, 90, 180, 269 },
        ZoneCase { "top-right", 950, 50, 45, 68, 112 }, ZoneCase { "right", 950, 400, 90, 90, 179 },
        ZoneCase { "bottom-right", 950, 750, 45, 158, 202 },
        // The zones' borders: x < 100 is left, x > W - 100 right.
        ZoneCase { "x 99 is left", 99, 400, 90, 270, 359 }, ZoneCase { "x 100 is middle", 100, 400, 360, 0, 359 },
        ZoneCase { "x 900 is middle", 900, 400, 360, 0, 359 }, ZoneCase { "x 901 is right", 901, 400, 90, 90, 179 },
        ZoneCase { "y 99 is top", 400, 99, 90, 0, 89 }, ZoneCase { "y 701 is bottom", 400, 701, 90, 180, 269 }));

} // namespace
} // namespace qm
