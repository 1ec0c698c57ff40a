/*
 * Checks the pictures and the die rectangle of one call and derives what the walks need: the
 * limited clip, the corners, the two edges and the starting columns. PrepareBlit makes its checks
 * first, then calls ComputeCorners and takes the edges from the rounded corners. The setup is
 * filled on the way, so after a false return it may be half written and must not be used.
 */
#include "diecut/RotateBlitSetup.h"
#include "render/Dib.h"
#include <cmath>
#include <optional>

namespace qm::blit {
namespace {

constexpr double kPi = 3.1415926536;
// Corners further out than this cannot touch any picture and would only
// risk overflow in the index arithmetic.
constexpr int64_t kMaxCoordinate = int64_t(1) << 26;

// Halves go up, below zero too: 2.5 gives 3 and -2.5 gives -2.
int64_t RoundHalfUp(double v) { return static_cast<int64_t>(std::floor(v + 0.5)); }

std::optional<Picture> PictureOf(const DibRecord& dib)
{
    const BitmapInfoHeader* info = render::InfoOf(dib);
    if (!info || !dib.pBits)
        return std::nullopt;
    // Rows must be stored bottom-up; a top-down (negative) height is refused.
    if (info->biWidth <= 0 || info->biHeight <= 0 || info->biWidth > render::kMaxDimension
        || info->biHeight > render::kMaxDimension)
        return std::nullopt;
    if (info->biBitCount != 8 && info->biBitCount != 16)
        return std::nullopt;
    Picture p;
    p.bits = static_cast<uint8_t*>(dib.pBits);
    p.width = info->biWidth;
    p.height = info->biHeight;
    p.bitCount = info->biBitCount;
    p.pitch = render::PitchPixels(p.bitCount, p.width);
    return p;
}

// Corners lie within 2^26 of zero, so the differences fit 32 bits. From (10, 10) to (7, 10) gives
// adx 3, ady 0, sx -1, sy 1.
Edge EdgeBetween(Point from, Point to)
{
    const int32_t dx = to.x - from.x;
    const int32_t dy = to.y - from.y;
    return { std::abs(dx), std::abs(dy), dx >= 0 ? 1 : -1, dy >= 0 ? 1 : -1 };
}

// The far ends of the top and left edges; false when they lie absurdly far.
bool ComputeCorners(Point anchor, double angle, int32_t w1, int32_t h1, Point (&corner)[4])
{
    if (!std::isfinite(angle) || std::fabs(angle) > 1e9)
        return false;
    const double a = angle * kPi * (1.0 / 180.0);
    const double quarter = kPi * 0.5;
    const int64_t x0 = anchor.x;
    const int64_t y0 = anchor.y;
    const int64_t x1 = x0 + RoundHalfUp(std::cos(a) * w1);
    const int64_t y1 = y0 + RoundHalfUp(std::sin(a) * w1);
    const int64_t x2 = x0 + RoundHalfUp(std::cos(a + quarter) * h1);
    const int64_t y2 = y0 + RoundHalfUp(std::sin(a + quarter) * h1);
    // P3 adds the two rounded edges instead of being rounded itself, so opposite edges stay equal.
    // Anchor (100, 50), angle 0, w1 9 and h1 4 give (109, 50), (100, 54) and (109, 54).
    const int64_t x3 = x1 + x2 - x0;
    const int64_t y3 = y1 + y2 - y0;
    for (int64_t v : { x0, y0, x1, y1, x2, y2, x3, y3 })
        if (v < -kMaxCoordinate || v > kMaxCoordinate)
            return false;
    corner[0] = { int32_t(x0), int32_t(y0) };
    corner[1] = { int32_t(x1), int32_t(y1) };
    corner[2] = { int32_t(x2), int32_t(y2) };
    corner[3] = { int32_t(x3), int32_t(y3) };
    return true;
}

} // namespace

bool PrepareBlit(const DibRecord& source, const DibRecord& die, const Rect& rcDie, DibRecord& destination, Point anchor,
                 double angle, const Rect& clip, int32_t faceUp, BlitSetup& setup)
{
    const auto src = PictureOf(source);
    const auto msk = PictureOf(die);
    const auto dst = PictureOf(destination);
    if (!src || !msk || !dst)
        return false;
    // Equal sizes let the one check of rcDie below cover the source columns too.
    if (msk->bitCount != 16 || msk->width != src->width || msk->height != src->height)
        return false;
    if (src->bitCount != dst->bitCount)
        return false;
    // A die rectangle from a save file is not trusted to lie in the die.
    if (rcDie.IsEmpty() || rcDie.left < 0 || rcDie.top < 0 || rcDie.right > msk->width || rcDie.bottom > msk->height)
        return false;

    setup.source = *src;
    setup.die = *msk;
    setup.destination = *dst;
    setup.clip = { std::max(clip.left, 0), std::max(clip.top, 0), std::min(clip.right, dst->width),
                   std::min(clip.bottom, dst->height) };
    // Steps, not pixels: ten columns give 9, so P1 falls on the last pixel.
    setup.w1 = rcDie.right - rcDie.left - 1;
    setup.h1 = rcDie.bottom - rcDie.top - 1;
    if (!ComputeCorners(anchor, angle, setup.w1, setup.h1, setup.corner))
        return false;
    setup.top = EdgeBetween(setup.corner[0], setup.corner[1]);
    setup.left = EdgeBetween(setup.corner[0], setup.corner[2]);
    setup.needsClip = false;
    for (const Point& p : setup.corner)
        if (!setup.clip.Contains(p))
            setup.needsClip = true;
    const bool up = faceUp != 0;
    setup.dieStep = up ? 1 : -1;
    setup.dieColumn = up ? rcDie.left : rcDie.right - 1;
    // Face down, the die is read backwards from its last column and the source starts at the
    // mirrored one: with rcDie from 20 to 30 in a width of 100, die column 29 pairs with source
    // column 70.
    setup.sourceColumn = up ? rcDie.left : src->width - rcDie.right;
    return true;
}

} // namespace qm::blit
