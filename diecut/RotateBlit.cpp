// The fast rasteriser.
//
// A piece is drawn as Lmax + 1 scan lines, stepped down its left edge, each
// a copy of one walk along a line parallel to its top edge. Every scan line
// visits the same pattern of destination moves and source columns; only its
// start, its source row and its gap mode differ. So the walk along the top
// edge is stepped once per call into a small program of pixel offsets (one
// per gap mode), and each scan line replays a program from its own start.
//
// The pixels of one scan line all lie at different places (the walk moves
// monotonically in x and in y), so the order in which they are written
// within a line does not matter; lines are still written in order, since a
// later line may cover a pixel of an earlier one. The same monotonic walk
// makes the pixels inside the clip rectangle one unbroken run of the
// program, and the extreme pixels that passed the mask the first and the
// last that did: clipping and bounds tracking cost a few look-ups per line
// instead of a test per pixel. And since the source column only grows along
// the walk, a line replays only the run of entries between the first and
// the last piece pixel of its die row, found with a few wide compares.
//
// At 0 and 180 degrees a scan line is a straight row, copied by a loop that
// the compiler turns into wide selects. Elsewhere every pixel needs its own
// store; that inner loop is as short as the mask test allows.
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

// One walk along the top edge: the pixels of a scan line in walking order,
// gap pixels included. Arrays grow to the largest piece seen and are
// reused; `size` counts the entries in use.
struct Entry {
    int32_t dest;   // destination element, from the line's first pixel
    int32_t column; // die column (the mask), from the line's first
    int32_t extra;  // a gap pixel's further source offset; 0 for a regular one
    int32_t Dest() const { return dest; }
    int32_t Column() const { return column; }
    int32_t Source() const { return column + extra; }
};

struct OpList {
    std::vector<Entry> entries; // read together by the inner loop
    std::vector<int32_t> xs;    // table offsets, monotone in walking order
    std::vector<int32_t> ys;
    std::vector<int32_t> firstAtColumn; // [c]: the first entry whose column is c or more
    int32_t size = 0;

    void Reset(int32_t capacity)
    {
        if (entries.size() < size_t(capacity)) {
            entries.resize(size_t(capacity));
            xs.resize(size_t(capacity));
            ys.resize(size_t(capacity));
        }
        size = 0;
    }
    void Add(int32_t x, int32_t y, int32_t dest, int32_t column, int32_t extraSource)
    {
        entries[size] = { dest, column, extraSource };
        xs[size] = x;
        ys[size] = y;
        ++size;
    }
    // Columns only grow along the walk, so the entries of columns first to
    // last are one run: firstAtColumn[first] to firstAtColumn[last + 1].
    void IndexColumns(int32_t w1)
    {
        if (firstAtColumn.size() < size_t(w1) + 2)
            firstAtColumn.resize(size_t(w1) + 2);
        int32_t k = 0;
        for (int32_t c = 0; c <= w1 + 1; ++c) {
            while (k < size && entries[k].Column() < c)
                ++k;
            firstAtColumn[c] = k;
        }
    }
};

// The walk along the top edge, stepped once per call, for each gap mode: 0
// (no gap pixels), +1 (a gap pixel before each diagonal step's x move) and
// -1 (before its y move).
struct Program {
    OpList plain;
    OpList gapYFirst;
    OpList gapXFirst;
    // At 0 and 180 degrees a scan line is a row of consecutive pixels that
    // reads consecutive source columns.
    bool straightRow = false;

    const OpList& ForGap(int32_t gap) const { return gap == 0 ? plain : gap > 0 ? gapYFirst : gapXFirst; }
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
    // Gap modes other than 0 need a left edge with diagonal steps.
    const bool gaps = s.left.Minor() != 0;
    // Offsets stay below 2^31: |y| <= Tmax <= 32767 rows of at most 32768.
    auto destOf = [pitch](int32_t x, int32_t y) { return int32_t(int64_t(x) - int64_t(y) * pitch); };
    // A gap pixel shows the previous column of the previous source row: one
    // pitch further on in the bottom-up rows, one element back.
    const int32_t gapSource = int32_t(s.source.pitch) - 1;

