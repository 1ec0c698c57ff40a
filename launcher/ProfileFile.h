// A reader for the launcher's INI file with the rules of the classic profile
// string and integer readers that the file's users rely on:
//   - sections "[Name]" and keys "Name=value" match without regard to case,
//     and the first section and the first key of a name win;
//   - blanks around section names, keys and values are dropped, and one pair
//     of matching quotes ('...' or "...") around a value is removed;
//   - a value is cut to the reader's buffer (buffer size - 1 characters);
//   - nothing is special inside a value (no escapes, no lists, no trailing
//     comments): "a;b\c" reads as written. Lines without "=" are ignored,
//     so ";" comment lines are too;
//   - an integer is the decimal number at the start of the value (a sign
//     allowed), 0 when there is none, the default only when the key is absent.
// QSettings differs on escapes, comments and lists, hence this reader.
#pragma once
#include <QString>
#include <optional>
#include <vector>

namespace qm {

class ProfileFile {
public:
    // Files larger than this are not configuration files; they read as empty.
    static constexpr qint64 kMaxFileSize = 1 << 20;

    // Reads the file; nullopt when it cannot be opened or is too large.
    static std::optional<ProfileFile> Load(const QString& path);
    static ProfileFile Parse(const QByteArray& contents);

    // The value, or an empty string when the key is absent.
    QString String(const QString& section, const QString& key, int bufferSize) const;
    int Integer(const QString& section, const QString& key, int defaultValue) const;

private:
    struct Entry {
        QString section;
        QString key;
        QString value;
    };
    const Entry* Find(const QString& section, const QString& key) const;

    std::vector<Entry> entries_;
};

} // namespace qm
