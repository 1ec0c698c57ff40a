// The die cutter: the pile, the cut, and the die section of a save file.
//
//   1. The die as rows of 16-bit pixels
//   2. The pile
//   3. Region fills: the frame, the fast span fill, the depth-first fill
//   4. Cutting: seed scan, placement, small-piece warning
//   5. The die section of a save file: restore and write
//
// During a cut the top bit (0x8000) of a die pixel marks a pixel already
// given to a piece. A piece is one 8-connected patch of one colour; the
// design bounds the depth-first fill with a work stack of 80,000 entries, and
// a patch whose fill runs out of stack is cut into several pieces. That can
// only happen to a patch of more than 80,000 pixels (every stack entry is a
// distinct marked pixel of the patch), so a smaller patch is filled by a
// span fill that gives the same pixels and rectangle much faster, and only a
// larger one goes through the depth-first fill whose order decides where the
// stack runs out.
#include "diecut/DieCut.h"
#include "render/Dib.h"
#include <algorithm>
#include <array>
#include <cstdio>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

namespace qm {

// ---------------------------------------------------------------------------
// 1. The die as rows of 16-bit pixels

namespace {

constexpr uint16_t kMark = 0x8000;

struct DieView {
    uint16_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;

    // Row y counted from the top; rows are stored bottom-up.
    uint16_t* Row(int32_t y) const { return pixels + int64_t(height - 1 - y) * pitch; }
    int64_t Elements() const { return int64_t(pitch) * height; }
};

void ClearMarks(const DieView& die)
{
    for (int32_t y = 0; y < die.height; ++y) {
        uint16_t* row = die.Row(y);
        for (int32_t x = 0; x < die.width; ++x)
            row[x] &= uint16_t(~kMark);
    }
}

int64_t Area(const Rect& rc) { return int64_t(rc.right - rc.left) * (rc.bottom - rc.top); }

// Grows rc to hold (x, y): started as one pixel of the region, the rectangle
// ends as the region's bounding box (right and bottom exclusive).
void Grow(Rect& rc, int32_t x, int32_t y)
{
    if (x < rc.left)
        rc.left = x;
    else if (x >= rc.right)
        rc.right = x + 1;
    if (y < rc.top)
        rc.top = y;
    else if (y >= rc.bottom)
        rc.bottom = y + 1;
}

} // namespace

void CDieCut::StoreDie(DibRecord* die, uint16_t frontFill, uint16_t backFill, DieRandom random)
{
    pDie = die;
    wFrontFill = frontFill;
    wBackFill = backFill;
    nCutPixels = 0;
    m_sentinel.pNext = m_sentinel.pPrev = &m_sentinel;
    m_random = random ? std::move(random) : MakeTimeSeededDieRandom();

    const BitmapInfoHeader* info = die ? render::InfoOf(*die) : nullptr;
    if (!info || !die->pBits || info->biBitCount != 16 || info->biWidth <= 0 || info->biHeight <= 0
        || info->biWidth > render::kMaxDimension || info->biHeight > render::kMaxDimension)
        return; // not a die we can cut: an empty pile
    m_dieWidth = info->biWidth;
    m_dieHeight = info->biHeight;
    nDiePitch = static_cast<int32_t>(render::PitchPixels(16, m_dieWidth));
    m_diePixels = static_cast<uint16_t*>(die->pBits);
}

// ---------------------------------------------------------------------------
// 2. The pile

CDieCut::~CDieCut() { RemoveAll(); }

void CDieCut::LinkBelow(CPiece* piece, CPiece* above)
{
    piece->pPrev = above;
    piece->pNext = above->pNext;
    above->pNext->pPrev = piece;
    above->pNext = piece;
}

CPiece* CDieCut::InsertBySize(std::unique_ptr<CPiece> piece)
{
    const int64_t area = Area(piece->rcDie);
    CPiece* above = m_sentinel.pPrev;
    while (above != &m_sentinel && Area(above->rcDie) > area)
        above = above->pPrev;
    CPiece* p = piece.release();
    LinkBelow(p, above);
    return p;
}

CPiece* CDieCut::AddFirst(std::unique_ptr<CPiece> piece)
{
    CPiece* p = piece.release();
    LinkBelow(p, &m_sentinel);
    return p;
}

std::unique_ptr<CPiece> CDieCut::Unlink(CPiece* piece)
{
    piece->pPrev->pNext = piece->pNext;
    piece->pNext->pPrev = piece->pPrev;
    piece->pNext = piece->pPrev = nullptr;
    return std::unique_ptr<CPiece>(piece);
}

void CDieCut::RemoveAll()
{
    while (!IsEmpty())
        Unlink(Top()); // the returned owner frees it
}

int32_t CDieCut::Count() const
{
    int32_t n = 0;
    for (const CPiece* p = Top(); p != &m_sentinel; p = p->pNext)
        ++n;
    return n;
}

// ---------------------------------------------------------------------------
// 3. Region fills

namespace {

// Every white pixel of the whole die belongs to the one frame piece.
int64_t FillFrame(const DieView& die, Rect& rc)
{
    int64_t count = 0;
    for (int32_t y = 0; y < die.height; ++y) {
        uint16_t* row = die.Row(y);
        for (int32_t x = 0; x < die.width; ++x) {
            if (row[x] == kFrameColour) {
                row[x] = kFrameColour | kMark;
                ++count;
                Grow(rc, x, y);
            }
        }
    }
    return count;
}

struct Span {
    int32_t y;
    int32_t left;  // first pixel
    int32_t right; // last pixel
};

// Marks the 8-connected patch of colour v around (x0, y0) span by span, or
// undoes its marks and returns false as soon as the patch has more pixels
// than the depth-first fill could hold on its stack.
class SpanFill {
public:
    bool Fill(const DieView& die, int32_t x0, int32_t y0, Rect& rc, int64_t& count)
    {
        m_spans.clear();
        m_count = 0;
        const uint16_t v = die.Row(y0)[x0];
        Claim(die, v, y0, x0);
        for (size_t i = 0; i < m_spans.size() && m_count <= kDieStackEntries; ++i) {
            const Span s = m_spans[i];
            if (s.y > 0)
                ClaimTouching(die, v, s, s.y - 1);
            if (s.y + 1 < die.height)
                ClaimTouching(die, v, s, s.y + 1);
        }
        if (m_count > kDieStackEntries) {
            for (const Span& s : m_spans)
                std::fill(die.Row(s.y) + s.left, die.Row(s.y) + s.right + 1, v);
            return false;
        }
        for (const Span& s : m_spans) {
            rc.left = std::min(rc.left, s.left);
            rc.right = std::max(rc.right, s.right + 1);
            rc.top = std::min(rc.top, s.y);
            rc.bottom = std::max(rc.bottom, s.y + 1);
        }
        count += m_count;
        return true;
    }

private:
    // Claims the run of v through (x, y) and returns its last pixel.
    int32_t Claim(const DieView& die, uint16_t v, int32_t y, int32_t x)
    {
        uint16_t* row = die.Row(y);
        int32_t left = x;
        while (left > 0 && row[left - 1] == v)
            --left;
        int32_t right = x;
        while (right + 1 < die.width && row[right + 1] == v)
            ++right;
        const uint16_t marked = v | kMark;
        for (int32_t i = left; i <= right; ++i)
            row[i] = marked;
        m_count += right - left + 1;
        m_spans.push_back({ y, left, right });
        return right;
    }

