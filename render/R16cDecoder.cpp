// Decoding "r16c" code streams into bottom-up 16-bit rows.
//
// A photograph is mostly codes of one to three pixels with literals and
// copies mixed at random, so the decoder spends its time per code, not per
// pixel. Three things keep a code cheap:
//  - Code starts are found 64 bytes at a time from the top bits of the
//    bytes (a byte of 0x80 or more is always followed by a code start), so
//    the next code's position never waits for the previous code's byte.
//  - Literals and copies take the same path without a branch: every code
//    moves 8 pixels (16 for runs over 8) from its source, and a literal then
//    stores its pixel over the first of them. A literal's "source" is the
//    row above, which is harmless to read.
//  - The bounds of a code are checked once per code, as one range of x per
//    code kind and row kind (FastCode below). Codes outside their range,
//    row changes and the last bytes of the stream take the exact path,
//    which checks everything and moves exactly the run's pixels.
// Moving more pixels than the run writes up to 8 pixels past the end of a
// row, i.e. into the start of the row above in memory (complete already):
// those pixels are saved when a row begins and put back when it ends. Rows
// that cannot afford it (the top row, narrow pictures) have ranges that
// keep every move inside the row.
#include "render/McoFormat.h"
#include "render/McoReader.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qm::render {

namespace {

constexpr int32_t kMove = 8;           // pixels one move carries
constexpr int32_t kOverrun = kMove;    // pixels a move may write past the row's end
constexpr int32_t kFastWidth = 48;     // narrower pictures are decoded exactly
constexpr int32_t kFullRowsFrom = 9;   // from this row on, no copy reaches the top row
constexpr ptrdiff_t kWindowBytes = 66; // a window: 64 code starts and a literal's second byte

// What a code's first byte does on the fast path in the current kind of
// row. The fast path takes the code for x from `lowest` to `lowest + span`
// (one unsigned comparison); a code that may not be taken anywhere has a
// lowest x that no x reaches that way.
struct FastCode {
    int64_t source = 0; // pixel offset of the source from the current pixel
    int32_t length = 0; // pixels produced
    uint32_t lowest = 0x80000000u;
    uint32_t span = 0;
};

// Fast ranges for one kind of row: row 0, rows 1 to 8 (copies that would
// reach above the top are never fast; copies from the top row must not read
// past the end of the buffer), and every row from 9 on.
class FastTable {
public:
    void Build(int32_t y, int32_t width, int64_t pitch)
    {
        const FastCode literal = Make(y, width, pitch, 0, 0, 1, true);
        std::fill(codes_, codes_ + mco::kFirstCopyCode, literal);
        for (size_t k = 0; k < mco::kCopyCodes.size(); ++k) {
            const mco::CopyCode& c = mco::kCopyCodes[k];
            codes_[mco::kFirstCopyCode + k] = Make(y, width, pitch, c.dx, c.dy, c.length, false);
        }
    }
    const FastCode& operator[](uint8_t b) const { return codes_[b]; }

private:
    static FastCode Make(int32_t y, int32_t width, int64_t pitch, int32_t dx, int32_t dy, int32_t length, bool literal)
    {
        const int64_t moved = length > kMove ? 2 * kMove : kMove;
        // The run and its source inside the row, from decoded rows.
        int64_t lowest = std::max(0, -dx);
        int64_t highest = width - std::max(length, dx + length);
        if (y + dy < 0)
            return {};
        // The move's writes: up to kOverrun past the row, except in the top
        // row, which is last in memory.
        highest = std::min<int64_t>(highest, (y > 0 ? width + kOverrun : width) - moved);
        // The move's reads: from the top row they must stay inside it.
        const int32_t sourceRow = literal ? std::max(y - 1, 0) : y + dy;
        const int32_t sourceDx = literal ? 0 : dx;
        if (sourceRow == 0)
            highest = std::min<int64_t>(highest, pitch - moved - sourceDx);
        if (highest < lowest)
            return {};
        FastCode code;
        code.source = literal ? (y > 0 ? pitch : 0) : dx - int64_t(dy) * pitch;
        code.length = length;
        code.lowest = uint32_t(lowest);
        code.span = uint32_t(highest - lowest);
        return code;
    }

    FastCode codes_[256];
};

// Code starts among the 64 bytes at `window`, whose byte 0 starts a code:
// bit i is set when byte i starts one. `next` receives the offset of the
// first code start at or after byte 64 (64, or 65 after a literal at 63).
//
// A byte of 0x80 or more is a copy code or a literal's second byte, and
// either way a code starts after it. So every run of bytes below 0x80
// begins with a code start, and within the run literals start at every
// other byte; a run of odd length ends inside a literal whose second byte
// is the byte of 0x80 or more that follows.
uint64_t CodeStarts(const uint8_t* window, unsigned& next)
{
    uint64_t high = 0; // bytes of 0x80 or more
#if defined(__SSE2__)
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(window + 16 * i));
        high |= uint64_t(uint32_t(_mm_movemask_epi8(bytes))) << (16 * i);
    }
#else
    for (int i = 0; i < 64; ++i)
        high |= uint64_t(window[i] >> 7) << i;
#endif
    constexpr uint64_t kEven = 0x5555555555555555ull;
    const uint64_t low = ~high;
    const uint64_t runStarts = low & ~(low << 1);
    // Adding a run's start bit to the run clears the whole run.
    const uint64_t oddRuns = low & ~(low + (runStarts & ~kEven));
    const uint64_t literals = ((low & ~oddRuns) & kEven) | (oddRuns & ~kEven);
    next = 64 + unsigned(literals >> 63);
    return literals | (high & ~(literals << 1));
}

