// Reads the fuzz bytes as the start-up program's INI file, once parsed in
// memory and once loaded from a file, and asks for the keys the program
// reads and for every key the bytes seem to name. Every answer must follow
// the reader's rules: a string fits its buffer, an absent key reads as ""
// and as the default, an integer is the decimal number the string starts with.
#include "launcher/ProfileFile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using qm::ProfileFile;

void Check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "profile_fuzzer: %s\n", what);
        std::abort();
    }
}

// The bytes live in an in-memory file that the reader opens by name.
QString WriteInput(const uint8_t* data, size_t size)
{
    static const int fd = memfd_create("profile-fuzz", 0);
    static const QString path = QStringLiteral("/proc/self/fd/%1").arg(fd);
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != ssize_t(size))
        std::abort();
    return path;
}

// The section and key of every line that looks like "[section]" or
// "key=value", found without the reader's help; the keys the program reads
// are always asked for.
std::vector<std::pair<QString, QString>> Questions(const QByteArray& bytes)
{
    std::vector<std::pair<QString, QString>> asked;
    for (const char* key :
         { "ApplicationName", "WinClass", "WinText", "ProgramName", "SplashWaveFile", "SplashOffTime", "MegRequired" })
        asked.emplace_back(QStringLiteral("Application"), QString::fromLatin1(key));
    QString section;
    for (const QString& line : QString::fromUtf8(bytes).split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.contains(u']'))
            section = trimmed.mid(1, trimmed.indexOf(u']') - 1).trimmed();
        else if (trimmed.indexOf(u'=') > 0 && asked.size() < 64)
            asked.emplace_back(section, trimmed.left(trimmed.indexOf(u'=')).trimmed());
    }
    return asked;
}

// The decimal number at the start of the text (a sign allowed), saturated
// to the range of int; 0 when there is none.
int LeadingNumber(const QString& text)
{
    qsizetype at = 0;
    const bool negative = !text.isEmpty() && text[0] == u'-';
    if (!text.isEmpty() && (text[0] == u'-' || text[0] == u'+'))
        ++at;
    long long number = 0;
    for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at)
        number = std::min<long long>(number * 10 + (text[at].unicode() - u'0'), 1LL << 40);
    number = negative ? -number : number;
    return int(std::clamp<long long>(number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

void CheckAnswers(const ProfileFile& profile, const QString& section, const QString& key)
{
    const QString whole = profile.String(section, key, std::numeric_limits<int>::max());
    for (int buffer : { 0, 1, 2, 16, 260 }) {
        const QString cut = profile.String(section, key, buffer);
        Check(cut == whole.left(std::max(buffer - 1, 0)), "a string not cut to its buffer");
    }
    const int first = profile.Integer(section, key, 7);
    const bool absent = first == 7 && profile.Integer(section, key, 8) == 8;
    Check(!absent || whole.isEmpty(), "an absent key with a value");
    Check(absent || first == LeadingNumber(whole), "an integer that is not the number the value starts with");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ProfileFile parsed = ProfileFile::Parse(bytes);
    const std::optional<ProfileFile> loaded = ProfileFile::Load(WriteInput(data, size));
    Check(loaded.has_value() == (qint64(size) <= ProfileFile::kMaxFileSize), "a readable file not loaded");
    for (const auto& [section, key] : Questions(bytes)) {
        CheckAnswers(parsed, section, key);
        if (loaded)
            Check(loaded->String(section, key, 4096) == parsed.String(section, key, 4096),
                  "the file reads otherwise than its bytes");
    }
    return 0;
}
