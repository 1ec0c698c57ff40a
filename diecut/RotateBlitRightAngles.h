// A piece turned by a right angle onto a 16-bit table: rows selected eight
// pixels at a time, columns drawn in square blocks. Internal to diecut/.
#pragma once
#include "diecut/RotateBlitSetup.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm::blit {

// True when every scan line is one whole table column (the top edge
// straight down or up) and the lines are neighbouring columns, one die row
// each (the left edge straight across): 90 and 270 degrees. Then no two
// lines share a pixel and the order of the writes does not matter.
bool ScanLinesAreColumns(const BlitSetup& s);

// Draws such a piece, the whole of it inside the clip, with the same
// pixels as the scan lines: the piece pixels of the die rectangle, copied
// from the source or painted in `fill` when that is not 0.
void DrawColumnBlocks(const BlitSetup& s, const Rect& rcDie, uint16_t colour, uint16_t fill);

// True when every scan line is one whole table row (the top edge straight
// across) and the lines are neighbouring rows, one die row each (the left
// edge straight down or up): 0 and 180 degrees.
bool ScanLinesAreRows(const BlitSetup& s);

// Draws such a piece, the whole of it inside the clip; as DrawColumnBlocks.
void DrawRows(const BlitSetup& s, const Rect& rcDie, uint16_t colour, uint16_t fill);

#if defined(__SSE2__)
inline __m128i Reversed8(__m128i v)
{
    return _mm_shufflelo_epi16(_mm_shufflehi_epi16(_mm_shuffle_epi32(v, 0x4e), 0x1b), 0x1b);
}

// Pixels [lo, hi) of a straight 16-bit row, hi - lo >= 8, eight at a time;
// the last eight overlap the ones before them, which a select may redo.
// Registers hold the pixels in table order; a row or die read backwards is
// turned round on the way.
template <bool Fill, int DestStep, int DieStep>
void SelectRow16(uint16_t* out, const uint16_t* in, uint16_t fill, const uint16_t* die, uint16_t colour, int32_t lo,
                 int32_t hi)
{
    constexpr bool kTurnMask = (DieStep < 0) != (DestStep < 0);
    const __m128i lanes = _mm_set1_epi16(int16_t(colour));
    const __m128i fills = _mm_set1_epi16(int16_t(fill));
    auto block = [&](int32_t k) {
        const uint16_t* d = DieStep > 0 ? die + k : die - k - 7;
        __m128i mask = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(d)), lanes);
        if constexpr (kTurnMask)
            mask = Reversed8(mask);
        __m128i value = fills;
        if constexpr (!Fill) {
            value = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + k));
            if constexpr (DestStep < 0)
                value = Reversed8(value);
        }
        auto* p = reinterpret_cast<__m128i*>(DestStep > 0 ? out + k : out - k - 7);
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(mask, value), _mm_andnot_si128(mask, _mm_loadu_si128(p))));
    };
    for (int32_t k = lo; k + 8 <= hi; k += 8)
        block(k);
    if ((hi - lo) % 8)
        block(hi - 8);
}
#endif

} // namespace qm::blit
