// The game's own failures: a number in the numbering the error box shows and
// a description. A failed call on a control arrives as the automation error
// the control module reports.
#pragma once
#include <QString>

#include <cstdint>
#include <stdexcept>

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

} // namespace qm::game
