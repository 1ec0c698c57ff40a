// The fast rasteriser.
//
// A piece is drawn as Lmax + 1 scan lines, stepped down its left edge, each
// a copy of one walk along a line parallel to its top edge. Every scan line
// visits the same pattern of destination moves and source columns; only its
// start, its source row and whether it follows a diagonal step of the left
// edge (and so has gap pixels) differ. So the walk along the top edge is
// stepped once per call into a small program of pixel offsets (one with gap
// pixels, one without), and each scan line replays a program from its own
// start.
//
// The pixels of one scan line all lie at different places (the walk moves
// monotonically in x and in y), so the order in which they are written
// within a line does not matter. Neighbouring lines of one kind share no
// pixel either, and are drawn together, one offset load for a pixel of each
// (LineGroup); otherwise lines are written in the walk's order.
//
// The mask is read a die row at a time, 64 pixels to a word of bits, and
// turned into runs of piece columns. Since the source column only grows
// along the walk, the pixels of one run of columns are one run of the
// program, which the inner loop writes with no test at all. The same
// monotonic walk makes the pixels inside the clip rectangle one run of the
// program, and the extreme pixels that passed the mask the first and the
// last of the runs: clipping and bounds tracking cost a few look-ups per
// line instead of a test per pixel.
//
// At right angles a scan line is a straight row or column that reads
// consecutive columns. A whole, untracked piece on a 16-bit table is then
// drawn without the walk (RotateBlitRightAngles.cpp); otherwise rows are
// masked selects eight pixels at a time, with no runs to find, and columns
// are strided copies of the runs.
//
// Pixel size, clipping, tracking and fill are compile-time options of one
// walk, instantiated sixteen times and picked once per call.
#include "diecut/RotateBlit.h"
#include "diecut/RotateBlitRightAngles.h"
#include "diecut/RotateBlitSetup.h"
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm {
namespace {

using blit::BlitSetup;
using blit::Bounds;

BlitPath InitialPath()
{
    const char* value = std::getenv("QUILTMARK_REFERENCE_BLIT");
    return value && std::strcmp(value, "1") == 0 ? BlitPath::Reference : BlitPath::Fast;
}

std::atomic<BlitPath> g_path { InitialPath() };

// One pixel of the walk along the top edge.
struct Entry {
    int32_t dest;   // destination element, from the line's first pixel
    int32_t source; // source element, from the line's first column
};

// Pixels of one walk in walking order, gap pixels included. Arrays grow to
// the largest piece seen and are reused.
struct OpList {
    std::vector<Entry> entries;         // read by the inner loops
    std::vector<int32_t> xs;            // table offsets, monotone in walking order; kept
    std::vector<int32_t> ys;            // only when clipping or tracking bounds
    std::vector<int32_t> firstAtColumn; // [c]: the first entry whose column is c or more
    int32_t size = 0;

    int32_t Size() const { return size; }
    void Reset(int32_t capacity, int32_t w1)
    {
        if (firstAtColumn.size() < size_t(w1) + 2)
            firstAtColumn.resize(size_t(w1) + 2);
        if (entries.size() < size_t(capacity)) {
            entries.resize(size_t(capacity));
            xs.resize(size_t(capacity));
            ys.resize(size_t(capacity));
        }
        size = 0;
    }
    template <bool Positions> void Add(int32_t x, int32_t y, int32_t dest, int32_t source)
    {
        entries[size] = { dest, source };
        if constexpr (Positions) {
            xs[size] = x;
            ys[size] = y;
        }
        ++size;
    }
    // Columns only grow along the walk, so the entries of columns first to
    // last are one run: firstAtColumn[first] to firstAtColumn[last + 1].
    // Called as the walk reaches each column, before its first entry.
    void StartColumn(int32_t column) { firstAtColumn[size_t(column)] = size; }
};

// The walk along the top edge, stepped once per call: as the scan lines
// after a straight step of the left edge take it (no gap pixels), and as
// those after a diagonal step take it, with a gap pixel at each diagonal
// step of the walk. The gap pixel comes before the step's x move when the
// left edge runs the same way in x as the top edge, else before its y move;
// that is fixed for the whole piece, so one list of each kind is enough.
struct Program {
    // What the walk depends on: the same key gives the same program, so a
    // piece redrawn at the same angle (a drag) reuses it.
    struct Key {
        blit::Edge top;
        int32_t w1 = -1;
        int64_t destPitch = 0;
        int64_t sourcePitch = 0;
        bool gaps = false;
        bool gapYFirst = false;
        bool positions = false;
        bool operator==(const Key&) const = default;
    };
    Key key;
    OpList plain;
    OpList gapped;
    // Non-zero when every scan line is straight, pixel k at k * stride
    // reading column k.
    int64_t straightStride = 0;

    const OpList& For(bool diagonalLine) const { return diagonalLine ? gapped : plain; }
};

// Steps the top edge as every scan line does: Bresenham's rule for the
// destination, a second error term for the source column. The table
// positions of the pixels are stored only where clipping or bounds tracking
// will look them up: an unclipped, untracked draw is the common case.
template <bool Positions> void BuildProgram(const BlitSetup& s, Program& program)
{
    const blit::Edge& t = s.top;
    const int64_t pitch = s.destination.pitch;
    const int32_t major = t.Major();
    const int32_t minor = t.Minor();
    const bool downMajor = t.ady > t.adx;
    // Gap modes other than 0 need a left edge with diagonal steps.
    const bool gaps = s.left.Minor() != 0;
    const bool gapYFirst = s.left.sx == t.sx;
    // A program with positions serves a call without them too.
    Program::Key key { t, s.w1, pitch, s.source.pitch, gaps, gapYFirst, true };
    if (key == program.key)
        return;
    key.positions = Positions;
    if (key == program.key)
        return;
    program.key = {}; // until built: a throwing resize leaves no stale key
    // Offsets stay below 2^31: |y| <= Tmax <= 32767 rows of at most 32768.
    auto destOf = [pitch](int32_t x, int32_t y) { return int32_t(int64_t(x) - int64_t(y) * pitch); };
    // A gap pixel shows the previous column of the previous source row: one
    // pitch further on in the bottom-up rows, one element back.
    const int32_t gapSource = int32_t(s.source.pitch) - 1;

    program.plain.Reset(major + 1, s.w1);
    program.gapped.Reset(gaps ? major + 1 + minor : 0, s.w1);
    auto startColumn = [&](int32_t c) {
        program.plain.StartColumn(c);
        if (gaps)
            program.gapped.StartColumn(c);
    };
    auto addPixel = [&](int32_t x, int32_t y, int32_t column) {
        program.plain.Add<Positions>(x, y, destOf(x, y), column);
        if (gaps)
            program.gapped.Add<Positions>(x, y, destOf(x, y), column);
    };
    int32_t x = 0;
    int32_t y = 0;
    int32_t column = 0;
    int32_t columnError = 2 * s.w1 - major;
    int32_t eps = 2 * minor - major;
    startColumn(0);
    addPixel(0, 0, 0);
    for (int32_t j = 0; j < major; ++j) {
        while (columnError >= 0) {
            startColumn(++column);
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
                const int32_t gapX = gapYFirst ? x : x + t.sx;
                const int32_t gapY = gapYFirst ? y + t.sy : y;
                program.gapped.Add<Positions>(gapX, gapY, destOf(gapX, gapY), column + gapSource);
            }
            x += t.sx;
            y += t.sy;
        }
        addPixel(x, y, column);
    }
    while (column <= s.w1)
        startColumn(++column); // columns beyond the walk, and the end

    // A straight walk that takes one column per step: 0, 90, 180, 270 degrees.
    program.straightStride = 0;
    if (minor == 0 && major == s.w1)
        program.straightStride = t.ady == 0 ? t.sx : -t.sy * pitch;
    program.key = key;
}

#if defined(__SSE2__)
// All ones in the lanes where the 8 elements at row equal `lanes`.
__m128i Equal8(const uint16_t* row, __m128i lanes)
{
    return _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row)), lanes);
}

