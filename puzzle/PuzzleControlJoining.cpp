// Joining pieces (a join is a "snick"): when a piece is let go or turned
// over, every piece of the pile that belongs next to it in the finished
// picture and lies where it would lie if the two were joined, give or take a
// few pixels and 8 degrees, snaps onto it. This rule is what makes the
// puzzle solvable by hand, so its tolerances are exact.
#include "puzzle/PuzzleControl.h"

#include "diecut/DieCut.h"

#include <cmath>
#include <cstdlib>

namespace qm::puzzle {

namespace {

constexpr double kPi = 3.1415926536;
constexpr double kDegreesToRadians = kPi * 0.005555555555555556;
constexpr int kAngleTolerance = 8;

int32_t RoundHalfUp(double v) { return int32_t(std::floor(v + 0.5)); }

int64_t Area(const Rect& r) { return int64_t(r.Width()) * r.Height(); }

// Closed intervals: rectangles side by side with no gap meet.
bool DieRectsMeet(const Rect& a, const Rect& b)
{
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

bool AnglesMatch(int32_t a, int32_t b)
{
    const int32_t d = std::abs(a - b);
    return d <= kAngleTolerance || 360 - d <= kAngleTolerance;
}

} // namespace

// Where `other` should lie if it were joined to `held`, seen from held's
// anchor turned by `angle` degrees, compared with where it lies.
bool CQvrPuzleCtrl::Fits(const CPiece& held, const CPiece& other) const
{
    if (other.bFaceUp != held.bFaceUp || !AnglesMatch(held.nAngle, other.nAngle)
        || !DieRectsMeet(held.rcDie, other.rcDie))
        return false;

    // The anchor of a face-down piece is its top-right corner, mirrored.
    const double dx = held.bFaceUp ? other.rcDie.left - held.rcDie.left : held.rcDie.right - other.rcDie.right;
    const double dy = other.rcDie.top - held.rcDie.top;
    const double r = std::sqrt(dx * dx + dy * dy);
    const double beta = std::atan2(dy, dx);
    const int32_t tolerance = RoundHalfUp(0.01 * r) + 5;
    const auto within = [&](int32_t angle) {
        const double theta = angle * kDegreesToRadians;
        const int32_t ex = held.ptAnchor.x + RoundHalfUp(r * std::cos(beta + theta));
        const int32_t ey = held.ptAnchor.y + RoundHalfUp(r * std::sin(beta + theta));
        return std::abs(ex - other.ptAnchor.x) <= tolerance && std::abs(ey - other.ptAnchor.y) <= tolerance;
    };
    return within(held.nAngle) || within(other.nAngle);
}

void CQvrPuzleCtrl::SnickHeld(Rect& dirty)
{
    if (!pDieCut || !pHeld)
        return;
    // The next record is taken before the current one is tested, so that a
    // record joined (and freed) does not break the walk.
    for (CPiece* other = pDieCut->Top(); other != pDieCut->Sentinel();) {
        CPiece* next = other->pNext;
        if (Fits(*pHeld, *other))
            Join(other, dirty);
        other = next;
    }
}

// The bigger of the two records stays where it lies and the smaller one is
// snapped onto it; the one already in the pile wins a tie.
void CQvrPuzleCtrl::Join(CPiece* other, Rect& dirty)
{
    const int draw = random ? random() % 2 : std::rand() % 2; // drawn whether or not sound is on
    if (m_lSoundOn != 0)
        Site().PlayWaveResource(draw == 0 ? kJoinSoundA : kJoinSoundB, kSoundResource | kSoundAsync | kSoundNoStop);

    std::unique_ptr<CPiece> otherOwner = pDieCut->Unlink(other);
    ErasePiece(*other);
    dirty = dirty.United(other->rcTable).United(pHeld->rcTable);
    if (Area(pHeld->rcDie) > Area(other->rcDie)) {
        pDieCut->JoinPieces(pHeld, other, ptHome.x, ptHome.y);
    } else {
        pDieCut->JoinPieces(other, pHeld, ptHome.x, ptHome.y);
        heldOwner = std::move(otherOwner); // frees the old piece in hand
        pHeld = other;
    }
    if (bComputerActs)
        ++m_lNumberOfComputerSnicks;
    else
        ++m_lNumberOfPlayerSnicks;
}

void CQvrPuzleCtrl::setLPlayJoinSound(int) { Site().PlayWaveResource(kJoinSoundA, kSoundResource | kSoundAsync); }

} // namespace qm::puzzle