    program.plain.Reset(major + 1);
    program.gapYFirst.Reset(gaps ? 2 * major + 1 : 0);
    program.gapXFirst.Reset(gaps ? 2 * major + 1 : 0);
    auto addPixel = [&](int32_t x, int32_t y, int32_t column) {
        program.plain.Add(x, y, destOf(x, y), column, 0);
        if (gaps) {
            program.gapYFirst.Add(x, y, destOf(x, y), column, 0);
            program.gapXFirst.Add(x, y, destOf(x, y), column, 0);
        }
    };
    int32_t x = 0;
    int32_t y = 0;
    int32_t column = 0;
    int32_t columnError = 2 * s.w1 - major;
    int32_t eps = 2 * minor - major;
    addPixel(0, 0, 0);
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
            if (gaps) {
                program.gapYFirst.Add(x, y + t.sy, destOf(x, y + t.sy), column, gapSource);
                program.gapXFirst.Add(x + t.sx, y, destOf(x + t.sx, y), column, gapSource);
            }
            x += t.sx;
            y += t.sy;
        }
        addPixel(x, y, column);
    }
    program.plain.IndexColumns(s.w1);
    if (gaps) {
        program.gapYFirst.IndexColumns(s.w1);
        program.gapXFirst.IndexColumns(s.w1);
    }
    program.straightRow = t.ady == 0 && major == s.w1;
}

// Where the piece's pixels lie in one die row, as columns counted in
// walking order; first > last when the row has none.
struct RowExtent {
    int32_t first = 1;
    int32_t last = 0;
};

#if defined(__GNUC__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define QM_WIDE_COMPARE 1
using Lanes16 = uint16_t __attribute__((vector_size(16)));

// One bit per pixel of the eight at p: bit 2i set when pixel i equals the
// colour (two bits per 16-bit lane).
inline uint64_t EqualBits(const uint16_t* p, Lanes16 colour, uint64_t& high)
{
    Lanes16 v;
    std::memcpy(&v, p, sizeof v);
    const auto equal = v == colour;
    uint64_t halves[2];
    std::memcpy(halves, &equal, sizeof halves);
    high = halves[1];
    return halves[0];
}
#endif

// First x in [from, to) with row[x] == colour, or to.
int32_t FindFirst(const uint16_t* row, int32_t from, int32_t to, uint16_t colour)
{
    int32_t x = from;
#if QM_WIDE_COMPARE
    const Lanes16 lanes = colour - Lanes16 {};
    for (; x + 8 <= to; x += 8) {
        uint64_t high;
        const uint64_t low = EqualBits(row + x, lanes, high);
        if (low)
            return x + __builtin_ctzll(low) / 16;
        if (high)
            return x + 4 + __builtin_ctzll(high) / 16;
    }
#endif
    while (x < to && row[x] != colour)
        ++x;
    return x;
}

// Last x in [from, to) with row[x] == colour, or from - 1.
int32_t FindLast(const uint16_t* row, int32_t from, int32_t to, uint16_t colour)
{
    int32_t x = to;
#if QM_WIDE_COMPARE
    const Lanes16 lanes = colour - Lanes16 {};
    for (; x - 8 >= from; x -= 8) {
        uint64_t high;
        const uint64_t low = EqualBits(row + x - 8, lanes, high);
        if (high)
            return x - 4 + (63 - __builtin_clzll(high)) / 16;
        if (low)
            return x - 8 + (63 - __builtin_clzll(low)) / 16;
    }
#endif
    while (x > from && row[x - 1] != colour)
        --x;
    return x - 1;
}

RowExtent ExtentOf(const uint16_t* dieRow, const Rect& rcDie, uint16_t colour, bool mirrored)
{
    const int32_t first = FindFirst(dieRow, rcDie.left, rcDie.right, colour);
    if (first == rcDie.right)
        return {};
    const int32_t last = FindLast(dieRow, first, rcDie.right, colour);
    if (mirrored)
        return { rcDie.right - 1 - last, rcDie.right - 1 - first };
    return { first - rcDie.left, last - rcDie.left };
}

