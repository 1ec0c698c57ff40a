/*
 * Supplies the helpers that the game's windows share, most of them free functions that work on
 * their arguments alone. Sound and the display class depend on the module state, which has to be
 * filled in before they are asked. Random numbers come from a single generator: seed it first,
 * then draw through Rnd, on which GetRandomNumber is built. Both colour conversions round through
 * the same half-to-even division, so that a 15-bit colour survives the way to 24 bits and back.
 * Error reports build their text, show a message box and turn its answer into the code the caller
 * acts on.
 */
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
#include <QStandardPaths>
#include <QWidget>

#include <cmath>
#include <random>

namespace qm::game {

namespace {

std::mt19937& Generator()
{
    // The fixed seed makes every run draw the same sequence until Randomize is called.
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
    // Comparing twice the remainder with the denominator avoids fractions: 7 / 2 has quotient 3
    // and an exact half, and goes to 4, while 5 / 2 stays at 2.
    const int64_t twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && (quotient % 2) != 0))
        return quotient + 1;
    return quotient;
}

QScreen* PrimaryScreen()
{
    // Null when the application has no screen; the callers below test for it.
    return QGuiApplication::primaryScreen();
}

} // namespace

QString SupportLines()
{
    return QStringLiteral("Contact %1 Technical Support\nfor assistance if the problem persists.")
        .arg(QLatin1String(kMakerName));
}

// --- Sounds ---------------------------------------------------------------------

bool PlayWave(const QString& name, WaveMode mode)
{
    // Without a menu item, or with it unchecked, nothing is played and the result is false.
    const QAction* sounds = Module().SoundsItem;
    if (!sounds || !sounds->isChecked())
        return false;
    // Never a default sound for a missing file; a busy player keeps its sound.
    uint32_t flags = kSoundNoStop;
    if (mode == WaveMode::Async)
        flags |= kSoundAsync;
    // Folder and name are joined as they are, so the separator must already be in one of them.
    return PlayWaveFile(Module().WavesFolder + name, flags);
}

// --- Folders ----------------------------------------------------------------------

QString sGetWindowsDirectory()
{
    // Gives the player's pictures folder, or the home folder when the platform names none.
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
    // Types 0 and 1 form one class and every other type the second. The result tells whether the
    // class changed since the last call, so repeating a call with the same type returns false.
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
    // Clamps first, so channels outside 0 to 255 cannot spill into a neighbour's bits. 255 gives
    // 31; 128 gives 3968 / 255, about 15.56, so 16.
    const auto five = [](int channel) {
        return static_cast<int32_t>(DivideRoundHalfEven(int64_t(std::clamp(channel, 0, 255)) * 31, 255));
    };
    // Red takes the highest five bits here, though it is the lowest byte of a 24-bit colour: pure
    // red, 255, becomes 31744.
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
    // 16 becomes 4080 / 31, about 131.6, so 132; RGBto555 brings 132 back to 16.
    const auto eight = [](int32_t c5) { return static_cast<int32_t>(DivideRoundHalfEven(int64_t(c5) * 255, 31)); };
    return eight(red5) + 256 * eight(green5) + 65536 * eight(blue5);
}

// --- Strings, numbers ---------------------------------------------------------------

QString StringField(const QString& text, int n, const QString& separator)
{
    if (n < 1)
        return QString();
    // An empty separator would be found at the start again and again without moving on, so the
    // whole text counts as the only field.
    if (separator.isEmpty())
        return n == 1 ? text : QString();
    qsizetype start = 0;
    // Skips n - 1 separators. In "a|b|c" field 2 starts at index 2 and ends before index 3, giving
    // "b"; a field past the last one is empty.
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
    // Only the low 32 bits of the milliseconds are kept, which is enough for a seed.
    Randomize(static_cast<uint32_t>(QDateTime::currentMSecsSinceEpoch()));
}

double Rnd()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(Generator());
}

int32_t GetRandomNumber(int32_t low, int32_t high)
{
    // Both ends can be drawn: for 1 to 6, a draw of 0.99 gives 6.94, floored to 6. The span is
    // computed in double, so widely separated bounds do not overflow.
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
    // The screen's own left and top are added because a second screen does not start at 0. The
    // frame size includes the title bar and borders.
    window.move(area.left() + (area.width() - frame.width()) / 2, area.top() + (area.height() - frame.height()) / 2);
}

double TwipsPerPixelX()
{
    const QScreen* screen = PrimaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // An inch has 1440 twips, so 96 dots per inch gives 15 twips per pixel, which is also the
    // fallback for an unusable resolution.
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
    // A window that was hidden stays hidden and only gets the flag.
    if (visible) {
        window.move(position);
        window.show();
    }
    window.raise();
}

// Returns the average milliseconds of one round of fixed arithmetic; a larger result means a
// slower machine. The clock counts whole milliseconds, so short rounds may add 0.
int32_t MeasureSpeed()
{
    constexpr int kRounds = 6;
    QElapsedTimer clock;
    clock.start();
    int64_t total = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int64_t before = clock.elapsed();
        // volatile keeps the compiler from dropping the loop, whose result nobody reads. a stays
        // within 1 to 1000, so b cannot exceed about 30 million and never overflows.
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
    // Override cursors are stacked, so all are taken off; one left over would keep its shape over
    // the message box. This happens even when no box follows.
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    // A bad file name is passed over without asking the player.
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
    // Any answer other than Abort or Retry counts as Ignore.
    default:
        return kIgnore;
    }
}

} // namespace qm::game
