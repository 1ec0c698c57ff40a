#include "puzzle/SaveFileHeader.h"

#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cctype>
#include <limits>
#include <sstream>

namespace qm::puzzle {

namespace {

// More than any header the control writes (four names of 511 bytes and 19
// numbers) with room for white space added by hand; a longer one is damaged.
constexpr qint64 kMostHeaderBytes = 64 * 1024;

bool IsSpace(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

class HeaderScanner {
public:
    explicit HeaderScanner(std::istream& in) : in(in) {}

    bool Literal(const char* text)
    {
        for (const char* f = text; *f; ++f) {
            if (IsSpace(static_cast<unsigned char>(*f))) {
                SkipSpace();
                continue;
            }
            if (in.peek() != static_cast<unsigned char>(*f))
                return false;
            in.get();
        }
        return true;
    }

    bool Number(int32_t& value)
    {
        SkipSpace();
        bool negative = false;
        if (in.peek() == '-' || in.peek() == '+')
            negative = in.get() == '-';
        if (!std::isdigit(in.peek()))
            return false;
        int64_t v = 0;
        while (std::isdigit(in.peek())) {
            // Out-of-range numbers are held at the limit of a 32-bit int.
            v = std::min<int64_t>(v * 10 + (in.get() - '0'), int64_t(1) << 32);
        }
        v = negative ? -v : v;
        value =
            int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        return true;
    }

    // A name longer than the format's 511 bytes does not read.
    bool Name(std::string& name)
    {
        name.clear();
        for (int c = in.peek(); c != std::char_traits<char>::eof() && c != '"'; c = in.peek()) {
            if (name.size() == kMaxSavedNameBytes)
                return false;
            name.push_back(static_cast<char>(in.get()));
        }
        return !name.empty();
    }

private:
    void SkipSpace()
    {
        while (IsSpace(in.peek()))
            in.get();
    }
    std::istream& in;
};

std::string TrimmedRight(std::string s)
{
    while (!s.empty() && IsSpace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    return s;
}

QString FolderOf(const QString& file) { return QFileInfo(file).absolutePath(); }

} // namespace

SaveHeader ReadSaveHeader(std::istream& in)
{
    SaveHeader header;
    HeaderScanner scan(in);
    if (!scan.Literal(kSaveHeaderText))
        return header;
    std::array<std::string, kSaveHeaderNames> names;
    for (int i = 0; i < kSaveHeaderFields; ++i) {
        if (i > 0 && !scan.Literal(","))
            return header;
        const SaveHeaderField& field = kSaveHeaderLayout[i];
        if (field.kind == SaveFieldKind::Number) {
            if (!scan.Number(header.numbers[size_t(field.index)]))
                return header;
            header.numbersRead = field.index + 1;
            continue;
        }
        if (!scan.Literal("\"") || !scan.Name(names[size_t(field.index)]))
            return header;
        if (i + 1 < kSaveHeaderFields && !scan.Literal("\""))
            return header;
    }
    header.closed = scan.Literal("\""); // the binary part follows at once
    for (size_t i = 0; i < names.size(); ++i)
        header.names[i] = TrimmedRight(std::move(names[i]));
    header.complete = true;
    return header;
}

QString LibraryNameToSave(const QString& saveFile, const QString& library)
{
    const QFileInfo info(library);
    if (library.isEmpty() || info.isRelative())
        return library;
    // A library in the save's folder or in a folder below it (an own
    // puzzle's) is named from there: a moved data folder keeps its puzzle.
    const QString folder = QDir::cleanPath(FolderOf(saveFile));
    const QString path = QDir::cleanPath(info.absoluteFilePath());
    if (!path.startsWith(folder + QLatin1Char('/')))
        return library;
    return QDir(folder).relativeFilePath(path);
}

QString LibraryNameRestored(const QString& saveFile, const QString& saved)
{
    if (saved.isEmpty() || !QFileInfo(saved).isRelative())
        return saved;
    return QDir::cleanPath(QDir(FolderOf(saveFile)).filePath(saved));
}

QString SavedLibraryName(const QString& saveFile)
{
    // Anything but a plain file (a FIFO would block the open) names nothing.
    if (!files::SpecialFileRefusal(QFile::encodeName(saveFile).toStdString()).empty())
        return {};
    QFile file(saveFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::istringstream in(file.read(kMostHeaderBytes).toStdString(), std::ios::binary);
    const SaveHeader header = ReadSaveHeader(in);
    if (!header.complete || !header.closed)
        return {};
    const QString saved = QFile::decodeName(QByteArray::fromStdString(header.names[kSavedLibraryField]));
    return LibraryNameRestored(saveFile, saved);
}

} // namespace qm::puzzle
