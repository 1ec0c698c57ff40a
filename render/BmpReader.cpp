// Windows BMP files into 16-bit 5-5-5 DIBs.
//
// The reader takes what the pictures of the game come as: 1, 4, 8 and 24
// bits per pixel, plain or run-length coded (8-bit and 4-bit runs), with the
// 40-byte info header or the old 12-byte core header. It goes in stages --
// file header, info header, colour table, pixel rows -- and each stage reads
// through a FileReader that says whether the bytes were there, so a file
// that lies about its sizes ends in a result code, never in a read outside
// a buffer. Every pixel goes through Quantise, whose carries spread each
// row's truncation error along the row.
#include "platform/Files.h"
#include "platform/MessageBox.h"
#include "render/Dib.h"
#include "render/Quantise.h"
#include "render/RenderState.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <vector>

using namespace qm::render;

namespace {

constexpr uint32_t kCompressionPlain = 0;
constexpr uint32_t kCompressionRle8 = 1;
constexpr uint32_t kCompressionRle4 = 2;
constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr size_t kFileHeaderSize = 14;

// Buffered reads from a file, each of which either delivers all the bytes
// asked for or says it could not.
class FileReader {
public:
    // Only a plain file is opened: a FIFO without a writer would block here.
    explicit FileReader(const char* path)
        : m_file(qm::files::SpecialFileRefusal(path).empty() ? std::fopen(path, "rb") : nullptr), m_buffer(kBufferSize)
    {
    }
    ~FileReader()
    {
        if (m_file)
            std::fclose(m_file);
    }
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool IsOpen() const { return m_file != nullptr; }

    bool Read(void* destination, size_t count)
    {
        auto* out = static_cast<unsigned char*>(destination);
        while (count > 0) {
            if (m_position == m_end && !Refill())
                return false;
            const size_t n = std::min(count, m_end - m_position);
            std::memcpy(out, m_buffer.data() + m_position, n);
            m_position += n;
            out += n;
            count -= n;
        }
        return true;
    }

    bool ReadByte(uint8_t& byte)
    {
        if (m_position == m_end && !Refill())
            return false;
        byte = m_buffer[m_position++];
        return true;
    }

    bool Seek(uint32_t offset)
    {
        m_position = m_end = 0;
        return std::fseek(m_file, long(offset), SEEK_SET) == 0;
    }

private:
    static constexpr size_t kBufferSize = 64 * 1024;

    bool Refill()
    {
        m_position = 0;
        m_end = std::fread(m_buffer.data(), 1, m_buffer.size(), m_file);
        return m_end > 0;
    }

