/*
 * Turns the bitmap type into the shared HighColour flag, which is written only when it differs.
 */
#include "game/DisplayClass.h"

#include "game/session/ModuleState.h"

namespace qm::game {

bool CheckStatus(int32_t bitmapType)
{
    const bool highColour = !(bitmapType == 0 || bitmapType == 1);
    if (highColour == Module().HighColour)
        return false;
    Module().HighColour = highColour;
    return true;
}

} // namespace qm::game
