// The fast spans against the reference walk over many random cases: random
// piece shapes in random dies, any angle, both sides, clips inside, across,
// empty and outside, fills, 8 and 16 bits, tracking on and off. Every
// destination byte (padding included) and every tracked rectangle must agree.
#include "diecut/DieImage.h"
#include "diecut/RotateBlit.h"
#include "diecut/RotateBlitRightAngles.h"
#include "diecut/RotateBlitSetup.h"
#include "fixtures/TestPicture.h"
#include <gtest/gtest.h>
#include <random>
#include <sstream>

using namespace qm;
using qm::test::TestPicture;

namespace {

struct RandomCase {
    int32_t bitCount = 16;
    int32_t dieWidth = 1, dieHeight = 1;
    int32_t sourceWidth = 1, sourceHeight = 1; // differs from the die now and then
    int32_t shape = 0;
    Rect rcDie;
    uint16_t colour = 1;
    int32_t destWidth = 1, destHeight = 1;
    Point anchor;
    double angle = 0;
    int32_t faceUp = 1;
    Rect clip;
    int32_t track = 0;
    uint16_t fill = 0;

    std::string Describe() const
    {
        std::ostringstream s;
        s << bitCount << "-bit, die " << dieWidth << "x" << dieHeight << " (source " << sourceWidth << "x"
          << sourceHeight << ") shape " << shape << " rcDie (" << rcDie.left << "," << rcDie.top << "," << rcDie.right
          << "," << rcDie.bottom << ") colour " << colour << ", dest " << destWidth << "x" << destHeight << ", anchor ("
          << anchor.x << "," << anchor.y << ") angle " << angle << " faceUp " << faceUp << " clip (" << clip.left << ","
          << clip.top << "," << clip.right << "," << clip.bottom << ") track " << track << " fill " << fill;
        return s.str();
    }
};

class CaseMaker {
public:
    explicit CaseMaker(uint32_t seed) : m_rng(seed) {}

    int32_t Int(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(m_rng); }
    bool Chance(int percent) { return Int(0, 99) < percent; }
    std::mt19937& Rng() { return m_rng; }

    RandomCase Make()
    {
        RandomCase c;
        c.bitCount = Chance(50) ? 16 : 8;
        const bool big = Chance(4);
        const bool fits = Chance(25); // the whole piece inside the clip: the unclipped kinds
        const int32_t maxDie = big ? 220 : fits ? 24 : 48;
        c.dieWidth = Int(1, maxDie);
        c.dieHeight = Int(1, maxDie);
        c.sourceWidth = c.dieWidth;
        c.sourceHeight = c.dieHeight;
        if (Chance(2))
            (Chance(50) ? c.sourceWidth : c.sourceHeight) += 1;
        const int32_t left = Int(0, c.dieWidth - 1);
        const int32_t top = Int(0, c.dieHeight - 1);
        c.rcDie = Chance(20) ? Rect { 0, 0, c.dieWidth, c.dieHeight }
                             : Rect { left, top, Int(left + 1, c.dieWidth), Int(top + 1, c.dieHeight) };
        c.colour = uint16_t(Chance(10) ? 0x7fff : Int(1, 0x7ffe));
        c.shape = Int(0, 3);
        c.angle = Chance(60) ? double(Int(0, 360)) : std::uniform_real_distribution<double>(-720, 720)(m_rng);
        if (Chance(5)) {
            // Just off a right angle: straight top edges with a slanted left
            // edge on tall pieces, and the other way round.
            c.angle = Int(0, 4) * 90 + std::uniform_real_distribution<double>(-0.6, 0.6)(m_rng);
        }
        c.faceUp = Int(0, 1);
        c.track = Int(0, 1);
        c.fill = uint16_t(Chance(50) ? 0 : Int(1, 0xffff));
        if (fits) {
            c.destWidth = c.destHeight = 100;
            c.anchor = { Int(30, 70), Int(30, 70) };
            c.clip = Chance(50) ? Rect { 0, 0, 100, 100 } : Rect { Int(-10, 3), Int(-10, 3), Int(97, 200), 100 };
            return c;
        }
        c.destWidth = Int(1, big ? 300 : 90);
        c.destHeight = Int(1, big ? 300 : 90);
        c.anchor = { Int(-40, c.destWidth + 40), Int(-40, c.destHeight + 40) };
        switch (Int(0, 4)) {
        case 0:
            c.clip = { 0, 0, 9999, 9999 };
            break;
        case 1:
            c.clip = { 0, 0, c.destWidth, c.destHeight };
            break;
        case 2:
            c.clip = { Int(-20, c.destWidth), Int(-20, c.destHeight), Int(-5, c.destWidth + 20),
                       Int(-5, c.destHeight + 20) };
            break;
        case 3: {
            const int32_t x = Int(0, c.destWidth);
            c.clip = { x, 0, x, c.destHeight };
        } break;
        default:
            c.clip = { c.destWidth + 1, -30, c.destWidth + 50, -1 };
            break;
        }
        return c;
    }