// Where one scan line starts.
struct Line {
    int32_t x;
    int32_t y;
    int64_t dest;
    int64_t source; // source element of the line's first pixel
    int64_t die;    // die element of the line's first pixel
};

template <class Pixel>
struct Target {
    Pixel* dest;
    const Pixel* source;
    const uint16_t* die;
    uint16_t colour;
    Pixel fill;
    int32_t dieStep;
    Rect clip;
    Bounds bounds;
};

// Narrows [lo, hi) to the entries whose offset from `origin` lies in the
// half-open band [low, high); offsets run monotonically in `direction`.
void NarrowToBand(const int32_t* offsets, int32_t origin, int32_t low, int32_t high, int32_t direction, int32_t& lo,
                  int32_t& hi)
{
    const int32_t* begin = offsets + lo;
    const int32_t* end = offsets + hi;
    const int32_t* first;
    const int32_t* last;
    if (direction > 0) {
        first = std::partition_point(begin, end, [&](int32_t v) { return origin + v < low; });
        last = std::partition_point(first, end, [&](int32_t v) { return origin + v < high; });
    } else {
        first = std::partition_point(begin, end, [&](int32_t v) { return origin + v >= high; });
        last = std::partition_point(first, end, [&](int32_t v) { return origin + v >= low; });
    }
    lo = int32_t(first - offsets);
    hi = int32_t(last - offsets);
}

// How the entries of a scan line are laid out: a straight row of
// consecutive pixels and columns, a plain walk (every entry reads the source
// at its die column), or a walk with gap pixels (which read elsewhere).
enum class LineKind { Straight, Plain, WithGaps };

// The inner loops. Entries in [lo, hi) of one scan line; `die` and `source`
// point at the line's first column, `destBase` is its first pixel.
template <class Pixel, bool Fill, int DieStep, bool Gaps>
void PlotEntries(const Target<Pixel>& t, const OpList& list, int64_t destBase, const Pixel* source,
                 const uint16_t* die, int32_t lo, int32_t hi)
{
    const Entry* entries = list.entries.data();
    Pixel* out = t.dest;
    const uint16_t colour = t.colour;
    for (int32_t k = lo; k < hi; ++k) {
        const Entry& e = entries[k];
        const int32_t c = e.column;
        if (die[DieStep * c] == colour) {
            if constexpr (Fill)
                out[destBase + e.dest] = t.fill;
            else
                out[destBase + e.dest] = source[Gaps ? c + e.extra : c];
        }
    }
}

// A straight row: consecutive pixels from consecutive columns, written as
// a select so that the compiler can do several at once. Pixels outside the
// mask are written back unchanged; every one lies inside the clip.
template <class Pixel, bool Fill, int DestStep, int DieStep>
void PlotRow(const Target<Pixel>& t, int64_t destBase, const Pixel* source, const uint16_t* die, int32_t lo,
             int32_t hi)
{
    Pixel* out = t.dest;
    const uint16_t colour = t.colour;
    const Pixel fill = t.fill;
    for (int32_t k = lo; k < hi; ++k) {
        const Pixel value = Fill ? fill : source[k];
        Pixel& d = out[destBase + DestStep * k];
        d = die[DieStep * k] == colour ? value : d;
    }
}

template <class Pixel, bool Fill>
void Plot(const Target<Pixel>& t, const OpList& list, LineKind kind, int32_t destStep, int64_t destBase,
          const Pixel* source, const uint16_t* die, int32_t lo, int32_t hi)
{
    if (lo >= hi)
        return;
    if (kind == LineKind::Straight) {
        if (destStep > 0)
            t.dieStep > 0 ? PlotRow<Pixel, Fill, 1, 1>(t, destBase, source, die, lo, hi)
                          : PlotRow<Pixel, Fill, 1, -1>(t, destBase, source, die, lo, hi);
        else
            t.dieStep > 0 ? PlotRow<Pixel, Fill, -1, 1>(t, destBase, source, die, lo, hi)
                          : PlotRow<Pixel, Fill, -1, -1>(t, destBase, source, die, lo, hi);
    } else {
        if (kind == LineKind::WithGaps)
            t.dieStep > 0 ? PlotEntries<Pixel, Fill, 1, true>(t, list, destBase, source, die, lo, hi)
                          : PlotEntries<Pixel, Fill, -1, true>(t, list, destBase, source, die, lo, hi);
        else
            t.dieStep > 0 ? PlotEntries<Pixel, Fill, 1, false>(t, list, destBase, source, die, lo, hi)
                          : PlotEntries<Pixel, Fill, -1, false>(t, list, destBase, source, die, lo, hi);
    }
}

