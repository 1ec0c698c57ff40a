#include "game/Settings.h"

#include "game/session/ModuleState.h"
#include "platform/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <limits>
#include <optional>
#include <string_view>

namespace qm::game {

namespace {

QString TrueFalse(bool value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

// The stored words are compared exactly: "true" is not "TRUE".
bool IsTrue(const QString& text) { return text == QLatin1String("TRUE"); }
bool IsFalse(const QString& text) { return text == QLatin1String("FALSE"); }

// Whether the file holds all that the store wrote: one line for each key
// and a line end after the last. The store may cut its file short on a full
// disk and still report success.
bool HoldsWhole(const QString& path, const QSettings& written)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    if (!text.isEmpty() && !text.endsWith('\n'))
        return false;
    qsizetype keyLines = 0;
    for (const QByteArray& line : text.split('\n'))
        keyLines += !line.trimmed().isEmpty() && !line.startsWith('[');
    return keyLines == written.allKeys().size();
}

// The settings file as it is to be: the old file's sections with the
// window's settings written into a copy of it, made by the store in a
// private folder of its own. Empty when the store could not write it whole.
std::optional<QByteArray> SettingsFileWith(const QString& path, const WindowSettings& window)
{
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return std::nullopt;
    const QString copy = scratch.filePath(QStringLiteral("settings.ini"));
    if (QFile::exists(path) && !QFile::copy(path, copy))
        return std::nullopt;
    {
        QSettings store(copy, QSettings::IniFormat);
        store.beginGroup(Module().SettingsSection);
        const bool written = WriteSettings(store, window);
        store.endGroup(); // every section's keys count
        if (!written || !HoldsWhole(copy, store))
            return std::nullopt;
    }
    QFile file(copy);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// Puts the new settings in the file's place whole: a kill or a full disk
// leaves the old file as it was.
bool ReplaceSettingsFile(const QString& path, const WindowSettings& window)
{
    const std::optional<QByteArray> bytes = SettingsFileWith(path, window);
    if (!bytes)
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    return files::WriteWholeFile(QFile::encodeName(path).toStdString(),
                                 std::string_view(bytes->constData(), size_t(bytes->size())))
        .Written();
}

} // namespace

std::unique_ptr<QSettings> OpenSettingsStore()
{
    auto store = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QLatin1String(kAppTitle),
                                             QLatin1String(kAppTitle));
    store->beginGroup(Module().SettingsSection);
    return store;
}

QString ReadSetting(const QString& key) { return OpenSettingsStore()->value(key, QString()).toString(); }

QString FormatSignedDecimal(int32_t value)
{
    // Non-negative numbers keep a blank where the sign would be.
    return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value);
}

QString FormatZeroPadded(int64_t value, int digits)
{
    const QString magnitude = QStringLiteral("%1").arg(value < 0 ? -value : value, digits, 10, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + magnitude : magnitude;
}

int32_t ParseLenientNumber(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    int64_t whole = 0;
    bool anyDigit = false;
    for (; i < n && text[i].isDigit() && text[i].unicode() < 128; ++i) {
        anyDigit = true;
        whole = whole * 10 + (text[i].unicode() - '0');
        if (whole > kLimit)
            return 0;
    }
    // A fraction rounds the number half to even, as an integer variable takes it.
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        const qsizetype fractionStart = i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128)
            ++i;
        if (i > fractionStart) {
            anyDigit = true;
            const QChar first = text[fractionStart];
            bool restNonZero = false;
            for (qsizetype k = fractionStart + 1; k < i; ++k)
                restNonZero = restNonZero || text[k] != QLatin1Char('0');
            if (first > QLatin1Char('5') || (first == QLatin1Char('5') && (restNonZero || whole % 2 != 0)))
                ++whole;
        }
    }
    if (!anyDigit)
        return 0;
    const int64_t value = negative ? -whole : whole;
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        return 0;
    return static_cast<int32_t>(value);
}

WindowSettings ReadSettings() { return ReadSettings(*OpenSettingsStore()); }

WindowSettings ReadSettings(const QSettings& store)
{
    const auto read = [&](const char* key) { return store.value(QLatin1String(key), QString()).toString(); };
    ModuleState& m = Module();
    WindowSettings window;

    m.GhostPuzzle = IsTrue(read("GHOSTPUZZLE")) ? 1 : 0;
    m.ShowShadow = IsFalse(read("SHOWSHADOW")) ? 0 : 1;
    m.PiecesFaceUp = IsTrue(read("PIECESFACEUP")) ? 1 : 0;
    const int32_t level = ParseLenientNumber(read("PUZZLELEVEL"));
    m.PuzzleLevel = static_cast<int16_t>(level >= 0 && level <= 4 ? level : 0);
    m.TableColor = ParseLenientNumber(read("TABLECOLOR"));
    window.TotalPieces = ParseLenientNumber(read("TOTALPIECES"));
    window.Sound = !IsFalse(read("SOUND"));
    window.BoxTopZoom = IsTrue(read("BOXTOPZOOM"));
    window.BoxTop = !IsFalse(read("BOXTOP"));
    window.Timer = !IsFalse(read("TIMER"));
    window.TimeUsed = ParseLenientNumber(read("TIMEUSED"));
    return window;
}

bool WriteSettings(const WindowSettings& window)
{
    return ReplaceSettingsFile(OpenSettingsStore()->fileName(), window);
}

bool WriteSettings(QSettings& store, const WindowSettings& window)
{
    ModuleState& m = Module();
    if (m.PuzzleLevel < 0 || m.PuzzleLevel > 4)
        m.PuzzleLevel = 0;
    const auto write = [&](const char* key, const QString& value) { store.setValue(QLatin1String(key), value); };
    write("FIRSTUSAGE", QStringLiteral("TRUE"));
    write("SAVED", QStringLiteral("TRUE"));
    write("PUZZLELEVEL", FormatSignedDecimal(m.PuzzleLevel));
    write("TOTALPIECES", FormatZeroPadded(window.TotalPieces, 11));
    write("TABLECOLOR", FormatZeroPadded(m.TableColor, 11));
    write("SHOWSHADOW", TrueFalse(m.ShowShadow != 0));
    write("GHOSTPUZZLE", TrueFalse(m.GhostPuzzle != 0));
    write("PIECESFACEUP", TrueFalse(m.PiecesFaceUp != 0));
    write("SOUND", TrueFalse(window.Sound));
    write("BOXTOP", TrueFalse(window.BoxTop));
    write("BOXTOPZOOM", TrueFalse(window.BoxTopZoom));
    write("TIMER", TrueFalse(window.Timer));
    write("TIMEUSED", FormatZeroPadded(window.TimeUsed, 9));
    // The store replaces its file whole, or leaves the old one.
    store.sync();
    return store.status() == QSettings::NoError;
}

void GetSettings(SettingsWindow& window) { window.ApplySettings(ReadSettings()); }

bool SaveParameters(const SettingsWindow& window) { return WriteSettings(window.CurrentSettings()); }

} // namespace qm::game
