// DIBs in memory: making, freeing, filling, copying, drawing and saving them.
#include "platform/DeviceContext.h"
#include "platform/Files.h"
#include "platform/Palette.h"
#include "render/Dib.h"
#include "render/RenderState.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

using namespace qm::render;

namespace {

void WriteColourTable(void* info, const qm::Palette* palette)
{
    auto* table = static_cast<unsigned char*>(info) + sizeof(BitmapInfoHeader);
    for (size_t i = 0; i < palette->entries.size(); ++i) {
        const qm::PaletteEntry& e = palette->entries[i];
        const unsigned char entry[4] = { e.blue, e.green, e.red, 0 };
        std::memcpy(table + i * 4, entry, 4);
    }
}

// Sets the low bytesPerPixel bytes of value into pixels [left, right) of
// every row from top to bottom - 1 (rows counted from the top).
void FillRows(const DibView& view, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t value)
{
    const int32_t bytesPerPixel = view.bitCount / 8;
    const size_t spanBytes = size_t(right - left) * size_t(bytesPerPixel);
    unsigned char* first = view.RowFromTop(top) + size_t(left) * size_t(bytesPerPixel);
    if (bytesPerPixel == 1) {
        std::memset(first, value & 0xFF, spanBytes);
    } else {
        const unsigned char low = value & 0xFF;
        const unsigned char high = (value >> 8) & 0xFF;
        for (size_t i = 0; i < spanBytes; i += 2) {
            first[i] = low;
            first[i + 1] = high;
        }
    }
    for (int32_t y = top + 1; y < bottom; ++y)
        std::memcpy(view.RowFromTop(y) + size_t(left) * size_t(bytesPerPixel), first, spanBytes);
}

// One axis of RenderBlt's clipping: where the copy lands in the destination
// and the source span [from, end) it takes.
struct BltAxis {
    int64_t to;
    int64_t from;
    int64_t end;
    int64_t destinationSize;
    int64_t sourceSize;

    // A negative start on either side moves both starts inward; a start at
    // or past the far edge of its picture leaves nothing to copy.
    RenderResult ClampStarts()
    {
        if (to < 0) {
            from -= to;
            to = 0;
        } else if (to >= destinationSize) {
            return RENDER_E_OUTSIDE;
        }
        if (from < 0) {
            to -= from;
            from = 0;
        } else if (from >= sourceSize) {
            return RENDER_E_OUTSIDE;
        }
        return RENDER_OK;
    }

    RenderResult CutEnd()
    {
        if (to - from + end > destinationSize)
            end = from + destinationSize - to;
        end = std::min(end, sourceSize);
        return end <= from ? RENDER_E_EMPTY : RENDER_OK;
    }
};

void PutLittleEndian(unsigned char* at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = (value >> (8 * i)) & 0xFF;
}

} // namespace

extern "C" {

RenderResult RenderAllocateNewDib(RenderContext* context, DibRecord* dib, int32_t width, int32_t height,
                                  int32_t bitmapType, qm::Palette* palette, int32_t fillValue, int32_t allocatePixels)
{
    RenderState* state = StateOf(context);
    if (!state)
        return RENDER_E_NO_CONTEXT;
    if (!dib)
        return RENDER_E_FORMAT;
    // Types without a format of their own get the 16-bit 5-5-5 the controls
    // fall back to for every display but 8-bit and 5-6-5.
    const bool isPalette = bitmapType == RENDER_BITMAP_8;
    const bool is565 = bitmapType == RENDER_BITMAP_565;
    const int32_t bitCount = isPalette ? 8 : 16;
    const int64_t pixelBytes = ImageBytes(bitCount, width, height);

    dib->pInfo = nullptr;
    dib->pBits = nullptr;
    dib->fOwned = 0;
    if (pixelBytes < 0)
        return RENDER_E_NO_MEMORY; // no buffer can hold such a picture
    void* info = AllocateHeaderBlock("albu", isPalette ? kPaletteBlockSize : kMaskBlockSize);
    if (!info)
        return RENDER_E_NO_MEMORY;
    WriteHeader(info, width, height, bitCount, is565);
    if (isPalette) {
        const qm::Palette* colours = palette ? palette : state->palette;
        if (colours)
            WriteColourTable(info, colours);
    }
    dib->pInfo = info;
    dib->fOwned = DIB_OWNS_HEADER;
    if (!allocatePixels)
        return RENDER_OK;

    dib->pBits = AllocatePixels(pixelBytes);
    if (!dib->pBits) {
        FreeDib(*dib);
        return RENDER_E_NO_MEMORY;
    }
    dib->fOwned = DIB_OWNS_HEADER | DIB_OWNS_BITS;
    if (fillValue != -1)
        RenderFill(context, dib, 0, 0, width, height, fillValue);
    return RENDER_OK;
}

RenderResult RenderBmpFree(RenderContext* context, DibRecord* dib)
{
    if (!StateOf(context))
        return RENDER_E_NO_CONTEXT;
    if (dib)
        FreeDib(*dib);
    return RENDER_OK;
}

RenderResult RenderFill(RenderContext* context, DibRecord* dib, int32_t left, int32_t top, int32_t right,
                        int32_t bottom, int32_t value)
{
    if (!StateOf(context))
        return RENDER_E_NO_CONTEXT;
    const auto view = ViewOf(dib);
    if (!view)
        return RENDER_E_FORMAT;
    if (left >= view->width || top >= view->height || right < 0 || bottom < 0)
        return RENDER_E_OUTSIDE;
    if (view->bitCount != 8 && view->bitCount != 16)
        return RENDER_E_DEPTH;
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, view->width);
    bottom = std::min(bottom, view->height);
    if (right > left && bottom > top)
        FillRows(*view, left, top, right, bottom, value);
    return RENDER_OK;
}