// One list of one scan line: only the entries of the columns that hold
// piece pixels in this die row, then (tracking) the first and last that
// pass the mask, then (clipping) those inside the clip.
template <class Pixel, bool Clip, bool Track, bool Fill>
void RunList(Target<Pixel>& t, const OpList& list, LineKind kind, const blit::Edge& top, const Line& line,
             int64_t sourceBase, const RowExtent& extent)
{
    int32_t lo = list.firstAtColumn[extent.first];
    int32_t hi = list.firstAtColumn[extent.last + 1];
    const uint16_t* die = t.die + line.die;
    const Entry* entries = list.entries.data();
    if constexpr (Track) {
        // Along the walk x and y move one way only, so the first and the
        // last pixel that pass the mask hold the line's extremes.
        while (lo < hi && die[t.dieStep * entries[lo].Column()] != t.colour)
            ++lo;
        if (lo == hi)
            return;
        while (die[t.dieStep * entries[hi - 1].Column()] != t.colour)
            --hi;
        t.bounds.Extend(line.x + list.xs[lo], line.y + list.ys[lo]);
        t.bounds.Extend(line.x + list.xs[hi - 1], line.y + list.ys[hi - 1]);
    }
    if constexpr (Clip) {
        NarrowToBand(list.xs.data(), line.x, t.clip.left, t.clip.right, top.sx, lo, hi);
        NarrowToBand(list.ys.data(), line.y, t.clip.top, t.clip.bottom, top.sy, lo, hi);
    }
    Plot<Pixel, Fill>(t, list, kind, top.sx, line.dest, t.source + sourceBase, die, lo, hi);
}

template <class Pixel, bool Clip, bool Track, bool Fill>
void Span(Target<Pixel>& t, const Program& program, const blit::Edge& top, const Line& line, int32_t gap,
          const RowExtent& extent)
{
    if (extent.first > extent.last)
        return; // no piece pixel in this die row
    // Lines with gap pixels are never straight rows.
    const LineKind kind = gap != 0 ? LineKind::WithGaps : program.straightRow ? LineKind::Straight : LineKind::Plain;
    RunList<Pixel, Clip, Track, Fill>(t, program.ForGap(gap), kind, top, line, line.source, extent);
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
                     s.dieStep,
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
    const bool mirrored = s.dieStep < 0;

    Line line{ s.corner[0].x,
               s.corner[0].y,
               s.destination.IndexOf(s.corner[0].x, s.corner[0].y),
               s.source.IndexOf(s.sourceColumn, rcDie.top),
               s.die.IndexOf(s.dieColumn, rcDie.top) };
    const uint16_t* dieRows = t.die + s.die.IndexOf(0, rcDie.top);
    RowExtent extent = ExtentOf(dieRows, rcDie, pieceColour, mirrored);
    Span<Pixel, Clip, Track, Fill>(t, program, s.top, line, 0, extent);

    int32_t rowError = 2 * s.h1 - major;
    int32_t eps = 2 * minor - major;
    for (int32_t i = 0; i < major; ++i) {
        bool newRow = false;
        while (rowError >= 0) {
            line.source += sourceRowStep;
            line.die += dieRowStep;
            dieRows += dieRowStep;
            rowError -= 2 * major;
            newRow = true;
        }
        rowError += 2 * s.h1;
        if (newRow)
            extent = ExtentOf(dieRows, rcDie, pieceColour, mirrored);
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
        Span<Pixel, Clip, Track, Fill>(t, program, s.top, line, gap, extent);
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
