// The module state and the player's settings: Qt Core only, so that the
// fuzz build reads settings files exactly as the game does.
#include "game/QmUtilities.h"

#include <QSettings>

#include <limits>

namespace qm::game {

namespace {

ModuleState& State()
{
    // Built on the first call, so code that runs during start-up can reach the state whatever the
    // order in which other static objects are built.
    static ModuleState state;
    return state;
}

QString TrueFalse(bool value) { return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

// The stored words are compared exactly: "true" is not "TRUE".
bool IsTrue(const QString& text) { return text == QLatin1String("TRUE"); }
// Not the opposite of IsTrue: a missing key or an unknown word matches neither. Testing with
// IsTrue therefore makes an option default to off, and testing with !IsFalse makes it default to
// on.
bool IsFalse(const QString& text) { return text == QLatin1String("FALSE"); }

} // namespace

ModuleState& Module() { return State(); }

// Assigns defaults into the same object, so references taken earlier from Module() stay valid and
// see the reset values.
void ResetModule() { State() = ModuleState {}; }

// --- Settings -----------------------------------------------------------------

std::unique_ptr<QSettings> OpenSettingsStore()
{
    auto store = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QLatin1String(kAppTitle),
                                             QLatin1String(kAppTitle));
    // The group stays open in the returned store, so callers name their keys without the section.
    store->beginGroup(Module().SettingsSection);
    return store;
}

QString ReadSetting(const QString& key) { return OpenSettingsStore()->value(key, QString()).toString(); }

// 5 becomes " 5" and -5 becomes "-5"; ParseLenientNumber skips the blank when the text is read
// back.
QString FormatSignedDecimal(int32_t value)
{
    // Non-negative numbers keep a blank where the sign would be.
    return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value);
}

// The sign comes on top of the digits: -42 with 9 digits gives "-000000042", ten characters. A
// longer number is not cut.
QString FormatZeroPadded(int64_t value, int digits)
{
    const QString magnitude = QStringLiteral("%1").arg(value < 0 ? -value : value, digits, 10, QLatin1Char('0'));
    return value < 0 ? QLatin1Char('-') + magnitude : magnitude;
}

// Reads blanks, a sign, digits and a fraction, and ignores whatever follows: "12abc" gives 12.
// Text without a number, or a number outside 32 bits, gives 0.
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
    // One above the largest int32_t, because the magnitude of the smallest one, 2147483648, must
    // pass until the sign is applied. Stopping here also keeps the 64-bit sum from overflowing on
    // long digit strings.
    constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
    int64_t whole = 0;
    bool anyDigit = false;
    // isDigit also accepts the digits of other scripts, for which subtracting '0' would give
    // nonsense; the test below 128 keeps them out.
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
            // Works on the magnitude, before the sign: "2.5" gives 2, "3.5" gives 4, "2.51" gives
            // 3 and "-3.5" gives -4.
            if (first > QLatin1Char('5') || (first == QLatin1Char('5') && (restNonZero || whole % 2 != 0)))
                ++whole;
        }
    }
    if (!anyDigit)
        return 0;
    const int64_t value = negative ? -whole : whole;
    // Checked again after rounding and sign: "2147483647.5" has been rounded up to 2147483648 and
    // gives 0, while "-2147483648" is still valid.
    if (value > std::numeric_limits<int32_t>::max() || value < std::numeric_limits<int32_t>::min())
        return 0;
    return static_cast<int32_t>(value);
}

WindowSettings ReadSettings() { return ReadSettings(*OpenSettingsStore()); }

// Fills two places: the puzzle's options go straight into the shared module state, the rest into
// the returned struct.
WindowSettings ReadSettings(const QSettings& store)
{
    const auto read = [&](const char* key) { return store.value(QLatin1String(key), QString()).toString(); };
    ModuleState& m = Module();
    WindowSettings window;

    m.GhostPuzzle = IsTrue(read("GHOSTPUZZLE")) ? 1 : 0;
    m.ShowShadow = IsFalse(read("SHOWSHADOW")) ? 0 : 1;
    m.PiecesFaceUp = IsTrue(read("PIECESFACEUP")) ? 1 : 0;
    const int32_t level = ParseLenientNumber(read("PUZZLELEVEL"));
    // The range is tested before narrowing to 16 bits; otherwise 65537 would turn into level 1
    // instead of 0.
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

void WriteSettings(const WindowSettings& window) { WriteSettings(*OpenSettingsStore(), window); }

void WriteSettings(QSettings& store, const WindowSettings& window)
{
    ModuleState& m = Module();
    // Corrects the level in the module state itself, so the running game and the file agree
    // afterwards.
    if (m.PuzzleLevel < 0 || m.PuzzleLevel > 4)
        m.PuzzleLevel = 0;
    const auto write = [&](const char* key, const QString& value) { store.setValue(QLatin1String(key), value); };
    write("FIRSTUSAGE", QStringLiteral("TRUE"));
    write("SAVED", QStringLiteral("TRUE"));
    write("PUZZLELEVEL", FormatSignedDecimal(m.PuzzleLevel));
    // The padding is harmless on reading: 1500 is stored as "00000001500", and leading zeros add
    // nothing to the parsed sum.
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
    store.sync();
}

// ReadSettings has already updated the module state by the time ApplySettings runs, so the window
// can rely on both.
void GetSettings(SettingsWindow& window) { window.ApplySettings(ReadSettings()); }

void SaveParameters(const SettingsWindow& window) { WriteSettings(window.CurrentSettings()); }

} // namespace qm::game
