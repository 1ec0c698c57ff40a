// At 0 and 180 degrees every scan line is a table row, read from one die
// row and one source row: a select eight pixels at a time, with nothing
// to step.
//
// At 90 and 270 degrees the scan lines are table columns, so each line's
// pixels lie a row pitch apart and every one is a separate store. Eight lines by
// eight pixels are an 8 x 8 block, though, whose die and source values are
// eight short rows: turned round in registers they become eight short
// table rows, written with the mask tested in a select, eight pixels a
// store. Pixels outside the mask are written back unchanged; the whole
// piece lies inside the clip, so every one of them may be written.
#include "diecut/RotateBlitRightAngles.h"

namespace qm::blit {
namespace {

// Element addresses of (line, entry): line 0 entry 0 plus the steps. Each
// edge runs straight along x or y, so a step along it is one element or one
// row pitch.
struct Frame {
    const uint16_t* die;
    const uint16_t* source;
    uint16_t* dest;
    int64_t dieLine, dieEntry;
    int64_t sourceLine; // an entry is the next source column
    int64_t destLine, destEntry;
    uint16_t colour;

    static int64_t StepAlong(const Edge& e, int64_t pitch) { return e.ady == 0 ? e.sx : -e.sy * pitch; }

    Frame(const BlitSetup& s, const Rect& rcDie, uint16_t pieceColour)
        : die(reinterpret_cast<const uint16_t*>(s.die.bits) + s.die.IndexOf(s.dieColumn, rcDie.top)),
          source(reinterpret_cast<const uint16_t*>(s.source.bits) + s.source.IndexOf(s.sourceColumn, rcDie.top)),
          dest(reinterpret_cast<uint16_t*>(s.destination.bits) + s.destination.IndexOf(s.corner[0].x, s.corner[0].y)),
          dieLine(-s.die.pitch),
          dieEntry(s.dieStep),
          sourceLine(-s.source.pitch),
          destLine(StepAlong(s.left, s.destination.pitch)),
          destEntry(StepAlong(s.top, s.destination.pitch)),
          colour(pieceColour)
    {
    }
};

// Lines [line0, line1) by entries [entry0, entry1), a pixel at a time.
template <bool Fill>
void DrawPixels(const Frame& f, uint16_t fill, int32_t line0, int32_t line1, int32_t entry0, int32_t entry1)
{
    for (int32_t line = line0; line < line1; ++line)
        for (int32_t e = entry0; e < entry1; ++e)
            if (f.die[line * f.dieLine + e * f.dieEntry] == f.colour)
                f.dest[line * f.destLine + e * f.destEntry] = Fill ? fill : f.source[line * f.sourceLine + e];
}

#if defined(__SSE2__)
// Rows become columns: afterwards r[j] holds element j of every r[i], in i order.
[[gnu::always_inline]] inline void Transpose8x8(__m128i (&r)[8])
{
    const __m128i a0 = _mm_unpacklo_epi16(r[0], r[1]), a1 = _mm_unpackhi_epi16(r[0], r[1]);
    const __m128i a2 = _mm_unpacklo_epi16(r[2], r[3]), a3 = _mm_unpackhi_epi16(r[2], r[3]);
    const __m128i a4 = _mm_unpacklo_epi16(r[4], r[5]), a5 = _mm_unpackhi_epi16(r[4], r[5]);
    const __m128i a6 = _mm_unpacklo_epi16(r[6], r[7]), a7 = _mm_unpackhi_epi16(r[6], r[7]);
    const __m128i b0 = _mm_unpacklo_epi32(a0, a2), b1 = _mm_unpackhi_epi32(a0, a2);
    const __m128i b2 = _mm_unpacklo_epi32(a1, a3), b3 = _mm_unpackhi_epi32(a1, a3);
    const __m128i b4 = _mm_unpacklo_epi32(a4, a6), b5 = _mm_unpackhi_epi32(a4, a6);
    const __m128i b6 = _mm_unpacklo_epi32(a5, a7), b7 = _mm_unpackhi_epi32(a5, a7);
    r[0] = _mm_unpacklo_epi64(b0, b4);
    r[1] = _mm_unpackhi_epi64(b0, b4);
    r[2] = _mm_unpacklo_epi64(b1, b5);
    r[3] = _mm_unpackhi_epi64(b1, b5);
    r[4] = _mm_unpacklo_epi64(b2, b6);
    r[5] = _mm_unpackhi_epi64(b2, b6);
    r[6] = _mm_unpacklo_epi64(b3, b7);
    r[7] = _mm_unpackhi_epi64(b3, b7);
}

__m128i Load8(const uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// Lines [line, line + 8) by entries [entry, entry + 8). Register lane i
// holds the line whose pixel is the i-th from the left on the table, so
// that a turned-round register is one left-to-right run of a table row.
template <bool Fill> void DrawBlock(const Frame& f, __m128i fill, int32_t line, int32_t entry)
{
    const bool leftward = f.destLine < 0;
    const int64_t lane0 = leftward ? line + 7 : line; // the line drawn leftmost
    const int64_t laneStep = leftward ? -1 : 1;
    // A mirrored die row runs backwards: load its eight from the far end,
    // so that die lane j holds entry + 7 - j.
    const bool mirrored = f.dieEntry < 0;
    const uint16_t* die = f.die + lane0 * f.dieLine + (mirrored ? entry + 7 : entry) * f.dieEntry;
    const int64_t dieStep = laneStep * f.dieLine;
    const __m128i colour = _mm_set1_epi16(int16_t(f.colour));
    __m128i mask[8];
#pragma GCC unroll 8
    for (int32_t i = 0; i < 8; ++i)
        mask[i] = _mm_cmpeq_epi16(Load8(die + i * dieStep), colour);
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(mask[0], mask[1]), _mm_or_si128(mask[2], mask[3])),
                                     _mm_or_si128(_mm_or_si128(mask[4], mask[5]), _mm_or_si128(mask[6], mask[7])));
    if (_mm_movemask_epi8(any) == 0)
        return;
    const __m128i all = _mm_and_si128(_mm_and_si128(_mm_and_si128(mask[0], mask[1]), _mm_and_si128(mask[2], mask[3])),
                                      _mm_and_si128(_mm_and_si128(mask[4], mask[5]), _mm_and_si128(mask[6], mask[7])));
    const bool full = _mm_movemask_epi8(all) == 0xffff;
    __m128i value[8];
    if constexpr (!Fill) {
        const uint16_t* source = f.source + lane0 * f.sourceLine + entry;
        const int64_t sourceStep = laneStep * f.sourceLine;
#pragma GCC unroll 8
        for (int32_t i = 0; i < 8; ++i)
            value[i] = Load8(source + i * sourceStep);
        Transpose8x8(value);
    }
    uint16_t* row = f.dest + lane0 * f.destLine + int64_t(entry) * f.destEntry;
    if (full) {
#pragma GCC unroll 8
        for (int32_t j = 0; j < 8; ++j)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + j * f.destEntry), Fill ? fill : value[j]);
        return;
    }
    Transpose8x8(mask);