// Bit i set when row[i] equals the lanes, for the 16 elements at row: the
// compare results packed to a byte each, their top bits gathered.
uint64_t Mask16(const uint16_t* row, __m128i lanes)
{
    return uint32_t(_mm_movemask_epi8(_mm_packs_epi16(Equal8(row, lanes), Equal8(row + 8, lanes))));
}
#endif

// Bit i set when row[i] == colour, for the n <= 64 elements at row.
uint64_t MaskWord(const uint16_t* row, int32_t n, uint16_t colour)
{
    uint64_t bits = 0;
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i lanes = _mm_set1_epi16(int16_t(colour));
    for (; i + 16 <= n; i += 16)
        bits |= Mask16(row + i, lanes) << i;
#endif
    for (; i < n; ++i)
        bits |= uint64_t(row[i] == colour) << i;
    return bits;
}

// The runs of piece pixels of one die row as the columns where they begin
// and end, [edge[0], edge[1]), [edge[2], edge[3]) and so on, in walking
// order. The buffer is kept between calls.
class RowRuns {
public:
    std::vector<int32_t> edge;
    int32_t count = 0; // even

    bool Empty() const { return count == 0; }

    // Once a call: the die rectangle's columns, the piece colour, and the
    // end of the die's pixels (a word that ends past the rectangle but not
    // past the die is read whole and cut to size).
    void Prepare(const Rect& rcDie, uint16_t colour, const uint16_t* dieEnd, bool mirrored)
    {
        m_left = rcDie.left;
        m_width = rcDie.right - rcDie.left;
        m_colour = colour;
        m_dieEnd = dieEnd;
        m_mirrored = mirrored;
        if (edge.size() < size_t(m_width) + 2)
            edge.resize(size_t(m_width) + 2);
#if defined(__SSE2__)
        m_lanes = _mm_set1_epi16(int16_t(colour));
#endif
    }