    std::FILE* m_file;
    std::vector<unsigned char> m_buffer;
    size_t m_position = 0;
    size_t m_end = 0;
};

uint16_t U16(const unsigned char* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

struct Rgb {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
};

// What the headers say about the picture.
struct BmpLayout {
    uint32_t pixelOffset = 0;
    uint32_t headerSize = 0;
    int32_t width = 0;
    int64_t height = 0; // negative: rows stored top-down
    uint32_t bitCount = 0;
    uint32_t compression = kCompressionPlain;
    uint32_t coloursUsed = 0;
    std::array<Rgb, 256> colours {}; // entries the file does not give stay black

    int32_t Rows() const { return int32_t(height < 0 ? -height : height); }
    bool IsRunLength() const { return compression == kCompressionRle8 || compression == kCompressionRle4; }
};

RenderResult ReadHeaders(FileReader& file, BmpLayout& layout)
{
    unsigned char start[kFileHeaderSize + 4];
    if (!file.Read(start, sizeof start))
        return RENDER_E_READ;
    if (start[0] != 'B' || start[1] != 'M')
        return RENDER_E_FORMAT;
    layout.pixelOffset = U32(start + 10);
    layout.headerSize = U32(start + 14);

    if (layout.headerSize == kCoreHeaderSize) {
        unsigned char core[8];
        if (!file.Read(core, sizeof core))
            return RENDER_E_READ;
        layout.width = U16(core);
        layout.height = U16(core + 2);
        layout.bitCount = U16(core + 6);
        return RENDER_OK;
    }
    // Larger headers put masks, colour spaces or other fields between the
    // 40 bytes and the colour table; they are not read.
    if (layout.headerSize != kInfoHeaderSize)
        return RENDER_E_FORMAT;
    unsigned char info[kInfoHeaderSize - 4];
    if (!file.Read(info, sizeof info))
        return RENDER_E_READ;
    layout.width = int32_t(U32(info));
    layout.height = int32_t(U32(info + 4));
    layout.bitCount = U16(info + 10);
    layout.compression = U32(info + 12);
    layout.coloursUsed = U32(info + 28);
    return RENDER_OK;
}

// The colour table follows the header directly. A table shorter than the
// full 2^bits entries is accepted as long as it holds the entries the
// header says are used: a small picture's file may end before 256 entries.
RenderResult ReadColourTable(FileReader& file, BmpLayout& layout)
{
    if (layout.bitCount < 1 || layout.bitCount > 8)
        return RENDER_OK;
    const bool core = layout.headerSize == kCoreHeaderSize;
    const size_t entrySize = core ? 3 : 4;
    const uint32_t entries = 1u << layout.bitCount;
    const uint32_t required =
        !core && layout.coloursUsed > 0 && layout.coloursUsed < entries ? layout.coloursUsed : entries;
    for (uint32_t i = 0; i < entries; ++i) {
        unsigned char entry[4];
        if (!file.Read(entry, entrySize))
            return i < required ? RENDER_E_READ : RENDER_OK;
        layout.colours[i] = { entry[2], entry[1], entry[0] };
    }
    return RENDER_OK;
}

RenderResult RefuseUnknownCompression()
{
    qm::ShowMessageBox({ "Unknown bitmap file compression", "Qvrrende", qm::MessageButtons::Ok });
    return RENDER_E_FORMAT;
}

// Kinds of file the reader has no row conversion for, and sizes no
// picture can have.
RenderResult CheckSupported(const BmpLayout& layout)
{
    const bool depthKnown =
        layout.bitCount == 1 || layout.bitCount == 4 || layout.bitCount == 8 || layout.bitCount == 24;
    if (!depthKnown)
        return RENDER_E_FORMAT;
    if (layout.width <= 0 || layout.width > kMaxDimension || layout.height == 0 || layout.Rows() > kMaxDimension
        || layout.height < -int64_t(kMaxDimension))
        return RENDER_E_FORMAT;
    if (layout.compression == kCompressionRle8 && layout.bitCount != 8)
        return RENDER_E_FORMAT;
    if (layout.compression == kCompressionRle4 && layout.bitCount != 4)
        return RENDER_E_FORMAT;
    if (layout.IsRunLength() && layout.height < 0)
        return RENDER_E_FORMAT; // run-length rows always go bottom-up
    return RENDER_OK;
}

// Turns one row of colour indexes (one byte each) into 5-5-5 pixels.
void ConvertIndexes(const uint8_t* indexes, int32_t width, const std::array<Rgb, 256>& colours, uint16_t* out)
{
    QuantiseCarries carries;
    for (int32_t x = 0; x < width; ++x) {
        const Rgb& c = colours[indexes[x]];
        out[x] = Quantise(c.red, c.green, c.blue, carries);
    }
}

void ConvertBgr(const uint8_t* row, int32_t width, uint16_t* out)
{
    QuantiseCarries carries;
    for (int32_t x = 0; x < width; ++x, row += 3)
        out[x] = Quantise(row[2], row[1], row[0], carries);
}

// Spreads packed 1- or 4-bit pixels into one index byte each, leftmost
// pixel in the high bits.
void UnpackIndexes(const uint8_t* row, int32_t width, uint32_t bitCount, uint8_t* indexes)
{
    const uint32_t perByte = 8 / bitCount;
    const uint32_t mask = (1u << bitCount) - 1;
    for (int32_t x = 0; x < width; ++x) {
        const uint32_t shift = 8 - bitCount * (1 + uint32_t(x) % perByte);
        indexes[x] = uint8_t(row[uint32_t(x) / perByte] >> shift & mask);
    }
}

enum class RleEnd { Row, Picture, ReadFailed };

// Decodes one row of run-length data into index bytes. A pixel that would
// fall at or past the row's end ends the row at once; decoding of the next
// row starts at the next unread byte.
RleEnd DecodeRunLengthRow(FileReader& file, uint8_t* indexes, int32_t width, bool fourBit)
{
    int32_t x = 0;
    for (;;) {
        uint8_t pair[2];
        if (!file.Read(pair, 2))
            return RleEnd::ReadFailed;
        const uint32_t count = pair[0];
        const uint8_t value = pair[1];
        if (count > 0) {
            for (uint32_t i = 0; i < count; ++i) {
                if (x >= width)
                    return RleEnd::Row;
                indexes[x++] = fourBit ? uint8_t(i % 2 == 0 ? value >> 4 : value & 0x0F) : value;
            }
            continue;
        }
        if (value == 0)
            return RleEnd::Row;
        if (value <= 2)
            return RleEnd::Picture; // end of picture, or a position jump: decoding stops there
        const uint32_t pixels = value;
        const uint32_t bytes = fourBit ? (pixels + 1) / 2 : pixels;
        for (uint32_t b = 0; b < bytes; ++b) {
            uint8_t byte;
            if (!file.ReadByte(byte))
                return RleEnd::ReadFailed;
            if (!fourBit) {
                if (x >= width)
                    return RleEnd::Row;
                indexes[x++] = byte;
                continue;
            }
            for (uint32_t half = 0; half < 2 && 2 * b + half < pixels; ++half) {
                if (x >= width)
                    return RleEnd::Row;
                indexes[x++] = uint8_t(half == 0 ? byte >> 4 : byte & 0x0F);
            }
        }
        uint8_t padding;
        if (bytes % 2 == 1 && !file.ReadByte(padding))
            return RleEnd::ReadFailed;
    }
}

// The 16-bit DIB being filled; frees itself unless handed over.
class DibUnderConstruction {
public:
    ~DibUnderConstruction() { FreeDib(m_dib); }
    RenderResult Allocate(int32_t width, int32_t rows)
    {
        m_dib.pInfo = AllocateHeaderBlock("xbmp", kMaskBlockSize);
        if (!m_dib.pInfo)
            return RENDER_E_NO_MEMORY;
        m_dib.fOwned = DIB_OWNS_HEADER;
        WriteHeader(m_dib.pInfo, width, rows, 16, false);
        m_dib.pBits = AllocatePixels(ImageBytes(16, width, rows));
        if (!m_dib.pBits)
            return RENDER_E_NO_MEMORY;
        m_dib.fOwned |= DIB_OWNS_BITS;
        return RENDER_OK;
    }
    uint16_t* MemoryRow(int32_t n) const
    {
        return reinterpret_cast<uint16_t*>(static_cast<unsigned char*>(m_dib.pBits)
                                           + n * RowBytes(16, InfoOf(m_dib)->biWidth));
    }
    void HandOver(DibRecord& record)
    {
        record.pBits = m_dib.pBits;
        record.pInfo = m_dib.pInfo;
        record.fOwned = m_dib.fOwned;
        m_dib = {};
    }

private:
    DibRecord m_dib;
};

RenderResult ReadPlainRows(FileReader& file, const BmpLayout& layout, DibUnderConstruction& dib)
{
    const int32_t rows = layout.Rows();
    std::vector<uint8_t> row(size_t(RowBytes(int32_t(layout.bitCount), layout.width)));
    std::vector<uint8_t> indexes(size_t(layout.width));
    for (int32_t i = 0; i < rows; ++i) {
        if (!file.Read(row.data(), row.size()))
            return RENDER_E_READ;
        // The first file row is the first memory row; a top-down file's
        // first row is the picture's top row, the last memory row.
        uint16_t* out = dib.MemoryRow(layout.height < 0 ? rows - 1 - i : i);
        if (layout.bitCount == 24) {
            ConvertBgr(row.data(), layout.width, out);
            continue;
        }
        const uint8_t* rowIndexes = row.data();
        if (layout.bitCount < 8) {
            UnpackIndexes(row.data(), layout.width, layout.bitCount, indexes.data());
            rowIndexes = indexes.data();
        }
        ConvertIndexes(rowIndexes, layout.width, layout.colours, out);
    }
    return RENDER_OK;
}

// Pixels that the stream leaves unwritten, in a row it stops early or in the
// rows it never reaches, take colour entry 0.
RenderResult ReadRunLengthRows(FileReader& file, const BmpLayout& layout, DibUnderConstruction& dib)
{
    const int32_t rows = layout.Rows();
    std::vector<uint8_t> indexes(size_t(layout.width));
    int32_t i = 0;
    for (; i < rows; ++i) {
        std::fill(indexes.begin(), indexes.end(), 0);
        const RleEnd end =
            DecodeRunLengthRow(file, indexes.data(), layout.width, layout.compression == kCompressionRle4);
        if (end == RleEnd::ReadFailed)
            return RENDER_E_READ;
        ConvertIndexes(indexes.data(), layout.width, layout.colours, dib.MemoryRow(i));
        if (end == RleEnd::Picture)
            break;
    }
    if (++i < rows) {
        std::fill(indexes.begin(), indexes.end(), 0);
        ConvertIndexes(indexes.data(), layout.width, layout.colours, dib.MemoryRow(i));
        for (int32_t n = i + 1; n < rows; ++n)
            std::memcpy(dib.MemoryRow(n), dib.MemoryRow(i), size_t(RowBytes(16, layout.width)));
    }
    return RENDER_OK;
}

RenderResult ReadBmp(const char* path, DibRecord& record)
{
    FileReader file(path);
    if (!file.IsOpen())
        return RENDER_E_OPEN;
    BmpLayout layout;
    if (RenderResult rc = ReadHeaders(file, layout); rc != RENDER_OK)
        return rc;
    if (RenderResult rc = ReadColourTable(file, layout); rc != RENDER_OK)
        return rc;

    // From here a failure leaves the record empty, as a failure while
    // reading the rows into a half-made DIB does.
    auto fail = [&record](RenderResult rc) {
        record.pBits = nullptr;
        record.pInfo = nullptr;
        record.fOwned = 0;
        return rc;
    };
    if (layout.compression != kCompressionPlain && !layout.IsRunLength())
        return fail(RefuseUnknownCompression());
    if (RenderResult rc = CheckSupported(layout); rc != RENDER_OK)
        return fail(rc);
    // Plain rows that cannot all be in the file would come short anyway:
    // find out before allocating what a small file may claim.
    if (!layout.IsRunLength()) {
        const uint64_t needed = uint64_t(layout.pixelOffset)
            + uint64_t(RowBytes(int32_t(layout.bitCount), layout.width)) * uint64_t(layout.Rows());
        std::error_code error;
        const uintmax_t length = std::filesystem::file_size(path, error);
        if (!error && needed > length)
            return fail(RENDER_E_READ);
    }
    DibUnderConstruction dib;
    if (RenderResult rc = dib.Allocate(layout.width, layout.Rows()); rc != RENDER_OK)
        return fail(rc);
    if (!file.Seek(layout.pixelOffset))
        return fail(RENDER_E_READ);
    const RenderResult rc =
        layout.IsRunLength() ? ReadRunLengthRows(file, layout, dib) : ReadPlainRows(file, layout, dib);
    if (rc != RENDER_OK)
        return fail(rc);
    dib.HandOver(record);
    return RENDER_OK;
}

} // namespace

extern "C" RenderResult RenderBmp2Dib(RenderContext* context, const char* path, DibRecord* dib)
{
    if (!StateOf(context))
        return RENDER_E_NO_CONTEXT;
    if (!dib)
        return RENDER_E_FORMAT;
    if (!path)
        return RENDER_E_OPEN;
    try {
        return ReadBmp(path, *dib);
    } catch (const std::bad_alloc&) {
        dib->pBits = nullptr;
        dib->pInfo = nullptr;
        dib->fOwned = 0;
        return RENDER_E_NO_MEMORY;
    }
}
