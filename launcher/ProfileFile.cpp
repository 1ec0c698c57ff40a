/*
 * Reads an INI file into a flat list of section, key and value, and answers look-ups from it. Load
 * limits the size and hands the bytes to Parse; String and Integer both search through Find, so
 * names match in any case and the first of duplicate entries wins. Values stay text until Integer
 * converts them.
 */
#include "launcher/ProfileFile.h"
#include <QFile>
#include <limits>

namespace qm {

namespace {

QString Unquoted(QString value)
{
    // Two characters are needed for a pair, so a lone quote stays. One matching outer pair is
    // removed; a value with different quotes at its ends is left as it is.
    if (value.size() >= 2) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

} // namespace

std::optional<ProfileFile> ProfileFile::Load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileSize)
        return std::nullopt;
    // Asking for one byte more than the limit shows when the contents exceed the size reported
    // above; such a file is refused, not cut short.
    const QByteArray contents = file.read(kMaxFileSize + 1);
    if (contents.size() > kMaxFileSize)
        return std::nullopt;
    return Parse(contents);
}

ProfileFile ProfileFile::Parse(const QByteArray& contents)
{
    ProfileFile profile;
    QString text = QString::fromUtf8(contents);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QString section;
    bool inSection = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            // A header without "]" closes the current section, and the entries after it are
            // skipped until the next complete header.
            inSection = close > 0;
            if (inSection)
                section = line.mid(1, close - 1).trimmed().toString();
            continue;
        }
        // The first "=" divides the line, so "a=b=c" has key "a" and value "b=c".
        const qsizetype equals = line.indexOf(u'=');
        if (!inSection || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toString();
        if (!key.isEmpty())
            profile.entries_.push_back({ section, key, Unquoted(line.mid(equals + 1).trimmed().toString()) });
    }
    return profile;
}

const ProfileFile::Entry* ProfileFile::Find(const QString& section, const QString& key) const
{
    for (const Entry& entry : entries_) {
        if (entry.section.compare(section, Qt::CaseInsensitive) == 0
            && entry.key.compare(key, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

QString ProfileFile::String(const QString& section, const QString& key, int bufferSize) const
{
    const Entry* entry = Find(section, key);
    if (!entry || bufferSize <= 0)
        return {};
    // One place is kept for the terminator: a size of 260 returns at most 259 characters.
    return entry->value.left(bufferSize - 1);
}

int ProfileFile::Integer(const QString& section, const QString& key, int defaultValue) const
{
    const Entry* entry = Find(section, key);
    if (!entry)
        return defaultValue;
    const QString& value = entry->value;
    qsizetype at = 0;
    const bool negative = at < value.size() && value[at] == u'-';
    if (at < value.size() && (value[at] == u'-' || value[at] == u'+'))
        ++at;
    long long number = 0;
    // Reading stops at the first character that is not an ASCII digit: "12ms" gives 12. A key that
    // is present but has no leading number gives 0, not the default.
    for (; at < value.size() && value[at].isDigit() && value[at].unicode() < 128; ++at) {
        number = number * 10 + (value[at].unicode() - u'0');
        // Capping at 2147483648 keeps the next multiplication from overflowing, and lies one above
        // the int maximum so that "-2147483648" still comes out exactly.
        if (number > std::numeric_limits<int>::max())
            number = std::numeric_limits<int>::max() + 1LL; // saturate, keep reading
    }
    if (negative)
        number = -number;
    if (number > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (number < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(number);
}

} // namespace qm