    void Find(const uint16_t* dieRow)
    {
        const uint16_t* row = dieRow + m_left;
        int32_t* out = edge.data();
        uint64_t previous = 0; // the last pixel of the word before, as bit 0
        int32_t base = 0;
        for (; base + 64 <= m_width; base += 64)
            out = Edges(Word64(row + base), base, previous, out);
        if (base < m_width) {
            const int32_t n = m_width - base;
            const uint64_t bits = m_dieEnd - (row + base) >= 64 ? Word64(row + base) & ((uint64_t(1) << n) - 1)
                                                                : MaskWord(row + base, n, m_colour);
            out = Edges(bits, base, previous, out);
        }
        count = int32_t(out - edge.data());
        if (count % 2)
            edge[size_t(count++)] = m_width; // a run to the row's end on a word boundary
        if (m_mirrored) {
            std::reverse(edge.begin(), edge.begin() + count);
            for (int32_t i = 0; i < count; ++i)
                edge[size_t(i)] = m_width - edge[size_t(i)];
        }
    }

private:
    // Bit i set when row[i] is of the piece, for 64 elements.
    uint64_t Word64(const uint16_t* row) const
    {
#if defined(__SSE2__)
        return Mask16(row, m_lanes) | Mask16(row + 16, m_lanes) << 16 | Mask16(row + 32, m_lanes) << 32
            | Mask16(row + 48, m_lanes) << 48;
#else
        return MaskWord(row, 64, m_colour);
#endif
    }

    // The columns where a pixel differs from the one before it.
    static int32_t* Edges(uint64_t bits, int32_t base, uint64_t& previous, int32_t* out)
    {
        uint64_t edges = bits ^ (bits << 1 | previous);
        previous = bits >> 63;
        for (; edges; edges &= edges - 1)
            *out++ = base + __builtin_ctzll(edges);
        return out;
    }

    int32_t m_left = 0;
    int32_t m_width = 0;
    uint16_t m_colour = 0;
    const uint16_t* m_dieEnd = nullptr;
    bool m_mirrored = false;
#if defined(__SSE2__)
    __m128i m_lanes {};
#endif
};

// Where one scan line starts.
struct Line {
    int32_t x;
    int32_t y;
    int64_t dest;
    int64_t source; // source element of the line's first pixel
};

