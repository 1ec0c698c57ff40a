// Conversions of 5-5-5 DIBs for the screen: to 5-6-5, to 8-bit palette
// indexes, and a dither that moves every pixel onto a palette colour while
// spreading the difference over its neighbours.
//
// Both palette mappings look each distinct 5-5-5 colour up once per call in
// a 32768-entry table, so the cost of nearest-colour searches is bounded by
// the number of colours, not pixels.
#include "platform/Palette.h"
#include "render/Dib.h"
#include "render/RenderState.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

using namespace qm::render;

namespace {

constexpr size_t kColours555 = 32768;

int32_t Widen5(uint32_t c) { return int32_t(c) * 8 + 4; }
uint32_t Red5(uint32_t v) { return v >> 10 & 0x1F; }
uint32_t Green5(uint32_t v) { return v >> 5 & 0x1F; }
uint32_t Blue5(uint32_t v) { return v & 0x1F; }

bool IsPlain16(const DibView& view) { return view.bitCount == 16 && view.compression == 0; }

const qm::Palette* PaletteOrLibrary(const RenderState& state, const qm::Palette* palette)
{
    return palette ? palette : state.palette;
}

// The entry with the smallest sum of squared channel differences; the
// lowest index wins a tie.
uint8_t NearestIndex(const qm::Palette& palette, int32_t red, int32_t green, int32_t blue)
{
    int32_t best = 0;
    int32_t bestDistance = INT32_MAX;
    for (int32_t i = 0; i < int32_t(palette.entries.size()); ++i) {
        const qm::PaletteEntry& e = palette.entries[size_t(i)];
        const int32_t dr = e.red - red, dg = e.green - green, db = e.blue - blue;
        const int32_t distance = dr * dr + dg * dg + db * db;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return uint8_t(best);
}

uint8_t NearestIndex555(const qm::Palette& palette, uint32_t v)
{
    return NearestIndex(palette, Widen5(Red5(v)), Widen5(Green5(v)), Widen5(Blue5(v)));
}

uint16_t Load16(const unsigned char* p)
{
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void Store16(unsigned char* p, uint16_t v) { std::memcpy(p, &v, 2); }

// ---------------------------------------------------------------------------
// To 5-6-5.

// Every 16-bit value v of the buffer becomes (v & 0x1F) + (v & 0xFFE0) * 2,
// kept to 16 bits: blue stays, red and green move up one bit. The rows are
// contiguous, so the padding at their ends is converted with them (nobody
// reads it); four pixels go at a time in each 64-bit word, where masking with
// 0x7FE0 instead of 0xFFE0 drops the bit that would leave its 16 bits
// anyway before the shift carries it into the next pixel.
void WidenGreen(unsigned char* bits, size_t bytes)
{
    constexpr uint64_t kBlue = 0x001F001F001F001Full;
    constexpr uint64_t kRedGreen = 0x7FE07FE07FE07FE0ull;
    size_t i = 0;
    for (; i + 16 <= bytes; i += 16) {
        uint64_t v[2]; // two words a step, which the compiler turns into one vector operation
        std::memcpy(v, bits + i, 16);
        v[0] = (v[0] & kBlue) | (v[0] & kRedGreen) << 1;
        v[1] = (v[1] & kBlue) | (v[1] & kRedGreen) << 1;
        std::memcpy(bits + i, v, 16);
    }
    for (; i + 2 <= bytes; i += 2) {
        const uint32_t v = Load16(bits + i);
        Store16(bits + i, uint16_t((v & 0x1F) + ((v & 0xFFE0) << 1)));
    }
}

// ---------------------------------------------------------------------------
// The dither.

struct CacheEntry {
    uint8_t index;
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// Expansion and nearest palette index of each 5-5-5 colour, found on first
// use. No expansion is 1 (they are all 8k + 4), so four 1 bytes mark an
// entry not yet known.
class NearestCache {
public:
    explicit NearestCache(const qm::Palette& palette)
        : m_palette(palette), m_entries(kColours555, CacheEntry { 1, 1, 1, 1 })
    {
    }
    const CacheEntry& operator[](uint32_t v)
    {
        CacheEntry& entry = m_entries[v & 0x7FFF];
        if (entry.red == 1) {
            entry.red = uint8_t(Widen5(Red5(v)));
            entry.green = uint8_t(Widen5(Green5(v)));
            entry.blue = uint8_t(Widen5(Blue5(v)));
            entry.index = NearestIndex(m_palette, entry.red, entry.green, entry.blue);
        }
        return entry;
    }

private:
    const qm::Palette& m_palette;
    std::vector<CacheEntry> m_entries;
};

struct ErrorCell {
    int32_t red = 0;
    int32_t green = 0;
    int32_t blue = 0;
};

// Error of one channel against the chosen palette colour, shared out to the
// next line below the pixel and to its two neighbours there; the part below
// the pixel is also carried to the next pixel of the scan.
void SpreadError(int32_t e, int32_t ErrorCell::*channel, ErrorCell* nextLine, int32_t cell, int32_t& carry)
{
    const int32_t a = e * 5 / 16;
    const int32_t h = (e - 2 * a) / 2;
    nextLine[cell].*channel += a;
    nextLine[cell - 1].*channel += h;
    nextLine[cell + 1].*channel += e - 2 * a - h;
    carry = a;
}

int32_t TakeError(int32_t value, int32_t ErrorCell::*channel, ErrorCell* line, int32_t cell, int32_t carry)
{
    const int32_t t = std::clamp(value - (line[cell].*channel + carry), 0, 255);
    line[cell].*channel = 0;
    return t;
}

void Dither(const DibView& view, const qm::Palette& palette)
{
    NearestCache cache(palette);
    uint16_t palette555[256];
    for (size_t k = 0; k < 256; ++k) {
        const qm::PaletteEntry& e = palette.entries[k];
        palette555[k] = uint16_t((e.red >> 3) << 10 | (e.green >> 3) << 5 | (e.blue >> 3));
    }
    // Cell x + 1 belongs to column x, so columns -1 and width exist.
    std::vector<ErrorCell> lines[2] = { std::vector<ErrorCell>(size_t(view.width) + 2),
                                        std::vector<ErrorCell>(size_t(view.width) + 2) };
    int32_t carryRed = 0, carryGreen = 0, carryBlue = 0;

    for (int32_t n = 0; n < view.height; ++n) {
        const bool leftToRight = n % 2 == 0;
        ErrorCell* current = lines[n % 2].data();
        ErrorCell* next = lines[1 - n % 2].data();
        unsigned char* row = view.MemoryRow(n);
        for (int32_t i = 0; i < view.width; ++i) {
            const int32_t x = leftToRight ? i : view.width - 1 - i;
            const int32_t cell = x + 1;
            const CacheEntry s = cache[Load16(row + size_t(x) * 2)];
            const int32_t r = TakeError(s.red, &ErrorCell::red, current, cell, carryRed);
            const int32_t g = TakeError(s.green, &ErrorCell::green, current, cell, carryGreen);
            const int32_t b = TakeError(s.blue, &ErrorCell::blue, current, cell, carryBlue);
            const CacheEntry q = cache[uint32_t((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3))];
            const qm::PaletteEntry& chosen = palette.entries[q.index];
            Store16(row + size_t(x) * 2, palette555[q.index]);
            SpreadError(chosen.red - q.red, &ErrorCell::red, next, cell, carryRed);
            SpreadError(chosen.green - q.green, &ErrorCell::green, next, cell, carryGreen);
            SpreadError(chosen.blue - q.blue, &ErrorCell::blue, next, cell, carryBlue);
        }
    }
}

// ---------------------------------------------------------------------------
// To 8 bits.

struct HeaderBlock {
    void operator()(void* info) const { FreeHeaderBlock(info); }
};
struct PixelBlock {
    void operator()(void* bits) const { FreePixels(bits); }
};

void MapTo8bit(const DibView& from, unsigned char* to, const qm::Palette& palette)
{
    std::vector<uint16_t> known(kColours555, 0xFFFF);
    const int64_t toRowBytes = RowBytes(8, from.width);
    for (int32_t n = 0; n < from.height; ++n) {
        const unsigned char* in = from.MemoryRow(n);
        unsigned char* out = to + n * toRowBytes;
        for (int32_t x = 0; x < from.width; ++x) {
            const uint32_t v = Load16(in + size_t(x) * 2) & 0x7FFF;
            if (known[v] == 0xFFFF)
                known[v] = NearestIndex555(palette, v);
            out[x] = uint8_t(known[v]);
        }
    }
}

RenderResult ConvertTo8bit(const RenderState& state, const qm::Palette* palette, DibRecord& dib)
{
    BitmapInfoHeader* header = InfoOf(dib);
    if (!header)
        return RENDER_E_FORMAT;
    if (!dib.pBits) {
        // A header alone describes a format; it only changes its depth.
        header->biBitCount = 8;
        return RENDER_OK;
    }
    const auto view = ViewOf(dib);
    if (!view || !IsPlain16(*view))
        return RENDER_E_FORMAT;
    const qm::Palette* colours = PaletteOrLibrary(state, palette);
    if (!colours)
        return RENDER_E_FORMAT;

    std::unique_ptr<void, HeaderBlock> info(AllocateHeaderBlock("albu", kPaletteBlockSize));
    if (!info)
        return RENDER_E_NO_MEMORY;
    WriteHeader(info.get(), view->width, view->height, 8, false);
    auto* table = static_cast<unsigned char*>(info.get()) + sizeof(BitmapInfoHeader);
    for (size_t i = 0; i < 256; ++i) {
        const qm::PaletteEntry& e = colours->entries[i];
        const unsigned char entry[4] = { e.blue, e.green, e.red, 0 };
        std::memcpy(table + i * 4, entry, 4);
    }
    std::unique_ptr<void, PixelBlock> bits(AllocatePixels(ImageBytes(8, view->width, view->height)));
    if (!bits)
        return RENDER_E_NO_MEMORY;
    MapTo8bit(*view, static_cast<unsigned char*>(bits.get()), *colours);

    FreeDib(dib);
    dib.pInfo = info.release();
    dib.pBits = bits.release();
    dib.fOwned = DIB_OWNS_HEADER | DIB_OWNS_BITS;
    return RENDER_OK;
}

} // namespace

extern "C" {

RenderResult RenderConvertTo565(RenderContext* context, DibRecord* dib)
{
    if (!StateOf(context))
        return RENDER_E_NO_CONTEXT;
    BitmapInfoHeader* header = dib ? InfoOf(*dib) : nullptr;
    if (!header || header->biBitCount != 16 || header->biCompression != 0)
        return RENDER_E_FORMAT;
    // Check the pixels' geometry before changing anything.
    const auto view = ViewOf(*dib);
    if (dib->pBits && !view)
        return RENDER_E_FORMAT;
    WriteMasks565(header);
    if (!view)
        return RENDER_OK;
    WidenGreen(view->bits, size_t(view->rowBytes) * size_t(view->height));
    return RENDER_OK;
}

RenderResult RenderConvertTo8bit(RenderContext* context, qm::Palette* palette, DibRecord* dib)
{
    const RenderState* state = StateOf(context);
    if (!state)
        return RENDER_E_NO_CONTEXT;
    if (!dib)
        return RENDER_E_FORMAT;
    try {
        return ConvertTo8bit(*state, palette, *dib);
    } catch (const std::bad_alloc&) {
        return RENDER_E_NO_MEMORY;
    }
}

RenderResult RenderDither555ToPalette(RenderContext* context, qm::Palette* palette, DibRecord* dib)
{
    const RenderState* state = StateOf(context);
    if (!state)
        return RENDER_E_NO_CONTEXT;
    const auto view = ViewOf(dib);
    const qm::Palette* colours = PaletteOrLibrary(*state, palette);
    if (!view || !IsPlain16(*view) || !colours)
        return RENDER_E_FORMAT;
    try {
        Dither(*view, *colours);
    } catch (const std::bad_alloc&) {
        return RENDER_E_NO_MEMORY; // the tables are made before any pixel changes
    }
    return RENDER_OK;
}

} // extern "C"
