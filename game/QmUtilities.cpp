#include "game/QmUtilities.h"

#include "platform/ControlSite.h"
#include "platform/MessageBox.h"
#include "platform/qt/QtWavePlayer.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include <cmath>
#include <limits>
#include <random>

namespace qm::game {

namespace {

ModuleState& State()
{
    static ModuleState state;
    return state;
}

std::mt19937& Generator()
{
    static std::mt19937 generator(0);
    return generator;
}

QString WithTrailingSeparator(QString folder)
{
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

// numerator / denominator rounded to the nearest integer, halves to the even
// one; both non-negative.
int64_t DivideRoundHalfEven(int64_t numerator, int64_t denominator)
{
    const int64_t quotient = numerator / denominator;
    const int64_t twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && (quotient % 2) != 0))
        return quotient + 1;
    return quotient;
}

QString TrueFalse(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// The stored words are compared exactly: "true" is not "TRUE".
bool IsTrue(const QString& text) { return text == QLatin1String("TRUE"); }
bool IsFalse(const QString& text) { return text == QLatin1String("FALSE"); }

QScreen* PrimaryScreen()
{
    return QGuiApplication::primaryScreen();
}

} // namespace

QString SupportLines()
{
    return QStringLiteral("Contact %1 Technical Support\nfor assistance if the problem persists.")
        .arg(QLatin1String(kMakerName));
}

ModuleState& Module()
{
    return State();
}

void ResetModule()
{
    State() = ModuleState {};
}

// --- Settings -----------------------------------------------------------------

std::unique_ptr<QSettings> OpenSettingsStore()
{
    auto store = std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                             QLatin1String(kAppTitle), QLatin1String(kAppTitle));
    store->beginGroup(Module().SettingsSection);
    return store;
}

QString ReadSetting(const QString& key)
{
    return OpenSettingsStore()->value(key, QString()).toString();
}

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

WindowSettings ReadSettings()
{
    const auto store = OpenSettingsStore();
    const auto read = [&](const char* key) { return store->value(QLatin1String(key), QString()).toString(); };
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
    ModuleState& m = Module();
    if (m.PuzzleLevel < 0 || m.PuzzleLevel > 4)
        m.PuzzleLevel = 0;
    const auto store = OpenSettingsStore();
    const auto write = [&](const char* key, const QString& value) { store->setValue(QLatin1String(key), value); };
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
    store->sync();
    return store->status() == QSettings::NoError;
}

void GetSettings(SettingsWindow& window)
{
    window.ApplySettings(ReadSettings());
}

bool SaveParameters(const SettingsWindow& window)
{
    return WriteSettings(window.CurrentSettings());
}

// --- Sounds ---------------------------------------------------------------------

bool PlayWave(const QString& name, WaveMode mode)
{
    const QAction* sounds = Module().SoundsItem;
    if (!sounds || !sounds->isChecked())
        return false;
    // Never a default sound for a missing file; the new sound cuts off the
    // one playing (the completion sound after the last join, "Stop.wav").
    uint32_t flags = kSoundNoDefault | kSoundNoWait;
    if (mode == WaveMode::Async)
        flags |= kSoundAsync;
    return PlayWaveFile(Module().WavesFolder + name, flags);
}

// --- Folders ----------------------------------------------------------------------

QString sGetWindowsDirectory()
{
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        pictures = QDir::homePath();
    return WithTrailingSeparator(pictures);
}

QString sGetTempDirectory()
{
    return WithTrailingSeparator(QDir::tempPath());
}

// --- Display class -------------------------------------------------------------------

bool CheckStatus(int32_t bitmapType)
{
    const bool highColour = !(bitmapType == 0 || bitmapType == 1);
    if (highColour == Module().HighColour)
        return false;
    Module().HighColour = highColour;
    return true;
}

// --- Colours ------------------------------------------------------------------------

