/*
 * Runs a handler's body in a loop, turns whatever it throws into a number and a text, and lets the
 * player's answer repeat, leave or end it. The way the program ends is a replaceable hook shared
 * by the whole process.
 */
#include "game/ErrorGuard.h"

#include "game/QmUtilities.h"

#include <cstdlib>
#include <exception>
#include <new>

namespace qm::game {

namespace {

ProgramEnd& EndHook()
{
    static ProgramEnd end;
    return end;
}

} // namespace

ProgramEnd SetProgramEnd(ProgramEnd end) { return std::exchange(EndHook(), std::move(end)); }

void EndProgram()
{
    if (EndHook()) {
        EndHook()();
        return;
    }
    std::exit(EXIT_FAILURE);
}

CaughtError DescribeCurrentException()
{
    try {
        // Rethrows the exception being handled, so this may only be called from inside a catch
        // block. bad_alloc must be caught before its base std::exception.
        throw;
    } catch (const GameError& error) {
        return { error.Number(), error.Description() };
    } catch (const std::bad_alloc&) {
        return { kErrOutOfMemory, QStringLiteral("Out of memory") };
    } catch (const std::exception& error) {
        return { kErrInternal, QString::fromStdString(error.what()) };
    } catch (...) {
        return { kErrInternal, QStringLiteral("Internal error") };
    }
}

bool RunGuarded(const QString& subName, const QString& moduleName, const std::function<void()>& body)
{
    // Retry starts the body from its beginning, so steps done before the error are done twice.
    for (;;) {
        CaughtError caught;
        try {
            body();
            return true;
        } catch (...) {
            caught = DescribeCurrentException();
        }
        switch (ErrorReport(caught.description, caught.number, subName, moduleName)) {
        case kRetry:
            continue;
        case kAbort:
            EndProgram();
            // Reached when a replaced program end returns.
            return false;
        default: // Ignore: go on after the handler's body
            return false;
        }
    }
}

} // namespace qm::game
