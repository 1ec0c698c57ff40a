#include "diecut/DieCutHost.h"
#include <ctime>

namespace qm {

// A linear congruential generator that yields 15-bit values, the range the
// cutter's placement rules are written for.
DieRandom MakeSeededDieRandom(uint32_t seed)
{
    return [state = seed]() mutable {
        state = state * 214013u + 2531011u;
        return static_cast<int32_t>((state >> 16) & 0x7fff);
    };
}

DieRandom MakeTimeSeededDieRandom() { return MakeSeededDieRandom(static_cast<uint32_t>(std::time(nullptr))); }

} // namespace qm