RenderResult RenderBlt(RenderContext* context, DibRecord* source, int32_t left, int32_t top, int32_t right,
                       int32_t bottom, DibRecord* destination, int32_t x, int32_t y)
{
    if (!StateOf(context))
        return RENDER_E_NO_CONTEXT;
    const auto from = ViewOf(source);
    const auto to = ViewOf(destination);
    if (!from || !to)
        return RENDER_E_FORMAT;

    // Clip in 64 bits: the caller's coordinates may be anything. Every
    // start is checked before any end, so "outside" wins over "empty".
    BltAxis across { x, left, right, to->width, from->width };
    BltAxis down { y, top, bottom, to->height, from->height };
    for (RenderResult rc : { across.ClampStarts(), down.ClampStarts() })
        if (rc != RENDER_OK)
            return rc;
    for (RenderResult rc : { across.CutEnd(), down.CutEnd() })
        if (rc != RENDER_OK)
            return rc;
    if (from->bitCount != to->bitCount || (from->bitCount != 8 && from->bitCount != 16))
        return RENDER_E_DEPTH_MISMATCH;

    const int64_t bytesPerPixel = from->bitCount / 8;
    const size_t spanBytes = size_t((across.end - across.from) * bytesPerPixel);
    const int32_t rows = int32_t(down.end - down.from);
    // Within one picture a copy downward must start at the bottom row, or it
    // would read rows it has already overwritten.
    const bool bottomFirst = from->bits == to->bits && down.to > down.from;
    for (int32_t i = 0; i < rows; ++i) {
        const int32_t n = bottomFirst ? rows - 1 - i : i;
        const unsigned char* src = from->RowFromTop(int32_t(down.from) + n) + across.from * bytesPerPixel;
        unsigned char* dst = to->RowFromTop(int32_t(down.to) + n) + across.to * bytesPerPixel;
        std::memmove(dst, src, spanBytes);
        QVRCheckMemory();
    }
    return RENDER_OK;
}

RenderResult RenderDibToDC(RenderContext* context, qm::DeviceContext* dc, int32_t left, int32_t top, int32_t right,
                           int32_t bottom, DibRecord* dib, int32_t sourceX, int32_t sourceY)
{
    if (!StateOf(context))
        return RENDER_E_NO_CONTEXT;
    const auto view = ViewOf(dib);
    if (!dc || !view || (view->bitCount != 8 && view->bitCount != 16))
        return RENDER_E_DRAW;
    qm::DibTransfer transfer;
    transfer.bits = view->bits;
    transfer.width = view->width;
    transfer.height = view->height;
    transfer.bitCount = view->bitCount;
    transfer.is565 = view->bitCount == 16 && view->compression == 3;
    transfer.colourTable = view->bitCount == 8 ? ColourTableOf(*dib) : nullptr;
    transfer.destination = { left, top, right, bottom };
    transfer.source = { sourceX, sourceY };
    return dc->DrawDib(transfer) ? RENDER_OK : RENDER_E_DRAW;
}

RenderResult RenderDibToBmp(RenderContext* context, DibRecord* dib, const char* path)
{
    if (!StateOf(context))
        return RENDER_E_NO_CONTEXT;
    // Only the library's own formats: a 40-byte header, and for 8 bits the
    // 256-entry table that only a 1068-byte block has room for.
    const auto view = ViewOf(dib);
    if (!view || view->compression != 0 || InfoOf(*dib)->biSize != sizeof(BitmapInfoHeader)
        || (view->bitCount != 8 && view->bitCount != 16))
        return RENDER_E_FORMAT;
    if (!path)
        return RENDER_E_OPEN;

    const uint32_t tableBytes = view->bitCount <= 8 ? (1u << view->bitCount) * 4 : 0;
    const uint32_t pixelBytes = uint32_t(view->rowBytes * view->height);
    const uint32_t pixelOffset = 14 + sizeof(BitmapInfoHeader) + tableBytes;
    unsigned char fileHeader[14] = { 'B', 'M' };
    PutLittleEndian(fileHeader + 2, pixelOffset + pixelBytes, 4);
    PutLittleEndian(fileHeader + 10, pixelOffset, 4);

    // The whole file replaces the old one at once, and a link planted at its
    // name is replaced, not written through.
    std::string bytes(reinterpret_cast<const char*>(fileHeader), sizeof fileHeader);
    bytes.append(reinterpret_cast<const char*>(dib->pInfo), sizeof(BitmapInfoHeader) + tableBytes);
    if (pixelBytes != 0)
        bytes.append(reinterpret_cast<const char*>(view->bits), pixelBytes);
    switch (qm::files::WriteWholeFile(path, bytes).stage) {
    case qm::files::WriteStage::Done:
        return RENDER_OK;
    case qm::files::WriteStage::Create:
        return RENDER_E_OPEN;
    case qm::files::WriteStage::Write:
        break;
    }
    return RENDER_E_READ;
}

} // extern "C"
