// The fast rasteriser.
//
// A piece is drawn as Lmax + 1 scan lines, stepped down its left edge, each
// a copy of one walk along a line parallel to its top edge. Every scan line
// visits the same pattern of destination moves and source columns; only its
// start, its source row and its gap mode differ. So the walk along the top
// edge is stepped once per call into a small program of pixel offsets, and
// each scan line replays that program from its own start.
//
// The pixels of one scan line all lie at different places (the walk moves
// monotonically in x and in y), so the order in which they are written
// within a line does not matter; lines are still written in order, since a
// later line may cover a pixel of an earlier one. The same monotonic walk
// makes the pixels inside the clip rectangle one unbroken run of the
// program, and the extreme pixels that passed the mask the first and the
// last that did: clipping and bounds tracking cost a few look-ups per line
// instead of a test per pixel.
//
// Pixel size, clipping, tracking and fill are compile-time options of one
// walk, instantiated sixteen times and picked once per call.
#include "diecut/RotateBlit.h"
#include "diecut/RotateBlitSetup.h"
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qm {
namespace {

using blit::BlitSetup;
using blit::Bounds;

BlitPath InitialPath()
{
    const char* value = std::getenv("QUILTMARK_REFERENCE_BLIT");
    return value && std::strcmp(value, "1") == 0 ? BlitPath::Reference : BlitPath::Fast;
}

std::atomic<BlitPath> g_path{ InitialPath() };

// One pixel of a scan line, as offsets from the line's first pixel.
struct Op {
    int64_t dest;   // destination element
    int32_t source; // source element, within the line's source row
    int32_t die;    // die element, within the line's die row
};

// The pixels of one scan line in walking order, with their table offsets
// (which rise or fall monotonically) for clipping and tracking.
struct OpList {
    std::vector<Op> ops;
    std::vector<int32_t> xs;
    std::vector<int32_t> ys;

    void Clear()
    {
        ops.clear();
        xs.clear();
        ys.clear();
    }
    void Add(int32_t x, int32_t y, int64_t dest, int32_t source, int32_t die)
    {
        ops.push_back({ dest, source, die });
        xs.push_back(x);
        ys.push_back(y);
    }
};

// The walk along the top edge, stepped once per call: the regular pixels,
// and the gap pixels of diagonal steps for gap mode +1 (y first) and -1
// (x first).
struct Program {
    OpList pixels;
    OpList gapYFirst;
    OpList gapXFirst;
};

// Steps the top edge as every scan line does: Bresenham's rule for the
// destination, a second error term for the source column.
void BuildProgram(const BlitSetup& s, Program& program)
{
    const blit::Edge& t = s.top;
    const int64_t pitch = s.destination.pitch;
    const int32_t major = t.Major();
    const int32_t minor = t.Minor();
    const bool downMajor = t.ady > t.adx;
    auto destOf = [pitch](int32_t x, int32_t y) { return int64_t(x) - int64_t(y) * pitch; };

    program.pixels.Clear();
    program.gapYFirst.Clear();
    program.gapXFirst.Clear();
    int32_t x = 0;
    int32_t y = 0;
    int32_t column = 0;
    int32_t columnError = 2 * s.w1 - major;
    int32_t eps = 2 * minor - major;
    program.pixels.Add(0, 0, 0, 0, 0);
    for (int32_t j = 0; j < major; ++j) {
        while (columnError >= 0) {
            ++column;
            columnError -= 2 * major;
        }
        columnError += 2 * s.w1;
        if (eps <= 0) {
            if (downMajor)
                y += t.sy;
            else
                x += t.sx;
            eps += 2 * minor;
        } else {
            eps += 2 * (minor - major);
            const int32_t dieColumn = column * s.dieStep;
            program.gapYFirst.Add(x, y + t.sy, destOf(x, y + t.sy), column - 1, dieColumn);
            program.gapXFirst.Add(x + t.sx, y, destOf(x + t.sx, y), column - 1, dieColumn);
            x += t.sx;
            y += t.sy;
        }
        program.pixels.Add(x, y, destOf(x, y), column, column * s.dieStep);
    }
}

// Where one scan line starts.
struct Line {
    int32_t x;
    int32_t y;
    int64_t dest;
    int64_t source; // source element of the line's first pixel
    int64_t die;
};

template <class Pixel>
struct Target {
    Pixel* dest;
    const Pixel* source;
    const uint16_t* die;
    uint16_t colour;
    Pixel fill;
    int64_t sourcePitch;
    Rect clip;
    Bounds bounds;
};

// First index in [lo, hi) at which a monotone run of offsets from `origin`
// leaves the half-open band [low, high), given how the offsets move.
void NarrowToBand(const std::vector<int32_t>& offsets, int32_t origin, int32_t low, int32_t high, int32_t direction,
                  size_t& lo, size_t& hi)
{
    const auto begin = offsets.begin();
    const auto end = offsets.begin() + hi;
    size_t first;
    size_t last;
    if (direction > 0) {
        first = std::partition_point(begin + lo, end, [&](int32_t v) { return origin + v < low; }) - begin;
        last = std::partition_point(begin + lo, end, [&](int32_t v) { return origin + v < high; }) - begin;
    } else {
        first = std::partition_point(begin + lo, end, [&](int32_t v) { return origin + v >= high; }) - begin;
        last = std::partition_point(begin + lo, end, [&](int32_t v) { return origin + v >= low; }) - begin;
    }
    lo = first;
    hi = std::max(first, last);
}

template <class Pixel, bool Clip, bool Track, bool Fill>
void RunOps(Target<Pixel>& t, const OpList& list, const blit::Edge& top, int32_t x, int32_t y, int64_t destBase,
            int64_t sourceBase, int64_t dieBase)
{
    const Op* ops = list.ops.data();
    const uint16_t* die = t.die + dieBase;
    const uint16_t colour = t.colour;
    size_t lo = 0;
    size_t hi = list.ops.size();
    if constexpr (Track) {
        // Pixels that pass the mask lie between the first and the last that
        // do, and those two hold the line's extremes in x and in y.
        while (lo < hi && die[ops[lo].die] != colour)
            ++lo;
        if (lo == hi)
            return;
        while (die[ops[hi - 1].die] != colour)
            --hi;
        t.bounds.Extend(x + list.xs[lo], y + list.ys[lo]);
        t.bounds.Extend(x + list.xs[hi - 1], y + list.ys[hi - 1]);
    }
    if constexpr (Clip) {
        NarrowToBand(list.xs, x, t.clip.left, t.clip.right, top.sx, lo, hi);
        NarrowToBand(list.ys, y, t.clip.top, t.clip.bottom, top.sy, lo, hi);
    }
    Pixel* dest = t.dest;
    const Pixel* source = t.source + sourceBase;
    for (size_t k = lo; k < hi; ++k) {
        const Op& op = ops[k];
        if (die[op.die] == colour) {
            if constexpr (Fill)
                dest[destBase + op.dest] = t.fill;
            else
                dest[destBase + op.dest] = source[op.source];
        }
    }
}

template <class Pixel, bool Clip, bool Track, bool Fill>
void Span(Target<Pixel>& t, const Program& program, const blit::Edge& top, const Line& line, int32_t gap)
{
    RunOps<Pixel, Clip, Track, Fill>(t, program.pixels, top, line.x, line.y, line.dest, line.source, line.die);
    if (gap != 0) {
        const OpList& gaps = gap > 0 ? program.gapYFirst : program.gapXFirst;
        // Gap pixels read the previous source row: one pitch further on in
        // the bottom-up rows.
        RunOps<Pixel, Clip, Track, Fill>(t, gaps, top, line.x, line.y, line.dest, line.source + t.sourcePitch,
                                         line.die);
    }
}

// Steps down the left edge, one scan line per step.
template <class Pixel, bool Clip, bool Track, bool Fill>
Bounds Walk(const BlitSetup& s, const Rect& rcDie, uint16_t pieceColour, uint16_t fillColour, const Program& program)
{
    Target<Pixel> t{ reinterpret_cast<Pixel*>(s.destination.bits),
                     reinterpret_cast<const Pixel*>(s.source.bits),
                     reinterpret_cast<const uint16_t*>(s.die.bits),
                     pieceColour,
                     static_cast<Pixel>(fillColour),
                     s.source.pitch,
                     s.clip,
                     {} };
    const blit::Edge& l = s.left;
    const int32_t major = l.Major();
    const int32_t minor = l.Minor();
    const bool acrossMajor = l.ady < l.adx;
    const int32_t diagonalGap = l.sx == s.top.sx ? +1 : -1;
    const int64_t xStep = l.sx;
    const int64_t yStep = -int64_t(l.sy) * s.destination.pitch;
    const int64_t sourceRowStep = -s.source.pitch;
    const int64_t dieRowStep = -s.die.pitch;

    Line line{ s.corner[0].x,
               s.corner[0].y,
               s.destination.IndexOf(s.corner[0].x, s.corner[0].y),
               s.source.IndexOf(s.sourceColumn, rcDie.top),
               s.die.IndexOf(s.dieColumn, rcDie.top) };
    Span<Pixel, Clip, Track, Fill>(t, program, s.top, line, 0);

    int32_t rowError = 2 * s.h1 - major;
    int32_t eps = 2 * minor - major;
    for (int32_t i = 0; i < major; ++i) {
        while (rowError >= 0) {
            line.source += sourceRowStep;
            line.die += dieRowStep;
            rowError -= 2 * major;
        }
        rowError += 2 * s.h1;
        int32_t gap = 0;
        if (eps <= 0) {
            if (acrossMajor) {
                line.x += l.sx;
                line.dest += xStep;
            } else {
                line.y += l.sy;
                line.dest += yStep;
            }
            eps += 2 * minor;
        } else {
            line.x += l.sx;
            line.y += l.sy;
            line.dest += xStep + yStep;
            eps += 2 * (minor - major);
            gap = diagonalGap;
        }
        Span<Pixel, Clip, Track, Fill>(t, program, s.top, line, gap);
    }
    return t.bounds;
}

using WalkFn = Bounds (*)(const BlitSetup&, const Rect&, uint16_t, uint16_t, const Program&);

// The sixteen span kinds, indexed by [16-bit][clip][track][fill].
constexpr WalkFn kWalks[2][2][2][2] = {
    { { { Walk<uint8_t, false, false, false>, Walk<uint8_t, false, false, true> },    // Span8, Span8Fill
        { Walk<uint8_t, false, true, false>, Walk<uint8_t, false, true, true> } },    // Span8Track, Span8TrackFill
      { { Walk<uint8_t, true, false, false>, Walk<uint8_t, true, false, true> },      // Span8Clip, Span8ClipFill
        { Walk<uint8_t, true, true, false>, Walk<uint8_t, true, true, true> } } },    // Span8ClipTrack(Fill)
    { { { Walk<uint16_t, false, false, false>, Walk<uint16_t, false, false, true> },  // Span16, Span16Fill
        { Walk<uint16_t, false, true, false>, Walk<uint16_t, false, true, true> } },  // Span16Track(Fill)
      { { Walk<uint16_t, true, false, false>, Walk<uint16_t, true, false, true> },    // Span16Clip(Fill)
        { Walk<uint16_t, true, true, false>, Walk<uint16_t, true, true, true> } } },  // Span16ClipTrack(Fill)
};

} // namespace

void SetBlitPath(BlitPath path)
{
    g_path.store(path, std::memory_order_relaxed);
}

BlitPath GetBlitPath()
{
    return g_path.load(std::memory_order_relaxed);
}

bool RotateBlit(const DibRecord& source, const DibRecord& die, const Rect& rcDie, uint16_t pieceColour,
                DibRecord& destination, Point anchor, double angle, const Rect& clip, Rect* out, int32_t faceUp,
                int32_t track, uint16_t fillColour)
{
    if (GetBlitPath() == BlitPath::Reference) {
        return RotateBlitReference(source, die, rcDie, pieceColour, destination, anchor, angle, clip, out, faceUp,
                                   track, fillColour);
    }
    BlitSetup setup;
    if (!blit::PrepareBlit(source, die, rcDie, destination, anchor, angle, clip, faceUp, setup))
        return false;
    // The program's buffers are kept between calls: a dragged piece is
    // redrawn at every mouse move.
    thread_local Program program;
    BuildProgram(setup, program);
    const WalkFn walk = kWalks[setup.destination.bitCount == 16][setup.needsClip][track != 0][fillColour != 0];
    const Bounds bounds = walk(setup, rcDie, pieceColour, fillColour, program);
    if (track && out)
        *out = bounds.AsRect();
    return true;
}

} // namespace qm