    // A piece of colour c in the die rectangle: noise, a solid block, an
    // ellipse with holes, or a block with knobs and notches; other colours
    // around and inside it.
    void PaintDie(const RandomCase& c, DieImage& die)
    {
        for (int32_t y = 0; y < die.Height(); ++y)
            for (int32_t x = 0; x < die.Width(); ++x)
                die.At(x, y) = uint16_t(Chance(50) ? 0 : Int(1, 3));
        const Rect& r = c.rcDie;
        const int percent = Int(30, 95);
        const double cx = (r.left + r.right - 1) / 2.0, cy = (r.top + r.bottom - 1) / 2.0;
        const double rx = std::max(r.Width() / 2.0, 0.5), ry = std::max(r.Height() / 2.0, 0.5);
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x) {
                const double ex = (x - cx) / rx, ey = (y - cy) / ry;
                bool on = false;
                switch (c.shape) {
                case 0:
                    on = Chance(percent);
                    break;
                case 1:
                    on = true;
                    break;
                case 2:
                    on = ex * ex + ey * ey <= 1.0 && !Chance(5);
                    break;
                default: {
                    const bool body = std::abs(ex) < 0.7 && std::abs(ey) < 0.7;
                    const bool knob =
                        (ex * ex + (ey - 0.8) * (ey - 0.8) < 0.05) || ((ex + 0.8) * (ex + 0.8) + ey * ey < 0.05);
                    const bool notch = ((ex - 0.6) * (ex - 0.6) + ey * ey < 0.04);
                    on = (body || knob) && !notch;
                }
                }
                if (on)
                    die.At(x, y) = c.colour;
            }
    }

    void PaintNoise(TestPicture& p)
    {
        for (int32_t y = 0; y < p.Height(); ++y)
            for (int32_t x = 0; x < p.Width(); ++x)
                p.Set(x, y, uint32_t(Int(0, 0xffff)));
    }

private:
    std::mt19937 m_rng;
};

struct KindCount {
    int n[2][2][2][2] = {};
};

// Draws case c with both paths on the same noise and expects the same bytes
// and bounds; counts the kind drawn. False when the pictures were refused.
bool ExpectFastAsReference(CaseMaker& maker, const RandomCase& c, const std::string& label, KindCount& kinds)
{
    DieImage die(c.dieWidth, c.dieHeight);
    maker.PaintDie(c, die);
    TestPicture source(c.sourceWidth, c.sourceHeight, c.bitCount);
    maker.PaintNoise(source);
    TestPicture fastDest(c.destWidth, c.destHeight, c.bitCount);
    maker.PaintNoise(fastDest);
    TestPicture referenceDest = fastDest;
    const Rect untouched { 1, 2, 3, 4 };
    Rect fastOut = untouched;
    Rect referenceOut = untouched;

    SetBlitPath(BlitPath::Fast);
    RotateBlit(*source.Dib(), *die.Dib(), c.rcDie, c.colour, *fastDest.Dib(), c.anchor, c.angle, c.clip, &fastOut,
               c.faceUp, c.track, c.fill);
    RotateBlitReference(*source.Dib(), *die.Dib(), c.rcDie, c.colour, *referenceDest.Dib(), c.anchor, c.angle, c.clip,
                        &referenceOut, c.faceUp, c.track, c.fill);

    EXPECT_EQ(fastDest.Checksum(), referenceDest.Checksum()) << label << ": " << c.Describe();
    EXPECT_EQ(fastOut, referenceOut) << label << ": " << c.Describe();

    blit::BlitSetup setup;
    if (!blit::PrepareBlit(*source.Dib(), *die.Dib(), c.rcDie, *fastDest.Dib(), c.anchor, c.angle, c.clip, c.faceUp,
                           setup)) {
        EXPECT_EQ(fastOut, untouched) << label << ": " << c.Describe();
        return false;
    }
    ++kinds.n[c.bitCount == 16][setup.needsClip][c.track != 0][c.fill != 0];
    return true;
}

