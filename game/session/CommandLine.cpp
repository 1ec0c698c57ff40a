#include "game/session/CommandLine.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace qm::game {

namespace {

constexpr qsizetype kMostPhotos = 2;

bool IsSplashHandle(const QString& word)
{
    static const QRegularExpression handle(QStringLiteral("^/[0-9A-Fa-f]+$"));
    return handle.match(word).hasMatch();
}

// Anything on the disk is taken as a photo, so that a folder, FIFO or device
// is refused with its own message rather than passed over in silence.
bool NamesFile(const QString& word) { return !word.isEmpty() && QFileInfo::exists(word); }

} // namespace

CommandLine ParseArguments(const QStringList& arguments)
{
    CommandLine parsed;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& word = arguments[i];
        if (word.trimmed().toUpper() == QLatin1String("MEDIAPATH")) {
            // Folder names keep their case: this file system tells them apart.
            if (i + 1 < arguments.size())
                parsed.mediaPath = arguments[++i].trimmed();
        } else if (IsSplashHandle(word.trimmed())) {
            bool ok = false;
            const uint32_t handle = word.trimmed().mid(1).toUInt(&ok, 16);
            parsed.splashWindow = ok ? handle : 0;
        } else if (NamesFile(word)) {
            if (parsed.photos.size() < kMostPhotos)
                parsed.photos.append(word);
        } else if (word.trimmed().startsWith(QLatin1Char('/'))) {
            parsed.splashWindow = 0;
        }
    }
    return parsed;
}

std::optional<PuzzleSize> PuzzleSizeNamed(const QString& name)
{
    const QString word = name.trimmed().toLower();
    if (word == QLatin1String("standard"))
        return PuzzleSize::Standard;
    if (word == QLatin1String("large"))
        return PuzzleSize::Large;
    if (word == QLatin1String("huge"))
        return PuzzleSize::Huge;
    return std::nullopt;
}

QStringList WordsOf(const QString& commandLine)
{
    QStringList words;
    for (const QString& word : commandLine.trimmed().split(QLatin1Char(' '), Qt::SkipEmptyParts))
        words.append(word.trimmed());
    return words;
}

} // namespace qm::game
