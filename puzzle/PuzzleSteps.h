// Small arithmetic shared by the control's own moves (fetching, assisted
// play): whole-pixel steps toward a target.
#pragma once
#include <cstdint>

namespace qm::puzzle {

// One axis of a step from `from` toward `to`: an eighth of the way (integer
// division, toward zero), but at least one pixel while the two differ.
inline int32_t EighthStep(int32_t from, int32_t to)
{
    const int32_t d = to - from;
    if (d == 0)
        return 0;
    const int32_t step = d / 8;
    return step != 0 ? step : (d > 0 ? 1 : -1);
}

} // namespace qm::puzzle