TEST(RotateBlitRandom, FastSpansWriteExactlyTheReferencePixelsAndBounds)
{
    constexpr int kCases = 20000;
    KindCount kinds;
    int drawn = 0;
    for (int i = 0; i < kCases && !HasFailure(); ++i) {
        CaseMaker maker(0x5eed0000u + uint32_t(i));
        drawn += ExpectFastAsReference(maker, maker.Make(), "case " + std::to_string(i), kinds);
    }
    // Every one of the sixteen kinds must have been tried many times.
    for (int bits = 0; bits < 2; ++bits)
        for (int clip = 0; clip < 2; ++clip)
            for (int track = 0; track < 2; ++track)
                for (int fill = 0; fill < 2; ++fill)
                    EXPECT_GE(kinds.n[bits][clip][track][fill], 200)
                        << (bits ? "16" : "8") << (clip ? " clip" : "") << (track ? " track" : "")
                        << (fill ? " fill" : "");
    EXPECT_GE(drawn, kCases * 9 / 10);
}

// A piece redrawn at one angle (a drag) may reuse what the last draw worked
// out; each draw here changes one other thing right after a draw at the same
// angle and piece width, which must still give the reference's pixels.
TEST(RotateBlitRandom, DrawsInTurnAtOneAngleMatchTheReferenceWhateverElseChanges)
{
    using Change = void (*)(CaseMaker&, RandomCase&);
    const std::pair<const char*, Change> changes[] = {
        { "same again", [](CaseMaker&, RandomCase&) {} },
        { "other side", [](CaseMaker&, RandomCase& c) { c.faceUp = !c.faceUp; } },
        { "wider table", [](CaseMaker& m, RandomCase& c) { c.destWidth += m.Int(1, 9); } },
        { "wider picture",
          [](CaseMaker& m, RandomCase& c) {
              const int32_t more = m.Int(1, 9);
              c.dieWidth += more;
              c.sourceWidth += more;
          } },
        { "tracked and clipped",
          [](CaseMaker& m, RandomCase& c) {
              c.track = !c.track;
              c.clip = { m.Int(-20, c.destWidth), m.Int(-20, c.destHeight), m.Int(0, c.destWidth + 20),
                         m.Int(0, c.destHeight + 20) };
          } },
        { "other depth", [](CaseMaker&, RandomCase& c) { c.bitCount = c.bitCount == 16 ? 8 : 16; } },
        { "taller piece", [](CaseMaker& m, RandomCase& c) { c.rcDie.bottom = m.Int(c.rcDie.top + 1, c.dieHeight); } },
    };
    KindCount kinds;
    int drawn = 0;
    for (int i = 0; i < 1500 && !HasFailure(); ++i) {
        CaseMaker maker(0xa9a10000u + uint32_t(i));
        RandomCase c = maker.Make();
        c.sourceWidth = c.dieWidth;
        c.sourceHeight = c.dieHeight;
        for (const auto& [name, change] : changes) {
            change(maker, c);
            drawn += ExpectFastAsReference(maker, c, "case " + std::to_string(i) + ", " + name, kinds);
        }
    }
    EXPECT_GE(drawn, 1500 * 7 * 9 / 10);
}

