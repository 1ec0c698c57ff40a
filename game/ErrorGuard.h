// The game's error convention. Every event handler of the program (a menu
// item, a timer tick, a control's event, a window's load or resize) runs its
// body under one guard: an error thrown inside is reported with ErrorReport,
// and the player's answer decides what happens next. Abort ends the program
// at once, Retry runs the body again, Ignore goes on after it.
//
// The game's own failures are GameError with a number and a description, in
// the numbering the error box shows; a failed call on a control arrives as
// the automation error the control module reports.
#pragma once
#include "game/session/GameError.h"

#include <QString>

#include <functional>
#include <stdexcept>
#include <utility>

namespace qm::game {

// How the program ends when the player answers Abort. Tests replace it;
// the default ends the process at once.
using ProgramEnd = std::function<void()>;
ProgramEnd SetProgramEnd(ProgramEnd end);
void EndProgram();

// The number and text of whatever the handler caught.
struct CaughtError {
    int32_t number = kErrInternal;
    QString description;
};
CaughtError DescribeCurrentException();

// Runs body; on an error asks ErrorReport(description, number, subName,
// moduleName) and acts on the answer. Returns true when the body ran to its
// end, false when it was left after an error.
bool RunGuarded(const QString& subName, const QString& moduleName, const std::function<void()>& body);

} // namespace qm::game
