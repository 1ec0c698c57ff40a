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
#include <QString>

#include <functional>
#include <stdexcept>
#include <utility>

namespace qm::game {

class GameError : public std::runtime_error {
public:
    GameError(int32_t number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number), m_description(description)
    {
    }
    int32_t Number() const { return m_number; }
    QString Description() const { return m_description; }

private:
    int32_t m_number;
    QString m_description;
};

// Error numbers the game raises itself.
inline constexpr int32_t kErrOverflow = 6;
inline constexpr int32_t kErrOutOfMemory = 7;
inline constexpr int32_t kErrInternal = 51;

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
