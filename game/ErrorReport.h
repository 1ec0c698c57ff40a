// The error report of the game's error convention (game/ErrorGuard.h).
#pragma once
#include <QString>

#include <cstdint>

namespace qm::game {

// The answers of ErrorReport and of the error handlers.
enum ErrorAnswer : int16_t {
    kLeaveProcedure = 2,
    kAbort = 3,
    kRetry = 4,
    kIgnore = 5,
};

// "Bad file name or number": ignored without a message.
inline constexpr int32_t kErrBadFileName = 52;

// The text of the error message box.
QString ErrorReportText(const QString& description, int32_t number, const QString& subName, const QString& moduleName);

// Shows the error message box (exclamation icon, Abort, Retry and Ignore,
// Ignore the default) and answers kAbort, kRetry or kIgnore. Sets the mouse
// pointer back to normal first.
int16_t ErrorReport(const QString& description, int32_t number, const QString& subName, const QString& moduleName);

// Tells the player why something they asked for could not be done
// (exclamation icon, OK); the game goes on.
void ShowWarning(const QString& text);

} // namespace qm::game
