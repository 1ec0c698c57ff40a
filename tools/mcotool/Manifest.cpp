/*
 * Reads the album manifest in one pass over its lines. ReadManifest loads the text and hands it to
 * ParseManifest, which cuts each line into words and acts on the first one. A picture joins the
 * album added last, so the order of statements carries meaning. Parsing stops at the first error;
 * ParseManifest puts the line number before the message and ReadManifest puts the path before
 * that.
 */
#include "Manifest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace qm::mcotool {

namespace {

// Splits a line into words: bare words end at blanks, quoted ones at the
// closing quote (with \" and \\ inside). False on an unclosed quote.
bool SplitWords(const QString& line, QStringList& words)
{
    int i = 0;
    const int n = int(line.size());
    while (true) {
        while (i < n && line[i].isSpace())
            ++i;
        if (i >= n)
            return true;
        QString word;
        // A quote opens a quoted word only at the start of a word: ab"c d" splits into ab"c and
        // d". A closing quote ends the word at once, even with no blank after it.
        if (line[i] == u'"') {
            ++i;
            bool closed = false;
            while (i < n) {
                const QChar c = line[i++];
                if (c == u'"') {
                    closed = true;
                    break;
                }
                // A backslash before any other character stays in the word, so "a\b" keeps its
                // backslash.
                if (c == u'\\' && i < n && (line[i] == u'"' || line[i] == u'\\'))
                    word += line[i++];
                else
                    word += c;
            }
            if (!closed)
                return false;
        } else {
            while (i < n && !line[i].isSpace())
                word += line[i++];
        }
        // Reached for "" as well, so an empty quoted name still counts as a word.
        words << word;
    }
}

std::optional<QSize> ParseSize(const QString& word)
{
    // Five digits at most keep toInt from overflowing; the range check below then turns away
    // values such as 0x600 or 40000x10.
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5})x([0-9]{1,5})$"));
    const auto match = pattern.match(word);
    if (!match.hasMatch())
        return std::nullopt;
    const int w = match.captured(1).toInt();
    const int h = match.captured(2).toInt();
    if (w < 1 || h < 1 || w > 32767 || h > 32767)
        return std::nullopt;
    return QSize(w, h);
}

} // namespace

std::optional<Manifest> ParseManifest(const QString& text, const QString& folder, QString& error)
{
    Manifest manifest;
    const QDir dir(folder);
    const QStringList lines = text.split(u'\n');
    for (int index = 0; index < lines.size(); ++index) {
        const int lineNumber = index + 1;
        // Returns nullopt, which converts to the empty result, so a caller can set the error and
        // leave in one statement.
        const auto fail = [&](const QString& what) {
            error = QStringLiteral("%1: %2").arg(lineNumber).arg(what);
            return std::nullopt;
        };
        // Trimming also drops the carriage return that CRLF files leave before each split.
        const QString line = lines[index].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        QStringList words;
        if (!SplitWords(line, words))
            return fail(QStringLiteral("a quote is not closed"));
        // The line is not blank here, so SplitWords has found at least one word to take.
        const QString keyword = words.takeFirst();
        if (keyword == u"version") {
            bool ok = false;
            // value(0) gives an empty string when the number is missing; toUInt then clears ok
            // instead of the index running out of range.
            const uint version = words.value(0).toUInt(&ok);
            if (words.size() != 1 || !ok || (version != 1 && version != 2))
                return fail(QStringLiteral("the version must be 1 or 2"));
            if (!manifest.albums.empty())
                return fail(QStringLiteral("the version must come before the first album"));
            manifest.version = version;
        } else if (keyword == u"album") {
            if (words.isEmpty() || words.size() > 2 || (words.size() == 2 && words[1] != u"palette"))
                return fail(QStringLiteral("expected: album \"NAME\" [palette]"));
            manifest.albums.push_back({ words[0], words.size() == 2, {} });
        } else if (keyword == u"picture") {
            if (manifest.albums.empty())
                return fail(QStringLiteral("a picture needs an album above it"));
            if (words.size() < 2 || words.size() > 3)
                return fail(QStringLiteral("expected: picture \"NAME\" FILE [WIDTHxHEIGHT]"));
            // An absolute FILE is kept as it is. The line number goes along so that Build can
            // point at this statement when loading or encoding fails later.
            PictureSpec picture { words[0], dir.absoluteFilePath(words[1]), std::nullopt, lineNumber };
            if (words.size() == 3) {
                picture.size = ParseSize(words[2]);
                if (!picture.size)
                    return fail(QStringLiteral("\"%1\" is not a size from 1x1 to 32767x32767").arg(words[2]));
            }
            manifest.albums.back().pictures.push_back(picture);
        } else {
            return fail(QStringLiteral("unknown statement \"%1\"").arg(keyword));
        }
    }
    return manifest;
}

std::optional<Manifest> ReadManifest(const QString& path, QString& error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // The folder comes from the manifest's own path, so relative pictures resolve the same way
    // from any working directory.
    auto manifest = ParseManifest(QString::fromUtf8(file.readAll()), QFileInfo(path).absolutePath(), error);
    // Gives, for example, album.txt:7: a quote is not closed.
    if (!manifest)
        error = path + u':' + error;
    return manifest;
}

} // namespace qm::mcotool
