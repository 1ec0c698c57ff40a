/*
 * Keeps unfinished puzzles as files in one folder, tied together by a 16-digit id in their names:
 * a save, a text of facts and a thumbnail. KeepCopy stores the save and Note the facts; a puzzle
 * shows up in List or Find once both are there, since ReadFacts checks for the save before it
 * parses the facts. One further file holds the id of the current puzzle. Nothing is cached, so
 * each query reads the disk again, and the methods that take an id to read or change files refuse
 * a malformed one first.
 */
#include "game/session/PuzzlesInProgress.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

#include <algorithm>
#include <utility>

namespace qm::game {

namespace {

// A 64-bit number at four bits a digit fills exactly 16 hexadecimal digits.
constexpr qsizetype kIdLength = 16;
// Facts files are a few hundred bytes; anything much larger is not one.
constexpr qint64 kLargestFacts = 64 * 1024;
// A save of the largest puzzle is well under a megabyte.
constexpr qint64 kLargestSave = 64 * 1024 * 1024;
// The files share the data folder with the game's own: each name says what it is.
const QLatin1String kPrefix("InProgress-");
const QLatin1String kSaveSuffix(".SAV");
const QLatin1String kFactsSuffix(".facts");
const QLatin1String kCurrentFile("InProgress-current");

bool WriteText(const QString& file, const QByteArray& text)
{
    return files::WriteWholeFile(QFile::encodeName(file).toStdString(), std::string_view(text.constData(), text.size()))
        .Written();
}

// The file's text when it is a plain file of a sensible size.
std::optional<QByteArray> ReadSmallFile(const QString& file)
{
    // An empty refusal means the path may be read; this is asked before the file is opened.
    if (!files::SpecialFileRefusal(QFile::encodeName(file).toStdString()).empty())
        return std::nullopt;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly) || in.size() > kLargestFacts)
        return std::nullopt;
    // The read is bounded too, so a file that grows after the size check still yields at most
    // kLargestFacts bytes.
    return in.read(kLargestFacts);
}

// A line break inside a value would start a new field when the facts are read back, so "A\nB" is
// stored as "A B".
QString OneLine(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return text.trimmed();
}

// One key=value line for each field; the keys must match those in ParseFacts. The id is not
// written, because the file's name carries it.
QByteArray FactsText(const PuzzleInProgress& facts)
{
    QByteArray text;
    const auto line = [&text](const char* key, const QString& value) {
        text += key;
        text += '=';
        text += OneLine(value).toUtf8();
        text += '\n';
    };
    line("title", facts.title);
    line("progress", facts.progress);
    line("level", QString::number(facts.level));
    line("pieces", QString::number(facts.pieces));
    line("seconds", QString::number(facts.seconds));
    line("played", QString::number(facts.lastPlayed));
    line("library", facts.library);
    line("album", QString::number(facts.album));
    line("front", QString::number(facts.front));
    line("back", QString::number(facts.back));
    return text;
}

// The facts' fields; nullopt when a number is no number or a field is missing.
std::optional<PuzzleInProgress> ParseFacts(const QByteArray& text)
{
    QHash<QByteArray, QString> fields;
    for (const QByteArray& line : text.split('\n')) {
        // Only the first equals sign splits, so "title=a=b" keeps "a=b" as its value. Lines
        // without a key, such as the empty piece after the last line break, are skipped.
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            fields.insert(line.left(equals), QString::fromUtf8(line.mid(equals + 1)));
    }
    // Cleared by the lambdas below on the first bad number and never set again, so one check at
    // the end covers all the numeric fields. A missing number reads as an empty string, which
    // fails to convert.
    bool sound = true;
    const auto number = [&](const char* key) {
        bool ok = false;
        const qint64 value = fields.value(QByteArray(key)).toLongLong(&ok);
        sound = sound && ok;
        return value;
    };
    // The range is checked on the 64-bit value before the cast: 3000000000 parses as a number but
    // would not survive in an int32_t.
    const auto small = [&](const char* key) {
        const qint64 value = number(key);
        sound = sound && value >= INT32_MIN && value <= INT32_MAX;
        return static_cast<int32_t>(value);
    };
    PuzzleInProgress facts;
    facts.title = fields.value("title");
    facts.progress = fields.value("progress");
    facts.library = fields.value("library");
    facts.level = small("level");
    facts.pieces = small("pieces");
    facts.seconds = small("seconds");
    facts.lastPlayed = number("played");
    facts.album = small("album");
    facts.front = small("front");
    facts.back = small("back");
    if (!sound)
        return std::nullopt;
    return facts;
}

} // namespace

PuzzlesInProgress::PuzzlesInProgress(QString folder, std::function<int64_t()> now)
    : m_folder(std::move(folder)), m_now(std::move(now))
{
}

QString PuzzlesInProgress::NewId()
{
    const quint64 bits = QRandomGenerator::system()->generate64();
    // Padded with zeros to the full width, as IsId demands: 255 becomes 00000000000000ff.
    return QStringLiteral("%1").arg(bits, kIdLength, 16, QLatin1Char('0'));
}

