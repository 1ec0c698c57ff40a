// Fields of description strings, the program's random numbers, the smallest
// and largest of a list.
#pragma once
#include <QString>

#include <cstdint>
#include <initializer_list>

namespace qm::game {

// The fields of a picture's description (its name in a picture library) are
// separated by a grave accent and a tilde; the title's two lines come first.
inline constexpr char kDescriptionSeparator[] = "`~";

// Field n (1-based) of text, fields separated by separator (case-sensitive);
// "" for a missing field.
// The status bar's level text, "Level=Easy" to "Level=Impossible???"; empty
// for a number that is no level.
QString LevelText(int32_t level);

QString StringField(const QString& text, int n, const QString& separator);

// The program's random generator: Rnd() in [0, 1), seeded by Randomize.
void Randomize(uint32_t seed);
void RandomizeFromTimer();
double Rnd();
// Integer part of (Rnd() * (high - low + 1) + low).
int32_t GetRandomNumber(int32_t low, int32_t high);

// Smallest and largest of a list; the first one wins a tie.
template <typename T> T Minimum(std::initializer_list<T> values)
{
    T best = *values.begin();
    for (const T& v : values)
        if (v < best)
            best = v;
    return best;
}

template <typename T> T Maximum(std::initializer_list<T> values)
{
    T best = *values.begin();
    for (const T& v : values)
        if (v > best)
            best = v;
    return best;
}

} // namespace qm::game