// At right angles on a 16-bit table an unclipped piece is drawn a row at a
// time (0 and 180 degrees) or in square blocks of eight lines by eight
// pixels (90 and 270): every size around the block size, both sides, all
// four turns, a die read backwards and forwards.
TEST(RotateBlitRandom, PiecesTurnedByARightAngleMatchTheReference)
{
    const double angles[] = { 90, 270, -90, 450, 90.2, 269.7, 180, 0, -180, 0.3, 359.8, 540 };
    KindCount kinds;
    int columnBlocks = 0;
    int rows = 0;
    for (int i = 0; i < 3000 && !HasFailure(); ++i) {
        CaseMaker maker(0x90900000u + uint32_t(i));
        RandomCase c = maker.Make();
        c.bitCount = 16;
        c.dieWidth = c.sourceWidth = maker.Int(1, 70);
        c.dieHeight = c.sourceHeight = maker.Int(1, 70);
        const int32_t left = maker.Int(0, c.dieWidth - 1);
        const int32_t top = maker.Int(0, c.dieHeight - 1);
        c.rcDie = { left, top, maker.Int(left + 1, c.dieWidth), maker.Int(top + 1, c.dieHeight) };
        c.angle = angles[maker.Int(0, 11)];
        c.destWidth = c.destHeight = 200;
        c.anchor = { maker.Int(70, 130), maker.Int(70, 130) };
        c.clip = maker.Chance(85) ? Rect { 0, 0, 200, 200 } : Rect { 0, 0, maker.Int(60, 200), 200 };
        c.track = maker.Chance(15);
        ExpectFastAsReference(maker, c, "case " + std::to_string(i), kinds);

        DieImage die(c.dieWidth, c.dieHeight);
        TestPicture table(c.destWidth, c.destHeight, 16);
        blit::BlitSetup setup;
        if (blit::PrepareBlit(*die.Dib(), *die.Dib(), c.rcDie, *table.Dib(), c.anchor, c.angle, c.clip, c.faceUp,
                              setup)) {
            const bool whole = !setup.needsClip && !c.track;
            columnBlocks += whole && blit::ScanLinesAreColumns(setup);
            rows += whole && !blit::ScanLinesAreColumns(setup) && blit::ScanLinesAreRows(setup);
        }
    }
    EXPECT_GE(columnBlocks, 1000);
    EXPECT_GE(rows, 1000);
}

// Whole pieces at any angle, neither clipped nor tracked: neighbouring scan
// lines are drawn together there. Sizes from thin slivers to squares, angles
// near 0 and 45 degrees (where rounding makes the edges least square), and
// shapes whose die rows are one run or several.
TEST(RotateBlitRandom, WholePiecesAtAnyAngleMatchTheReference)
{
    KindCount kinds;
    for (int i = 0; i < 3000 && !HasFailure(); ++i) {
        CaseMaker maker(0x45450000u + uint32_t(i));
        RandomCase c = maker.Make();
        c.dieWidth = c.sourceWidth = maker.Int(1, 64);
        c.dieHeight = c.sourceHeight = maker.Int(1, 64);
        c.rcDie = { 0, 0, c.dieWidth, c.dieHeight };
        if (maker.Chance(50)) {
            const int32_t left = maker.Int(0, c.dieWidth - 1);
            const int32_t top = maker.Int(0, c.dieHeight - 1);
            c.rcDie = { left, top, maker.Int(left + 1, c.dieWidth), maker.Int(top + 1, c.dieHeight) };
        }
        const double near[] = { 0, 45, 90, 135 };
        c.angle = maker.Chance(40) ? near[maker.Int(0, 3)] + std::uniform_real_distribution<double>(-3, 3)(maker.Rng())
                                   : std::uniform_real_distribution<double>(0, 360)(maker.Rng());
        c.destWidth = c.destHeight = 200;
        c.anchor = { maker.Int(90, 110), maker.Int(90, 110) };
        c.clip = { 0, 0, 200, 200 };
        c.track = 0;
        ExpectFastAsReference(maker, c, "case " + std::to_string(i), kinds);
    }
    // Nearly all of them drawn whole, at both depths and with both fills.
    for (int bits = 0; bits < 2; ++bits)
        for (int fill = 0; fill < 2; ++fill)
            EXPECT_GE(kinds.n[bits][0][0][fill], 600) << bits << " " << fill;
}

} // namespace