bool PuzzlesInProgress::IsId(const QString& id)
{
    // Lower-case digits only, matching what NewId makes. With no slash or dot allowed, an id
    // cannot lead a file name out of the folder.
    return id.size() == kIdLength && std::all_of(id.begin(), id.end(), [](QChar c) {
               return (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                   || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
           });
}

QString PuzzlesInProgress::SaveFileOf(const QString& id) const
{
    return m_folder + QLatin1Char('/') + kPrefix + id + kSaveSuffix;
}

QString PuzzlesInProgress::FactsFileOf(const QString& id) const
{
    return m_folder + QLatin1Char('/') + kPrefix + id + kFactsSuffix;
}

QString PuzzlesInProgress::ThumbnailFileOf(const QString& id) const
{
    return m_folder + QLatin1Char('/') + kPrefix + id + QStringLiteral(".png");
}

bool PuzzlesInProgress::KeepCopy(const QString& id, const QString& saveFile) const
{
    if (!IsId(id) || !files::SpecialFileRefusal(QFile::encodeName(saveFile).toStdString()).empty())
        return false;
    QFile in(saveFile);
    if (!in.open(QIODevice::ReadOnly) || in.size() > kLargestSave)
        return false;
    const QByteArray bytes = in.readAll();
    // An empty save is refused before anything is written, so it does not replace an earlier copy.
    return !bytes.isEmpty() && EnsureFolder() && WriteText(SaveFileOf(id), bytes);
}

bool PuzzlesInProgress::EnsureFolder() const { return QDir().mkpath(m_folder); }

bool PuzzlesInProgress::Note(PuzzleInProgress facts) const
{
    if (!IsId(facts.id) || !EnsureFolder())
        return false;
    // The caller's lastPlayed is overwritten; facts is a by-value copy, so the caller's own object
    // stays unchanged.
    facts.lastPlayed = m_now();
    return WriteText(FactsFileOf(facts.id), FactsText(facts));
}

std::optional<PuzzleInProgress> PuzzlesInProgress::ReadFacts(const QString& id) const
{
    // Facts whose save is gone count as no puzzle.
    if (!IsId(id) || !QFileInfo(SaveFileOf(id)).isFile())
        return std::nullopt;
    const std::optional<QByteArray> text = ReadSmallFile(FactsFileOf(id));
    if (!text)
        return std::nullopt;
    std::optional<PuzzleInProgress> facts = ParseFacts(*text);
    if (facts)
        facts->id = id;
    return facts;
}

std::vector<PuzzleInProgress> PuzzlesInProgress::List() const
{
    std::vector<PuzzleInProgress> list;
    const QStringList names =
        QDir(m_folder).entryList({ kPrefix + QStringLiteral("*") + kFactsSuffix }, QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        // Cuts the id out of the name: "InProgress-00000000000000ff.facts" gives
        // "00000000000000ff". ReadFacts rejects names whose middle part is no id.
        if (std::optional<PuzzleInProgress> facts = ReadFacts(name.mid(kPrefix.size()).chopped(kFactsSuffix.size())))
            list.push_back(std::move(*facts));
    }
    // Equal times fall back to the id, so the order does not depend on how the folder lists its
    // files.
    std::stable_sort(list.begin(), list.end(), [](const PuzzleInProgress& a, const PuzzleInProgress& b) {
        return a.lastPlayed != b.lastPlayed ? a.lastPlayed > b.lastPlayed : a.id < b.id;
    });
    return list;
}

std::optional<PuzzleInProgress> PuzzlesInProgress::Find(const QString& id) const { return ReadFacts(id); }

bool PuzzlesInProgress::Discard(const QString& id) const
{
    if (!IsId(id))
        return false;
    bool gone = true;
    // The removal stands before "&& gone" so that one failure does not keep the remaining files
    // from being tried. A file that is already absent counts as gone, so discarding twice still
    // succeeds. The current-id file is not touched.
    for (const QString& file : { FactsFileOf(id), SaveFileOf(id), ThumbnailFileOf(id) })
        gone = (!QFileInfo::exists(file) || QFile::remove(file)) && gone;
    return gone;
}

QString PuzzlesInProgress::CurrentId() const
{
    const std::optional<QByteArray> text = ReadSmallFile(m_folder + QLatin1Char('/') + kCurrentFile);
    // Trimming drops the line break that SetCurrentId appends, which would otherwise fail the
    // length check in IsId.
    const QString id = text ? QString::fromLatin1(text->trimmed()) : QString();
    return IsId(id) ? id : QString();
}

bool PuzzlesInProgress::SetCurrentId(const QString& id) const
{
    if (!IsId(id) || !EnsureFolder())
        return false;
    return WriteText(m_folder + QLatin1Char('/') + kCurrentFile, id.toLatin1() + '\n');
}

} // namespace qm::game
