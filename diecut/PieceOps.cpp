// The piece operations of CDieCut: drawing a piece with its rim or shadow,
// deciding whether a table point lies on a piece, and joining two pieces
// into one by repainting their patches of the die.
#include "diecut/DieCut.h"
#include "diecut/RotateBlit.h"
#include <algorithm>
#include <cmath>
#include <vector>

namespace qm {
namespace {

constexpr double kPi = 3.1415926536;

double Radians(int32_t degrees) { return degrees * kPi * (1.0 / 180.0); }

int32_t RoundHalfUp(double v) { return static_cast<int32_t>(std::floor(v + 0.5)); }

// How far the edge lies from the piece, down and to the right on the table.
int32_t EdgeOffset(int32_t edgeMode) { return edgeMode == 1 ? 1 : edgeMode == 2 ? 2 : 0; }

} // namespace

// ---------------------------------------------------------------------------
// Drawing

void CDieCut::DrawPiece(DibRecord* front, DibRecord* back, DibRecord* destination, CPiece* piece, const Rect& clip,
                        int32_t track, int32_t edgeMode, uint16_t edgeColour1, uint16_t edgeColour2)
{
    if (!piece || !destination || !pDie)
        return;
    DibRecord* side = piece->bFaceUp ? front : back;
    if (!side)
        return;
    const uint16_t sideFill = piece->bFaceUp ? wFrontFill : wBackFill;
    const double angle = piece->nAngle;

    // The rim or shadow is the piece's silhouette shifted down and right in
    // table coordinates whatever its angle; the piece drawn over it leaves
    // it showing along the lower and right outline only.
    const int32_t offset = EdgeOffset(edgeMode);
    if (offset != 0) {
        const Point shifted { piece->ptAnchor.x + offset, piece->ptAnchor.y + offset };
        RotateBlit(*side, *pDie, piece->rcDie, piece->wColor, *destination, shifted, angle, clip, nullptr,
                   piece->bFaceUp, 0, edgeMode == 1 ? edgeColour1 : edgeColour2);
    }
    const bool drawn = RotateBlit(*side, *pDie, piece->rcDie, piece->wColor, *destination, piece->ptAnchor, angle, clip,
                                  &piece->rcTable, piece->bFaceUp, track, sideFill);
    // Only a rectangle that was just tracked is widened; pictures that could
    // not be drawn leave rcTable as it was instead of growing it at every call.
    if (track && drawn) {
        piece->rcTable.right += offset;
        piece->rcTable.bottom += offset;
    }
}

// ---------------------------------------------------------------------------
// Hit testing

int32_t CDieCut::HitTest(const CPiece* piece, Point point) const
{
    if (!piece || !m_diePixels)
        return 0;
    const Rect& table = piece->rcTable;
    if (point.x < table.left || point.x >= table.right || point.y < table.top || point.y >= table.bottom
        || piece->wColor == kFrameColour)
        return 0;

    // Turn the point back about the anchor into the piece's local frame.
    const double dx = double(point.x) - piece->ptAnchor.x;
    const double dy = double(point.y) - piece->ptAnchor.y;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double theta = std::atan2(dy, dx);
    const double a = Radians(piece->nAngle);
    const double u = std::trunc(r * std::cos(theta - a));
    const double v = std::trunc(r * std::sin(theta - a));
    const Rect& rc = piece->rcDie;
    if (u < 0 || v < 0 || u >= double(rc.right) - rc.left || v >= double(rc.bottom) - rc.top)
        return 0;
    int32_t x = rc.left + int32_t(u);
    const int32_t y = rc.top + int32_t(v);
    if (!piece->bFaceUp)
        x = rc.left + rc.right - 1 - x;

    // Look one pixel around as well, so that the rounding of the turn does
    // not leave unhittable pixels along a piece's outline.
    for (int32_t yy = y - 1; yy <= y + 1; ++yy) {
        if (yy < 0 || yy >= m_dieHeight)
            continue;
        const uint16_t* row = m_diePixels + int64_t(m_dieHeight - 1 - yy) * nDiePitch;
        for (int32_t xx = x - 1; xx <= x + 1; ++xx)
            if (xx >= 0 && xx < m_dieWidth && row[xx] == piece->wColor)
                return 1;
    }
    return 0;
}

// ---------------------------------------------------------------------------
// Joining

namespace {

// The smallest colour from 1 up that no record of the pile uses. Should
// every piece colour be taken, the keeper keeps its own rather than turning
// the group into the frame.
uint16_t FreeColour(const CDieCut& cut, uint16_t fallback)
{
    std::vector<bool> used(kFrameColour + 1);
    for (const CPiece& p : cut)
        used[p.wColor & kFrameColour] = true;
    for (uint16_t c = 1; c < kFrameColour; ++c)
        if (!used[c])
            return c;
    return fallback;
}

} // namespace

void CDieCut::JoinPieces(CPiece* keeper, const CPiece* other, int32_t homeX, int32_t homeY)
{
    if (!keeper || !other)
        return;
    const bool frame = keeper->wColor == kFrameColour || other->wColor == kFrameColour;
    const uint16_t colour = frame ? kFrameColour : FreeColour(*this, keeper->wColor);

    // From now on the die draws and hits both patches as one piece.
    auto repaint = [&](const Rect& rcDie, uint16_t from) {
        const Rect r = rcDie.Intersected({ 0, 0, m_dieWidth, m_dieHeight });
        for (int32_t y = r.top; y < r.bottom; ++y) {
            uint16_t* row = m_diePixels + int64_t(m_dieHeight - 1 - y) * nDiePitch;
            for (int32_t x = r.left; x < r.right; ++x)
                if (row[x] == from)
                    row[x] = colour;
        }
    };
    if (m_diePixels) {
        repaint(keeper->rcDie, keeper->wColor);
        repaint(other->rcDie, other->wColor);
    }
    keeper->wColor = colour;

    // The anchor is a corner of rcDie: when the rectangle grows past it,
    // move the anchor along the piece's turned axes so that the keeper's
    // pixels stay where they are on the table.
    const Rect& a = keeper->rcDie;
    const Rect& b = other->rcDie;
    const Rect united { std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                        std::max(a.bottom, b.bottom) };
    const int32_t dx = keeper->bFaceUp ? united.left - a.left : a.right - united.right;
    const int32_t dy = united.top - a.top;
    if (dx != 0 || dy != 0) {
        const double r = std::sqrt(double(dx) * dx + double(dy) * dy);
        const double theta = std::atan2(double(dy), double(dx));
        const double turned = Radians(keeper->nAngle) + theta;
        keeper->ptAnchor.x += RoundHalfUp(std::cos(turned) * r);
        keeper->ptAnchor.y += RoundHalfUp(std::sin(turned) * r);
    }
    keeper->rcDie = united;

    if (colour == kFrameColour) {
        keeper->nAngle = 0;
        keeper->bFaceUp = 1;
        keeper->ptAnchor = { united.left + homeX, united.top + homeY };
    }
}

} // namespace qm