int32_t RGBto555(int32_t colour)
{
    // Only the 24 bits of a colour take part; red is the low byte.
    const auto value = static_cast<uint32_t>(colour);
    return MakeRGB555(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int32_t MakeRGB555(int red, int green, int blue)
{
    const auto five = [](int channel) {
        return static_cast<int32_t>(DivideRoundHalfEven(int64_t(std::clamp(channel, 0, 255)) * 31, 255));
    };
    return five(red) * 1024 + five(green) * 32 + five(blue);
}

int32_t Five55toRGB(int32_t value)
{
    // Only the 15 bits of a 5-5-5 colour take part.
    int32_t v = value & 0x7FFF;
    const int32_t red5 = v / 1024;
    v -= red5 * 1024;
    const int32_t green5 = v / 32;
    v -= green5 * 32;
    const int32_t blue5 = v;
    const auto eight = [](int32_t c5) { return static_cast<int32_t>(DivideRoundHalfEven(int64_t(c5) * 255, 31)); };
    return eight(red5) + 256 * eight(green5) + 65536 * eight(blue5);
}

// --- Strings, numbers ---------------------------------------------------------------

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
    const qsizetype end = text.indexOf(separator, start, Qt::CaseSensitive);
    return end < 0 ? text.mid(start) : text.mid(start, end - start);
}

void Randomize(uint32_t seed)
{
    Generator().seed(seed);
}

void RandomizeFromTimer()
{
    Randomize(static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch()));
}

double Rnd()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(Generator());
}

int32_t GetRandomNumber(int32_t low, int32_t high)
{
    return static_cast<int32_t>(std::floor(Rnd() * (double(high) - low + 1) + low));
}

// --- Windows ----------------------------------------------------------------------------

void CenterForm(QWidget& window)
{
    const QScreen* screen = window.screen() ? window.screen() : PrimaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QRect frame = window.frameGeometry();
    window.move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
}

double TwipsPerPixelX()
{
    const QScreen* screen = PrimaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

double TwipsPerPixelY()
{
    const QScreen* screen = PrimaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

int32_t PixelsToTwipsX(int32_t pixels)
{
    return static_cast<int32_t>(std::lround(pixels * TwipsPerPixelX()));
}

int32_t PixelsToTwipsY(int32_t pixels)
{
    return static_cast<int32_t>(std::lround(pixels * TwipsPerPixelY()));
}

void SetTopMost(QWidget& window)
{
    // Changing the window flags hides the window and may move it: put it back.
    const bool visible = window.isVisible();
    const QPoint position = window.pos();
    window.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (visible) {
        window.move(position);
        window.show();
    }
    window.raise();
}

int32_t MeasureSpeed()
{
    constexpr int kRounds = 6;
    QElapsedTimer clock;
    clock.start();
    int64_t total = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int64_t before = clock.elapsed();
        volatile int32_t a = 1;
        volatile int32_t b = 0;
        for (int32_t step = 0; step <= 10000; ++step) {
            b = b + a * 3;
            a = (a + step) % 1000 + 1;
        }
        total += clock.elapsed() - before;
    }
    return static_cast<int32_t>(std::lround(double(total) / kRounds));
}

// --- Errors ------------------------------------------------------------------------------

QString ErrorReportText(const QString& description, int32_t number, const QString& subName,
                        const QString& moduleName)
{
    return QStringLiteral("An unexpected error has occured.\n") + SupportLines() + QStringLiteral("\n\n")
        + description + QStringLiteral("\n\nError    : ") + QString::number(number)
        + QStringLiteral("\nModule: ") + moduleName + QStringLiteral("\nSub     : ") + subName
        + QStringLiteral("\n\n");
}

int16_t ErrorReport(const QString& description, int32_t number, const QString& subName,
                    const QString& moduleName)
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (number == kErrBadFileName)
        return kIgnore;
    MessageRequest request;
    request.text = ErrorReportText(description, number, subName, moduleName).toStdString();
    request.caption = kAppTitle;
    request.buttons = MessageButtons::AbortRetryIgnore;
    request.icon = MessageIcon::Warning;
    request.defaultAnswer = MessageAnswer::Ignore;
    switch (ShowMessageBox(request)) {
    case MessageAnswer::Abort:
        return kAbort;
    case MessageAnswer::Retry:
        return kRetry;
    default:
        return kIgnore;
    }
}

} // namespace qm::game