    // Claims every run of v in row y that touches span s, diagonals included.
    void ClaimTouching(const DieView& die, uint16_t v, const Span& s, int32_t y)
    {
        const uint16_t* row = die.Row(y);
        const int32_t end = std::min(s.right + 1, die.width - 1);
        for (int32_t x = std::max(s.left - 1, 0); x <= end; ++x) {
            if (row[x] == v)
                x = Claim(die, v, y, x) + 1; // the pixel after a run is not v
        }
    }

    std::vector<Span> m_spans;
    int64_t m_count = 0;
};

// The region fill: a depth-first walk with a work stack of 80,000 (x, y)
// pairs, neighbours visited row by row from the top left. Returns false when
// the stack ran full; the region's unmarked pixels are then left for later
// seeds.
bool FillDepthFirst(const DieView& die, int32_t x0, int32_t y0, Rect& rc, int64_t& count)
{
    struct Entry {
        int32_t x, y;
    };
    std::vector<Entry> stack;
    stack.reserve(kDieStackEntries);
    uint16_t* seed = die.Row(y0) + x0;
    const uint16_t v = *seed;
    *seed = v | kMark;
    ++count;
    stack.push_back({ x0, y0 });
    while (!stack.empty()) {
        const Entry e = stack.back();
        stack.pop_back();
        for (int32_t y = e.y - 1; y <= e.y + 1; ++y) {
            if (y < 0 || y >= die.height)
                continue;
            uint16_t* row = die.Row(y);
            for (int32_t x = e.x - 1; x <= e.x + 1; ++x) {
                if (x < 0 || x >= die.width || row[x] != v)
                    continue;
                row[x] = v | kMark;
                ++count;
                Grow(rc, x, y);
                if (stack.size() == size_t(kDieStackEntries))
                    return false;
                stack.push_back({ x, y });
            }
        }
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// 4. Cutting

struct CDieCut::Scatter {
    FaceUpMode faceUp;
    int32_t tableWidth;
    int32_t tableHeight;
    int32_t homeX;
    int32_t homeY;
};

CDieCut::CDieCut(DibRecord* die, uint16_t frontFill, uint16_t backFill, DieCutHost* host, FaceUpMode faceUp,
                 int32_t tableWidth, int32_t tableHeight, int32_t homeX, int32_t homeY, DieRandom random)
{
    NullDieCutHost nullHost;
    StoreDie(die, frontFill, backFill, std::move(random));
    // The host's event handlers run inside the cut and may throw (a file
    // error of the album control ends a build that way); a constructor that
    // throws gets no destructor, so the pile and the marks are undone here.
    try {
        Cut(host ? *host : nullHost, Scatter { faceUp, tableWidth, tableHeight, homeX, homeY });
    } catch (...) {
        ClearMarks({ m_diePixels, m_dieWidth, m_dieHeight, nDiePitch });
        RemoveAll();
        throw;
    }
}

namespace {

void WarnIfSmall(const CPiece& piece, DieCutHost& host)
{
    const int32_t w = piece.rcDie.Width();
    const int32_t h = piece.rcDie.Height();
    if (w + h >= 21 && w >= 4 && h >= 4)
        return;
    char text[160];
    std::snprintf(text, sizeof text, "there is a small piece in the Die at (%d,%d) of size (%d,%d) and color 0x%x",
                  piece.rcDie.left, piece.rcDie.top, w, h, unsigned(piece.wColor));
    host.ShowMessage({ text, "Warning! hard piece to manipulate", MessageButtons::Ok, MessageIcon::None });
}

} // namespace

void CDieCut::Cut(DieCutHost& host, const Scatter& scatter)
{
    const DieView die { m_diePixels, m_dieWidth, m_dieHeight, nDiePitch };
    if (!die.pixels)
        return;
    ClearMarks(die);
    nCutPixels = 0;
    const double dieArea = double(die.width) * die.height;
    SpanFill spanFill;
    for (int32_t y = 0; y < die.height; ++y) {
        const uint16_t* row = die.Row(y);
        for (int32_t x = die.width - 1; x >= 0; --x) {
            const uint16_t value = row[x];
            if (value == 0 || (value & kMark))
                continue;
            auto piece = std::make_unique<CPiece>();
            piece->wColor = value;
            piece->rcDie = { x, y, x + 1, y + 1 };
            piece->bFetched = 0;
            if (scatter.faceUp > 0 || value == kFrameColour)
                piece->bFaceUp = 1;
            else if (scatter.faceUp < 0)
                piece->bFaceUp = 0;
            else
                piece->bFaceUp = m_random() % 2;

            host.DispatchPendingMessages();
            int64_t count = 0;
            if (value == kFrameColour)
                count = FillFrame(die, piece->rcDie);
            else if (!spanFill.Fill(die, x, y, piece->rcDie, count) && !FillDepthFirst(die, x, y, piece->rcDie, count))
                host.ShowMessage({ "CDieCut stack overflow", "ERROR", MessageButtons::Ok, MessageIcon::None });
            nCutPixels += static_cast<int32_t>(count);
            host.CutAnotherPiece(nCutPixels * 100.0 / dieArea);

            Place(*piece, scatter);
            WarnIfSmall(*piece, host);
            InsertBySize(std::move(piece));
        }
    }
    ClearMarks(die);
}

namespace {

// The raw angle for an anchor in one of the nine zones of the table, a
// margin of 100 pixels wide; the result still needs normalising.
int32_t RawAngle(const DieRandom& random, int32_t x, int32_t y, int32_t tableWidth, int32_t tableHeight)
{
    constexpr int32_t kMargin = 100;
    const int column = x < kMargin ? 0 : x > tableWidth - kMargin ? 2 : 1;
    const int row = y < kMargin ? 0 : y > tableHeight - kMargin ? 2 : 1;
    // {modulus, offset} by [column][row]: top, middle, bottom.
    static constexpr std::array<std::array<std::pair<int32_t, int32_t>, 3>, 3> kZones { {
        { { { 45, -22 }, { 90, -90 }, { 45, -112 } } },   // left
        { { { 90, 0 }, { 360, 0 }, { 90, -180 } } },      // middle
        { { { 45, -292 }, { 90, -270 }, { 45, -202 } } }, // right
    } };
    const auto [modulus, offset] = kZones[column][row];
    return random() % modulus + offset;
}

int32_t NormaliseAngle(int32_t a)
{
    if (a < 0)
        return a + ((359 - a) / 360) * 360;
    if (a > 360)
        return a - ((a - 1) / 360) * 360;
    return a;
}

} // namespace

void CDieCut::Place(CPiece& piece, const Scatter& s)
{
    if (piece.wColor == kFrameColour) {
        piece.nAngle = 0;
        piece.ptAnchor = { piece.rcDie.left + s.homeX, piece.rcDie.top + s.homeY };
        return;
    }
    // A table of 20 pixels or less has no room beside its 10-pixel borders;
    // the anchor then stays on the border instead of dividing by zero.
    const int32_t spanX = std::max(s.tableWidth - 20, 1);
    const int32_t spanY = std::max(s.tableHeight - 20, 1);
    int32_t x = 0;
    int32_t y = 0;
    for (int draw = 0; draw < 20; ++draw) {
        x = m_random() % spanX + 10;
        y = m_random() % spanY + 10;
        if (x < s.homeX + 10 || x > s.homeX + m_dieWidth - 10 || y < s.homeY + 10 || y > s.homeY + m_dieHeight - 10)
            break; // outside the home area
    }
    piece.ptAnchor = { x, y };
    piece.nAngle = NormaliseAngle(RawAngle(m_random, x, y, s.tableWidth, s.tableHeight));
}

// ---------------------------------------------------------------------------
// 5. The die section of a save file
//
// Little-endian, no padding: the element count of the die's pixel array, the
// array in memory order (bottom row first, padding included) as runs of
// (16-bit value, 32-bit length), the piece count, and one 50-byte record per
// piece from the top of the pile.

namespace {

constexpr int32_t kRecordBytes = 50;

class LittleEndianReader {
public:
    explicit LittleEndianReader(std::istream& in) : m_in(in) {}

    bool Read(char* bytes, std::streamsize n)
    {
        m_in.read(bytes, n);
        return m_in.gcount() == n;
    }
    bool ReadU16(uint16_t& v)
    {
        unsigned char b[2];
        if (!Read(reinterpret_cast<char*>(b), 2))
            return false;
        v = uint16_t(b[0] | b[1] << 8);
        return true;
    }
    bool ReadI32(int32_t& v)
    {
        unsigned char b[4];
        if (!Read(reinterpret_cast<char*>(b), 4))
            return false;
        v = static_cast<int32_t>(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
        return true;
    }

private:
    std::istream& m_in;
};

int32_t I32At(const unsigned char* p)
{
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

void PutI32(unsigned char*& p, int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        *p++ = static_cast<unsigned char>(u >> (8 * i));
}

void PutU16(unsigned char*& p, uint16_t v)
{
    *p++ = static_cast<unsigned char>(v);
    *p++ = static_cast<unsigned char>(v >> 8);
}

std::unique_ptr<CPiece> DecodeRecord(const unsigned char* p)
{
    auto piece = std::make_unique<CPiece>();
    piece->rcDie = { I32At(p), I32At(p + 4), I32At(p + 8), I32At(p + 12) };
    piece->rcTable = { I32At(p + 16), I32At(p + 20), I32At(p + 24), I32At(p + 28) };
    piece->ptAnchor = { I32At(p + 32), I32At(p + 36) };
    piece->nAngle = I32At(p + 40);
    piece->wColor = uint16_t(p[44] | p[45] << 8);
    piece->bFaceUp = I32At(p + 46);
    piece->bFetched = 0;
    return piece;
}

void EncodeRecord(const CPiece& piece, unsigned char* p)
{
    for (int32_t v : { piece.rcDie.left, piece.rcDie.top, piece.rcDie.right, piece.rcDie.bottom, piece.rcTable.left,
                       piece.rcTable.top, piece.rcTable.right, piece.rcTable.bottom, piece.ptAnchor.x, piece.ptAnchor.y,
                       piece.nAngle })
        PutI32(p, v);
    PutU16(p, piece.wColor);
    PutI32(p, piece.bFaceUp);
}

bool InRange(int32_t v, int32_t low, int32_t high) { return v >= low && v < high; }

} // namespace

CDieCut::CDieCut(DibRecord* die, uint16_t frontFill, uint16_t backFill, DieCutHost* host, std::istream& in,
                 FaceUpMode faceUp, DieRandom random)
{
    NullDieCutHost nullHost;
    StoreDie(die, frontFill, backFill, std::move(random));
    try {
        Restore(host ? *host : nullHost, in, faceUp);
    } catch (...) {
        RemoveAll(); // as for the cut
        throw;
    }
}

void CDieCut::Restore(DieCutHost& host, std::istream& in, FaceUpMode faceUp)
{
    if (!m_diePixels || !RestorePixels(host, in))
        return;
    LittleEndianReader reader(in);
    int32_t pieceCount = 0;
    if (!reader.ReadI32(pieceCount) || pieceCount < 1 || pieceCount > kMaxSavedPieces)
        return;
    for (int32_t i = 0; i < pieceCount; ++i) {
        unsigned char record[kRecordBytes];
        if (!reader.Read(reinterpret_cast<char*>(record), kRecordBytes))
            return; // the stream ended: keep the records read so far
        auto piece = DecodeRecord(record);
        if (!IsRestorable(*piece))
            continue;
        if (piece->wColor == kFrameColour || faceUp > 0)
            piece->bFaceUp = 1;
        else if (faceUp < 0)
            piece->bFaceUp = 0;
        else
            piece->bFaceUp = piece->bFaceUp != 0 ? 1 : 0;
        InsertBySize(std::move(piece));
    }
}

// Reads the pixel count and the runs into the die's pixel array. The count
// is checked before the first pixel is written, so a section for a die of
// another size leaves the die untouched.
bool CDieCut::RestorePixels(DieCutHost& host, std::istream& in)
{
    LittleEndianReader reader(in);
    const int64_t total = int64_t(nDiePitch) * m_dieHeight;
    int32_t count = 0;
    if (!reader.ReadI32(count) || count != total)
        return false;
    const int64_t reportStep = total / 50;
    int64_t written = 0;
    int64_t lastReport = 0;
    while (written < total) {
        uint16_t value = 0;
        int32_t length = 0;
        if (!reader.ReadU16(value) || !reader.ReadI32(length) || length < 1 || written + length > total)
            return false;
        std::fill(m_diePixels + written, m_diePixels + written + length, value);
        written += length;
        if (written - lastReport > reportStep) {
            host.CutAnotherPiece(written * 100.0 / total);
            lastReport = written;
        }
    }
    return true;
}

// The field checks of a saved record. Beyond the fixed ranges, the die
// rectangle must lie inside this die: drawing and hit testing read the die
// through it.
bool CDieCut::IsRestorable(const CPiece& p) const
{
    const Rect& d = p.rcDie;
    const Rect& t = p.rcTable;
    return d.left >= 0 && d.left <= d.right && d.right < 3000 && d.right <= m_dieWidth && d.top >= 0
        && d.top <= d.bottom && d.bottom < 3000 && d.bottom <= m_dieHeight && t.left >= -2000 && t.left <= t.right
        && t.right < 3000 && t.top >= -2000 && t.top <= t.bottom && t.bottom < 3000
        && InRange(p.ptAnchor.x, -2000, 3000) && InRange(p.ptAnchor.y, -2000, 3000) && p.nAngle >= 0 && p.nAngle <= 360
        && p.wColor <= kFrameColour;
}

bool CDieCut::WriteDieSection(std::ostream& out) const
{
    auto putI32 = [&out](int32_t v) {
        unsigned char b[4];
        unsigned char* p = b;
        PutI32(p, v);
        out.write(reinterpret_cast<const char*>(b), 4);
    };
    const int64_t total = m_diePixels ? int64_t(nDiePitch) * m_dieHeight : 0;
    putI32(static_cast<int32_t>(total));
    for (int64_t i = 0; i < total;) {
        const uint16_t v = m_diePixels[i];
        int64_t end = i + 1;
        while (end < total && m_diePixels[end] == v)
            ++end;
        unsigned char run[6];
        unsigned char* p = run;
        PutU16(p, v);
        PutI32(p, static_cast<int32_t>(end - i));
        out.write(reinterpret_cast<const char*>(run), sizeof run);
        i = end;
    }
    putI32(Count());
    for (const CPiece& piece : *this) {
        unsigned char record[kRecordBytes];
        EncodeRecord(piece, record);
        out.write(reinterpret_cast<const char*>(record), kRecordBytes);
    }
    return bool(out);
}

} // namespace qm