template <class Pixel> struct Target {
    Pixel* dest;
    const Pixel* source;
    Pixel fill;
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

// The inner loops: entries [lo, hi) of one scan line, every one a piece
// pixel inside the clip; `out` and `in` are the line's first pixel and
// first column, and stay unused where they would lie outside the pictures.
// Kept out of line so that each address is one register plus an offset.
// Both offsets of an entry read with one load: with the pixel's own load
// and store that is three memory operations a pixel instead of four, and
// memory operations are what limit the inner loops (about 8% faster).
struct Offsets {
    int32_t dest;
    int32_t source;
};

[[gnu::always_inline]] inline Offsets OffsetsOf(const Entry& entry)
{
    static_assert(sizeof(Entry) == 8 && offsetof(Entry, source) == 4);
    constexpr int kDestShift = std::endian::native == std::endian::little ? 0 : 32;
    uint64_t both;
    std::memcpy(&both, &entry, sizeof both);
    return { int32_t(uint32_t(both >> kDestShift)), int32_t(uint32_t(both >> (32 - kDestShift))) };
}

template <class Pixel, bool Fill>
[[gnu::noinline]] void WriteEntries(Pixel* out, const Pixel* in, Pixel fill, const Entry* entries, int32_t lo,
                                    int32_t hi)
{
    if constexpr (Fill) {
#pragma GCC unroll 4
        for (int32_t k = lo; k < hi; ++k)
            out[entries[k].dest] = fill;
    } else {
#pragma GCC unroll 4
        for (int32_t k = lo; k < hi; ++k) {
            const Offsets o = OffsetsOf(entries[k]);
            out[o.dest] = in[o.source];
        }
    }
}

// A straight line: the n pixels from `out` on, `stride` apart, from the
// columns from `in` on. Rows (stride +1 or -1, only with bounds tracked)
// and columns (a row pitch) alike.
template <class Pixel, bool Fill>
[[gnu::noinline]] void WriteStraight(Pixel* out, const Pixel* in, Pixel fill, int64_t stride, int32_t n)
{
#pragma GCC unroll 4
    for (int32_t k = 0; k < n; ++k, out += stride)
        *out = Fill ? fill : in[k];
}

// A straight row with the mask tested per pixel, written as a select so
// that the compiler can do several at once: cheaper than finding the runs
// when there are no bounds to track. Pixels outside the mask are written
// back unchanged; every one lies inside the clip.
template <class Pixel, bool Fill, int DestStep, int DieStep>
[[gnu::always_inline]] inline void SelectRow(const Target<Pixel>& t, uint16_t colour, const uint16_t* die, int64_t dest,
                                             int64_t source, int32_t lo, int32_t hi)
{
    Pixel* out = t.dest + dest;
    const Pixel* in = t.source + source;
#if defined(__SSE2__)
    if constexpr (sizeof(Pixel) == 2) {
        if (hi - lo >= 8)
            return blit::SelectRow16<Fill, DestStep, DieStep>(out, in, t.fill, die, colour, lo, hi);
    }
#endif
    for (int32_t k = lo; k < hi; ++k) {
        const Pixel value = Fill ? t.fill : in[k];
        Pixel& d = out[DestStep * k];
        d = die[DieStep * k] == colour ? value : d;
    }
}

template <class Pixel, bool Clip, bool Fill>
void RunRow(const Target<Pixel>& t, const OpList& list, int64_t destStep, int32_t dieStep, const blit::Edge& top,
            const Line& line, uint16_t colour, const uint16_t* die)
{
    int32_t lo = 0;
    int32_t hi = list.Size();
    if constexpr (Clip) {
        NarrowToBand(list.xs.data(), line.x, t.clip.left, t.clip.right, top.sx, lo, hi);
        NarrowToBand(list.ys.data(), line.y, t.clip.top, t.clip.bottom, top.sy, lo, hi);
    }
    if (destStep > 0)
        dieStep > 0 ? SelectRow<Pixel, Fill, 1, 1>(t, colour, die, line.dest, line.source, lo, hi)
                    : SelectRow<Pixel, Fill, 1, -1>(t, colour, die, line.dest, line.source, lo, hi);
    else
        dieStep > 0 ? SelectRow<Pixel, Fill, -1, 1>(t, colour, die, line.dest, line.source, lo, hi)
                    : SelectRow<Pixel, Fill, -1, -1>(t, colour, die, line.dest, line.source, lo, hi);
}

// One list of one scan line: the entries of each run of piece columns,
// then (tracking) the first and the last of them, limited (clipping) to
// those inside the clip.
template <class Pixel, bool Clip, bool Track, bool Fill>
void RunList(Target<Pixel>& t, const OpList& list, int64_t straightStride, const blit::Edge& top, const Line& line,
             const RowRuns& runs)
{
    int32_t lo = 0;
    int32_t hi = list.Size();
    if constexpr (Clip) {
        NarrowToBand(list.xs.data(), line.x, t.clip.left, t.clip.right, top.sx, lo, hi);
        NarrowToBand(list.ys.data(), line.y, t.clip.top, t.clip.bottom, top.sy, lo, hi);
        if (!Track && lo >= hi)
            return;
    }
    const int32_t* firstAt = list.firstAtColumn.data();
    int32_t first = list.Size();
    int32_t last = -1;
    for (int32_t i = 0; i < runs.count; i += 2) {
        const int32_t begin = firstAt[runs.edge[i]];
        const int32_t end = firstAt[runs.edge[i + 1]];
        if constexpr (Track) {
            // Along the walk x and y move one way only, so the first and
            // the last pixel that pass the mask hold the line's extremes.
            if (begin < end) {
                first = std::min(first, begin);
                last = end - 1;
            }
        }
        const int32_t from = std::max(begin, lo);
        const int32_t to = std::min(end, hi);
        if (from >= to)
            continue;
        if (straightStride != 0)
            WriteStraight<Pixel, Fill>(t.dest + (line.dest + from * straightStride), t.source + (line.source + from),
                                       t.fill, straightStride, to - from);
        else
            WriteEntries<Pixel, Fill>(t.dest + line.dest, t.source + line.source, t.fill, list.entries.data(), from,
                                      to);
    }
    if constexpr (Track) {
        if (last >= 0) {
            t.bounds.Extend(line.x + list.xs[first], line.y + list.ys[first]);
            t.bounds.Extend(line.x + list.xs[last], line.y + list.ys[last]);
        }
    }
}

// Neighbouring scan lines of one kind, drawn together. The lines that
// follow straight steps of the left edge, or those that follow diagonal
// steps, are one list of entries moved by a fixed step from line to line,
// and such lines share no pixel:
// - a straight step runs along the left edge's major axis, which is the
//   top edge's minor one (the edges are square to each other), while each
//   entry of the list without gap pixels lies one further along the major
//   axis than the one before (along both, on a top edge at 45 degrees);
// - a diagonal step is the walk's direction turned by a quarter, so it goes
//   with the walk in one of x and y and against it in the other, while of
//   any two entries (gap pixels included) one lies beyond the other in both.
// So an entry's offsets, read once, serve the pixel of every line of the
// group, in any order. A line of the other kind reads another list, and
// closes the group.
constexpr int32_t kMaxGroup = 4;

// Entries [lo, hi) of N lines at once; outs[j] and ins[j] are line j's first
// pixel and first column.
template <class Pixel, bool Fill, int N>
[[gnu::noinline]] void WriteGroup(std::array<Pixel*, N> outs, std::array<const Pixel*, N> ins, Pixel fill,
                                  const Entry* entries, int32_t lo, int32_t hi)
{
#pragma GCC unroll 2
    for (int32_t k = lo; k < hi; ++k) {
        const Offsets o = OffsetsOf(entries[k]);
#pragma GCC unroll 4
        for (int j = 0; j < N; ++j)
            outs[size_t(j)][o.dest] = Fill ? fill : ins[size_t(j)][o.source];
    }
}

// Gathers the lines of an unclipped, untracked walk at any angle but a right
// one: a line whose die row is one run of piece pixels joins the group of
// the lines before it when it is of their kind; any other line is drawn on
// its own after the group.
template <class Pixel, bool Fill> class LineGroup {
public:
    LineGroup(Target<Pixel>& t, const Program& program, const blit::Edge& top) : m_t(t), m_program(program), m_top(top)
    {
    }

    void Add(const Line& line, bool diagonal, const RowRuns& runs)
    {
        if (m_count > 0 && diagonal != m_diagonal)
            Flush();
        if (runs.Empty())
            return; // no piece pixel in this die row
        const OpList& list = m_program.For(diagonal);
        if (runs.count != 2) {
            Flush();
            RunList<Pixel, false, false, Fill>(m_t, list, 0, m_top, line, runs);
            return;
        }
        const int32_t lo = list.firstAtColumn[size_t(runs.edge[0])];
        const int32_t hi = list.firstAtColumn[size_t(runs.edge[1])];
        if (lo >= hi)
            return;
        if (m_count == kMaxGroup)
            Flush();
        m_diagonal = diagonal;
        m_members[m_count++] = { line, lo, hi };
    }

    void Flush()
    {
        if (m_count == 0)
            return;
        const Entry* entries = m_program.For(m_diagonal).entries.data();
        int32_t lo = m_members[0].lo;
        int32_t hi = m_members[0].hi;
        for (int32_t j = 1; j < m_count; ++j) {
            lo = std::max(lo, m_members[j].lo);
            hi = std::min(hi, m_members[j].hi);
        }
        if (m_count < 2 || lo >= hi)
            lo = hi = 0; // nothing shared: each line on its own
        switch (lo < hi ? m_count : 0) {
        case 2:
            WriteShared<2>(entries, lo, hi);
            break;
        case 3:
            WriteShared<3>(entries, lo, hi);
            break;
        case 4:
            WriteShared<4>(entries, lo, hi);
            break;
        default:
            break;
        }
        for (int32_t j = 0; j < m_count; ++j) {
            const Member& m = m_members[j];
            Pixel* out = m_t.dest + m.line.dest;
            const Pixel* in = m_t.source + m.line.source;
            if (lo >= hi) {
                WriteEntries<Pixel, Fill>(out, in, m_t.fill, entries, m.lo, m.hi);
                continue;
            }
            if (m.lo < lo)
                WriteEntries<Pixel, Fill>(out, in, m_t.fill, entries, m.lo, lo);
            if (hi < m.hi)
                WriteEntries<Pixel, Fill>(out, in, m_t.fill, entries, hi, m.hi);
        }
        m_count = 0;
    }

private:
    struct Member {
        Line line;
        int32_t lo, hi; // the entries that pass the mask
    };

    template <int N> void WriteShared(const Entry* entries, int32_t lo, int32_t hi)
    {
        std::array<Pixel*, N> outs;
        std::array<const Pixel*, N> ins;
        for (int j = 0; j < N; ++j) {
            outs[size_t(j)] = m_t.dest + m_members[j].line.dest;
            ins[size_t(j)] = m_t.source + m_members[j].line.source;
        }
        WriteGroup<Pixel, Fill, N>(outs, ins, m_t.fill, entries, lo, hi);
    }

    Target<Pixel>& m_t;
    const Program& m_program;
    const blit::Edge& m_top;
    Member m_members[kMaxGroup];
    int32_t m_count = 0;
    bool m_diagonal = false;
};

// Steps down the left edge, one scan line per step.
template <class Pixel, bool Clip, bool Track, bool Fill>
Bounds Walk(const BlitSetup& s, const Rect& rcDie, uint16_t pieceColour, uint16_t fillColour, Program& program,
            RowRuns& runs)
{
    Target<Pixel> t { reinterpret_cast<Pixel*>(s.destination.bits),
                      reinterpret_cast<const Pixel*>(s.source.bits),
                      static_cast<Pixel>(fillColour),
                      s.clip,
                      {} };
    const blit::Edge& l = s.left;
    const int32_t major = l.Major();
    const int32_t minor = l.Minor();
    const bool acrossMajor = l.ady < l.adx;
    const int64_t xStep = l.sx;
    const int64_t yStep = -int64_t(l.sy) * s.destination.pitch;
    const int64_t sourceRowStep = -s.source.pitch;
    const int64_t dieRowStep = -s.die.pitch;
    const bool mirrored = s.dieStep < 0;
    const uint16_t* dieRow = reinterpret_cast<const uint16_t*>(s.die.bits) + s.die.IndexOf(0, rcDie.top);
    const uint16_t* dieEnd = reinterpret_cast<const uint16_t*>(s.die.bits) + s.die.height * s.die.pitch;
    // Straight rows test the mask as they copy, unless bounds are tracked.
    const bool selectRows = !Track && (program.straightStride == 1 || program.straightStride == -1);
    const int32_t firstDieColumn = mirrored ? rcDie.right - 1 : rcDie.left;
    const blit::Edge& top = s.top;
    const bool grouped = !Clip && !Track && program.straightStride == 0;
    LineGroup<Pixel, Fill> group(t, program, top);
    auto runLines = [&](const Line& line, bool diagonal) {
        if (grouped) {
            group.Add(line, diagonal, runs);
            return;
        }
        if (selectRows) {
            RunRow<Pixel, Clip, Fill>(t, program.plain, program.straightStride, s.dieStep, s.top, line, pieceColour,
                                      dieRow + firstDieColumn);
            return;
        }
        if (runs.Empty())
            return; // no piece pixel in this die row
        // Lines with gap pixels are never straight.
        RunList<Pixel, Clip, Track, Fill>(t, program.For(diagonal), diagonal ? 0 : program.straightStride, s.top, line,
                                          runs);
    };

    runs.Prepare(rcDie, pieceColour, dieEnd, mirrored);
    Line line { s.corner[0].x, s.corner[0].y, s.destination.IndexOf(s.corner[0].x, s.corner[0].y),
                s.source.IndexOf(s.sourceColumn, rcDie.top) };
    if (!selectRows)
        runs.Find(dieRow);
    runLines(line, false);

    int32_t rowError = 2 * s.h1 - major;
    int32_t eps = 2 * minor - major;
    for (int32_t i = 0; i < major; ++i) {
        bool newRow = false;
        while (rowError >= 0) {
            line.source += sourceRowStep;
            dieRow += dieRowStep;
            rowError -= 2 * major;
            newRow = true;
        }
        rowError += 2 * s.h1;
        if (newRow && !selectRows)
            runs.Find(dieRow);
        bool diagonal = false;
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
            diagonal = true;
        }
        runLines(line, diagonal);
    }
    if (grouped)
        group.Flush();
    return t.bounds;
}

