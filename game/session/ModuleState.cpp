/*
 * Holds the one ModuleState in a function-local static, built on first use; a reset assigns over
 * it, so references already handed out stay valid.
 */
#include "game/session/ModuleState.h"

namespace qm::game {

namespace {

ModuleState& State()
{
    static ModuleState state;
    return state;
}

} // namespace

QString SupportLines()
{
    return QStringLiteral("Contact %1 Technical Support\nfor assistance if the problem persists.")
        .arg(QLatin1String(kMakerName));
}

ModuleState& Module() { return State(); }

void ResetModule() { State() = ModuleState {}; }

} // namespace qm::game
