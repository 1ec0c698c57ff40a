// The reference rasteriser: the walk of RotateBlit written for clarity, one
// pixel at a time, with every address computed from coordinates and every
// write tested against the clip rectangle. The fast spans are checked
// against it over many thousands of random cases.
#include "diecut/RotateBlit.h"
#include "diecut/RotateBlitSetup.h"

namespace qm {
namespace {

using blit::BlitSetup;
using blit::Bounds;

class ReferenceWalk {
public:
    ReferenceWalk(const BlitSetup& setup, const Rect& rcDie, uint16_t pieceColour, uint16_t fillColour, bool faceUp)
        : s_(setup), rcDie_(rcDie), colour_(pieceColour), fill_(fillColour), faceUp_(faceUp)
    {
    }

    const Bounds& bounds() const { return bounds_; }

    void Run()
    {
        const blit::Edge& l = s_.left;
        const int32_t major = l.Major();
        const int32_t minor = l.Minor();
        const bool acrossMajor = l.ady < l.adx; // the left edge runs mostly across
        const int32_t diagonalGap = l.sx == s_.top.sx ? +1 : -1;

        int32_t x = s_.corner[0].x;
        int32_t y = s_.corner[0].y;
        int32_t row = 0; // source and die row, counted from the die rectangle's top
        Span(x, y, row, 0);

        int32_t rowError = 2 * s_.h1 - major;
        int32_t eps = 2 * minor - major;
        for (int32_t i = 0; i < major; ++i) {
            while (rowError >= 0) {
                ++row;
                rowError -= 2 * major;
            }
            rowError += 2 * s_.h1;
            int32_t gap = 0;
            if (eps <= 0) {
                if (acrossMajor)
                    x += l.sx;
                else
                    y += l.sy;
                eps += 2 * minor;
            } else {
                x += l.sx;
                y += l.sy;
                eps += 2 * (minor - major);
                gap = diagonalGap;
            }
            Span(x, y, row, gap);
        }
    }

private:
    // One scan line parallel to the top edge, starting at (x, y), reading
    // source and die row `row` from the first column on.
    void Span(int32_t x, int32_t y, int32_t row, int32_t gap)
    {
        const blit::Edge& t = s_.top;
        const int32_t major = t.Major();
        const int32_t minor = t.Minor();
        const bool downMajor = t.ady > t.adx;

        int32_t column = 0;
        int32_t columnError = 2 * s_.w1 - major;
        int32_t eps = 2 * minor - major;
        Plot(x, y, column, row);
        for (int32_t j = 0; j < major; ++j) {
            while (columnError >= 0) {
                ++column;
                columnError -= 2 * major;
            }
            columnError += 2 * s_.w1;
            if (eps <= 0) {
                if (downMajor)
                    y += t.sy;
                else
                    x += t.sx;
                eps += 2 * minor;
            } else {
                eps += 2 * (minor - major);
                if (gap == 0) {
                    x += t.sx;
                    y += t.sy;
                } else if (gap > 0) {
                    y += t.sy;
                    PlotGap(x, y, column, row);
                    x += t.sx;
                } else {
                    x += t.sx;
                    PlotGap(x, y, column, row);
                    y += t.sy;
                }
            }
            Plot(x, y, column, row);
        }
    }

    int32_t DieX(int32_t column) const { return faceUp_ ? rcDie_.left + column : rcDie_.right - 1 - column; }
    int32_t SourceX(int32_t column) const
    {
        return faceUp_ ? rcDie_.left + column : s_.source.width - rcDie_.right + column;
    }

    bool PassesMask(int32_t column, int32_t row) const
    {
        const auto* die = reinterpret_cast<const uint16_t*>(s_.die.bits);
        return die[s_.die.IndexOf(DieX(column), rcDie_.top + row)] == colour_;
    }

    void Plot(int32_t x, int32_t y, int32_t column, int32_t row)
    {
        if (PassesMask(column, row))
            Write(x, y, SourceX(column), rcDie_.top + row);
    }

    // A gap pixel takes the previous column of the previous source row. Both
    // error terms advance on the first step of their walk (W1 >= Tmax and
    // H1 >= Lmax), so by the first gap pixel column and row are at least 1
    // and that pixel lies inside the die rectangle.
    void PlotGap(int32_t x, int32_t y, int32_t column, int32_t row)
    {
        if (PassesMask(column, row))
            Write(x, y, SourceX(column - 1), rcDie_.top + row - 1);
    }

    void Write(int32_t x, int32_t y, int32_t sourceX, int32_t sourceY)
    {
        bounds_.Extend(x, y);
        if (!s_.clip.Contains({ x, y }))
            return;
        const int64_t d = s_.destination.IndexOf(x, y);
        const int64_t s = s_.source.IndexOf(sourceX, sourceY);
        if (s_.destination.bitCount == 16) {
            auto* dst = reinterpret_cast<uint16_t*>(s_.destination.bits);
            const auto* src = reinterpret_cast<const uint16_t*>(s_.source.bits);
            dst[d] = fill_ != 0 ? fill_ : src[s];
        } else {
            s_.destination.bits[d] = fill_ != 0 ? uint8_t(fill_ & 0xff) : s_.source.bits[s];
        }
    }

    const BlitSetup& s_;
    Rect rcDie_;
    uint16_t colour_;
    uint16_t fill_;
    bool faceUp_;
    Bounds bounds_;
};

} // namespace

bool RotateBlitReference(const DibRecord& source, const DibRecord& die, const Rect& rcDie, uint16_t pieceColour,
                         DibRecord& destination, Point anchor, double angle, const Rect& clip, Rect* out,
                         int32_t faceUp, int32_t track, uint16_t fillColour)
{
    blit::BlitSetup setup;
    if (!blit::PrepareBlit(source, die, rcDie, destination, anchor, angle, clip, faceUp, setup))
        return false;
    ReferenceWalk walk(setup, rcDie, pieceColour, fillColour, faceUp != 0);
    walk.Run();
    if (track && out)
        *out = walk.bounds().AsRect();
    return true;
}

} // namespace qm