using WalkFn = Bounds (*)(const BlitSetup&, const Rect&, uint16_t, uint16_t, Program&, RowRuns&);

// The sixteen span kinds, indexed by [16-bit][clip][track][fill].
constexpr WalkFn kWalks[2][2][2][2] = {
    { { { Walk<uint8_t, false, false, false>, Walk<uint8_t, false, false, true> },   // Span8, Span8Fill
        { Walk<uint8_t, false, true, false>, Walk<uint8_t, false, true, true> } },   // Span8Track, Span8TrackFill
      { { Walk<uint8_t, true, false, false>, Walk<uint8_t, true, false, true> },     // Span8Clip, Span8ClipFill
        { Walk<uint8_t, true, true, false>, Walk<uint8_t, true, true, true> } } },   // Span8ClipTrack(Fill)
    { { { Walk<uint16_t, false, false, false>, Walk<uint16_t, false, false, true> }, // Span16, Span16Fill
        { Walk<uint16_t, false, true, false>, Walk<uint16_t, false, true, true> } }, // Span16Track(Fill)
      { { Walk<uint16_t, true, false, false>, Walk<uint16_t, true, false, true> },   // Span16Clip(Fill)
        { Walk<uint16_t, true, true, false>, Walk<uint16_t, true, true, true> } } }, // Span16ClipTrack(Fill)
};

} // namespace

void SetBlitPath(BlitPath path) { g_path.store(path, std::memory_order_relaxed); }

BlitPath GetBlitPath() { return g_path.load(std::memory_order_relaxed); }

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
    if (!setup.needsClip && !track && setup.destination.bitCount == 16) {
        if (blit::ScanLinesAreColumns(setup)) {
            blit::DrawColumnBlocks(setup, rcDie, pieceColour, fillColour);
            return true;
        }
        if (blit::ScanLinesAreRows(setup)) {
            blit::DrawRows(setup, rcDie, pieceColour, fillColour);
            return true;
        }
    }
    // The program's buffers are kept between calls: a dragged piece is
    // redrawn at every mouse move.
    thread_local Program program;
    thread_local RowRuns runs;
    if (setup.needsClip || track)
        BuildProgram<true>(setup, program);
    else
        BuildProgram<false>(setup, program);
    const WalkFn walk = kWalks[setup.destination.bitCount == 16][setup.needsClip][track != 0][fillColour != 0];
    const Bounds bounds = walk(setup, rcDie, pieceColour, fillColour, program, runs);
    if (track && out)
        *out = bounds.AsRect();
    return true;
}

} // namespace qm