inline void Move(uint16_t* to, const uint16_t* from)
{
    uint16_t lane[kMove];
    std::memcpy(lane, from, sizeof lane);
    std::memcpy(to, lane, sizeof lane);
}

class R16cDecoder {
public:
    R16cDecoder(const uint8_t* end, int32_t width, int32_t height, uint16_t* bits, int64_t pitch)
        : end_(end),
          width_(width),
          height_(height),
          pitch_(pitch),
          row_(bits + (int64_t(height) - 1) * pitch),
          fast_(width >= kFastWidth && pitch >= width)
    {
    }

    RenderResult Run(const uint8_t* in)
    {
        const RenderResult result = fast_ ? RunFast(in) : RunExact(in);
        PutBackOverrun();
        return result;
    }

private:
    enum class Step { kDone, kNext, kMalformed };

    // Windows of 64 bytes while the stream holds them, then the exact path.
    RenderResult RunFast(const uint8_t* in)
    {
        table_.Build(0, width_, pitch_);
        uint16_t sink = 0; // where a copy's literal store goes
        while (end_ - in >= kWindowBytes) {
            unsigned next = 0;
            uint64_t starts = CodeStarts(in, next);
            int32_t x = x_;
            uint16_t* row = row_;
            do {
                const uint8_t* code = in + std::countr_zero(starts);
                starts &= starts - 1;
                const uint8_t b = code[0];
                const FastCode& fast = table_[b];
                if (uint32_t(x) - fast.lowest > fast.span) [[unlikely]] {
                    x_ = x;
                    unsigned size = 0;
                    const Step step = Exact(code, size);
                    if (step != Step::kNext)
                        return step == Step::kDone ? RENDER_OK : RENDER_E_FORMAT;
                    x = x_;
                    row = row_;
                    continue;
                }
                uint16_t* const out = row + x;
                const uint16_t* const from = out + fast.source;
                Move(out, from);
                if (fast.length > kMove) [[unlikely]]
                    Move(out + kMove, from + kMove);
                *(b < mco::kFirstCopyCode ? out : &sink) = uint16_t(b << 8 | code[1]);
                x += fast.length;
            } while (starts != 0);
            x_ = x;
            in += next;
        }
        return RunExact(in);
    }

    RenderResult RunExact(const uint8_t* in)
    {
        for (;;) {
            if (in == end_)
                return x_ == width_ && y_ == height_ - 1 ? RENDER_OK : RENDER_E_FORMAT;
            unsigned size = 0;
            const Step step = Exact(in, size);
            if (step != Step::kNext)
                return step == Step::kDone ? RENDER_OK : RENDER_E_FORMAT;
            in += size;
        }
    }

    // One code with every check, moving exactly its run; starts the next
    // row first when the current one is complete.
    Step Exact(const uint8_t* code, unsigned& size)
    {
        if (x_ == width_ && !NextRow())
            return Step::kDone;
        const uint8_t b = code[0];
        if (b < mco::kFirstCopyCode) {
            if (end_ - code < 2)
                return Step::kMalformed;
            row_[x_++] = uint16_t(b << 8 | code[1]);
            size = 2;
            return Step::kNext;
        }
        const mco::CopyCode& copy = mco::kCopyCodes[b - mco::kFirstCopyCode];
        const int32_t sx = x_ + copy.dx;
        if (copy.length > width_ - x_ || y_ + copy.dy < 0 || sx < 0 || copy.length > width_ - sx)
            return Step::kMalformed;
        // Rows above are complete; within the row (dy = 0) the source ends
        // at or before x, since dx <= -length there.
        const uint16_t* from = row_ + sx - int64_t(copy.dy) * pitch_;
        for (int i = 0; i < copy.length; ++i)
            row_[x_ + i] = from[i];
        x_ += copy.length;
        size = 1;
        return Step::kNext;
    }

    bool NextRow()
    {
        PutBackOverrun();
        if (y_ + 1 >= height_)
            return false;
        ++y_;
        row_ -= pitch_;
        x_ = 0;
        if (fast_) {
            if (y_ <= kFullRowsFrom)
                table_.Build(y_, width_, pitch_);
            std::memcpy(overrun_, row_ + width_, sizeof overrun_);
            holdsOverrun_ = true;
        }
        return true;
    }

    void PutBackOverrun()
    {
        if (holdsOverrun_)
            std::memcpy(row_ + width_, overrun_, sizeof overrun_);
        holdsOverrun_ = false;
    }

    const uint8_t* const end_;
    const int32_t width_;
    const int32_t height_;
    const int64_t pitch_;
    uint16_t* row_; // the current row, y_ from the top
    int32_t x_ = 0;
    int32_t y_ = 0;
    const bool fast_;
    bool holdsOverrun_ = false;
    uint16_t overrun_[kOverrun] = {}; // the pixels after the current row
    FastTable table_;
};

} // namespace

RenderResult DecodeR16c(const uint8_t* codes, size_t size, int32_t width, int32_t height, uint16_t* bits, int64_t pitch)
{
    if (width <= 0 || height <= 0)
        return RENDER_OK;
    R16cDecoder decoder(codes + size, width, height, bits, pitch);
    return decoder.Run(codes);
}

} // namespace qm::render