#pragma GCC unroll 8
    for (int32_t j = 0; j < 8; ++j) {
        auto* p = reinterpret_cast<__m128i*>(row + j * f.destEntry);
        const __m128i m = mask[mirrored ? 7 - j : j];
        _mm_storeu_si128(
            p, _mm_or_si128(_mm_and_si128(m, Fill ? fill : value[j]), _mm_andnot_si128(m, _mm_loadu_si128(p))));
    }
}
#endif

template <bool Fill> void DrawAll(const Frame& f, uint16_t fill, int32_t lines, int32_t entries)
{
    int32_t blockLines = 0;
    int32_t blockEntries = 0;
#if defined(__SSE2__)
    blockLines = lines - lines % 8;
    blockEntries = entries - entries % 8;
    const __m128i fills = _mm_set1_epi16(int16_t(fill));
    for (int32_t line = 0; line < blockLines; line += 8)
        for (int32_t entry = 0; entry < blockEntries; entry += 8)
            DrawBlock<Fill>(f, fills, line, entry);
#endif
    DrawPixels<Fill>(f, fill, 0, blockLines, blockEntries, entries);
    DrawPixels<Fill>(f, fill, blockLines, lines, 0, entries);
}

#if defined(__SSE2__)
template <bool Fill, int DestStep, int DieStep>
void DrawRowsAs(const Frame& f, uint16_t fill, int32_t lines, int32_t entries)
{
    for (int32_t line = 0; line < lines; ++line)
        SelectRow16<Fill, DestStep, DieStep>(f.dest + line * f.destLine, f.source + line * f.sourceLine, fill,
                                             f.die + line * f.dieLine, f.colour, 0, entries);
}
#endif

template <bool Fill> void DrawRowsWithFill(const Frame& f, uint16_t fill, int32_t lines, int32_t entries)
{
#if defined(__SSE2__)
    if (entries < 8)
        return DrawPixels<Fill>(f, fill, 0, lines, 0, entries); // narrower than a register
    if (f.destEntry > 0)
        f.dieEntry > 0 ? DrawRowsAs<Fill, 1, 1>(f, fill, lines, entries)
                       : DrawRowsAs<Fill, 1, -1>(f, fill, lines, entries);
    else
        f.dieEntry > 0 ? DrawRowsAs<Fill, -1, 1>(f, fill, lines, entries)
                       : DrawRowsAs<Fill, -1, -1>(f, fill, lines, entries);
#else
    DrawPixels<Fill>(f, fill, 0, lines, 0, entries);
#endif
}

} // namespace

bool ScanLinesAreRows(const BlitSetup& s)
{
    return s.top.ady == 0 && s.top.adx == s.w1 && s.left.adx == 0 && s.left.ady == s.h1;
}

void DrawRows(const BlitSetup& s, const Rect& rcDie, uint16_t colour, uint16_t fill)
{
    const Frame frame(s, rcDie, colour);
    if (fill)
        DrawRowsWithFill<true>(frame, fill, s.h1 + 1, s.w1 + 1);
    else
        DrawRowsWithFill<false>(frame, fill, s.h1 + 1, s.w1 + 1);
}

bool ScanLinesAreColumns(const BlitSetup& s)
{
    return s.top.adx == 0 && s.top.ady == s.w1 && s.left.ady == 0 && s.left.adx == s.h1;
}

void DrawColumnBlocks(const BlitSetup& s, const Rect& rcDie, uint16_t colour, uint16_t fill)
{
    const Frame frame(s, rcDie, colour);
    if (fill)
        DrawAll<true>(frame, fill, s.h1 + 1, s.w1 + 1);
    else
        DrawAll<false>(frame, fill, s.h1 + 1, s.w1 + 1);
}

} // namespace qm::blit
