/*
 * Picks fields out of separated text, names levels, and draws random numbers from one generator
 * shared by the whole program, so each draw or reseeding affects the draws after it.
 */
#include "game/session/StringsAndNumbers.h"

#include <QDateTime>

#include <cmath>
#include <iterator>
#include <random>

namespace qm::game {

namespace {

std::mt19937& Generator()
{
    // Starts from seed 0, so the sequence repeats from run to run until Randomize is called.
    static std::mt19937 generator(0);
    return generator;
}

} // namespace

QString StringField(const QString& text, int n, const QString& separator)
{
    if (n < 1)
        return QString();
    if (separator.isEmpty())
        return n == 1 ? text : QString();
    qsizetype start = 0;
    for (int field = 1; field < n; ++field) {
        const qsizetype at = text.indexOf(separator, start, Qt::CaseSensitive);
        if (at < 0)
            return QString();
        start = at + separator.size();
    }
    // For "a`~b`~c" and n = 2, start is 3 and end is 4, giving "b".
    const qsizetype end = text.indexOf(separator, start, Qt::CaseSensitive);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

void Randomize(uint32_t seed) { Generator().seed(seed); }

void RandomizeFromTimer() { Randomize(static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch())); }

double Rnd() { return std::uniform_real_distribution<double>(0.0, 1.0)(Generator()); }

int32_t GetRandomNumber(int32_t low, int32_t high)
{
    // Both ends can occur: 1 to 6 with Rnd() at 0.99 gives 6.94, so 6. Widening high to double
    // first avoids integer overflow, and floor rounds negative ranges downwards, unlike a bare
    // cast.
    return static_cast<int32_t>(std::floor(Rnd() * (double(high) - low + 1) + low));
}

QString LevelText(int32_t level)
{
    static const char* const kLevels[] = { "Level=Easy", "Level=Moderate", "Level=Difficult", "Level=Shattered Glass",
                                           "Level=Impossible???" };
    return level >= 0 && level < int32_t(std::size(kLevels)) ? QLatin1String(kLevels[level]) : QString();
}

} // namespace qm::game
