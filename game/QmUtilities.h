// QmUtilities: the game program's shared module. It holds the state every
// window of the game reads (folders, the picture library, the save file, the
// demonstration flag, the display's colour class and the player's settings),
// reads and writes the settings, plays the sounds of the media folder, and
// offers the small helpers the windows share: colour conversions between
// 24-bit and 15-bit colours, fields of description strings, random numbers,
// window placement and the error report of the game's error convention
// (game/ErrorGuard.h).
#pragma once
#include <QPointer>
#include <QString>

#include <cstdint>
#include <initializer_list>
#include <memory>

class QAction;
class QSettings;
class QWidget;

namespace qm::game {

// The program's title: the caption of its windows and message boxes and the
// application name its settings are kept under.
inline constexpr char kAppTitle[] = "Quiltmark";
// The maker named in the support lines and the about window.
inline constexpr char kMakerName[] = "Harrowgate";

// The two lines that every error message ends its first paragraph with.
QString SupportLines();

// State shared by all windows; everything starts at 0, false or empty.
struct ModuleState {
    int16_t RandomPictureCount = 0; // pictures eligible for random puzzles
    bool HighColour = false;        // not a palette display: the even albums
    QString SaveFileName;           // the library's name with ".SAV"
    bool DemoMode = false;          // the demonstration runs
    QString LibraryFile;            // full path of the picture library
    uint32_t SplashWindow = 0;      // the start-up program's splash; 0 once told to close
    QString WindowsFolder;          // the user's pictures folder (wallpaper)
    QString TempFolder;
    QString WavesFolder;            // media folder + "WAVES/"
    bool OptionsChanged = false;    // the options window changed a setting
    int16_t CurrentLevel = 0;       // level of the current die
    // The player's settings.
    int16_t PuzzleLevel = 0;        // 0 Easy .. 4 Impossible
    int16_t GhostPuzzle = 0;        // 1: a faint picture under the pieces
    int16_t PiecesFaceUp = 0;       // 1: start with every piece face up
    int16_t ShowShadow = 0;         // 1: pieces drawn with their shaded edge
    int32_t TableColor = 0;         // 24-bit RGB, red in the low byte
    QString SettingsSection;        // name of album 0 of the library, trimmed

    // The main window's Sounds item: PlayWave is silent while it is
    // unchecked (or while there is no such item).
    QPointer<QAction> SoundsItem;
};

// The one module state of the program.
ModuleState& Module();
// Back to the state of a program that has just loaded (for tests).
void ResetModule();

// --- Settings ---------------------------------------------------------------

// What the settings hold for the main window beside the module's own
// variables: its check marks and its counters.
struct WindowSettings {
    bool Sound = true;       // Sounds checked (and the puzzle control's lSoundOn)
    bool BoxTop = true;      // Show Box Top checked
    bool BoxTopZoom = false; // Zoom Box Top checked
    bool Timer = true;       // Show Timer checked (the clock label visible)
    int32_t TotalPieces = 0;
    int32_t TimeUsed = 0;    // read into SecondsUsed, written from CurrentSeconds
};

// The main window's side of GetSettings and SaveParameters.
class SettingsWindow {
public:
    virtual ~SettingsWindow() = default;
    virtual void ApplySettings(const WindowSettings& settings) = 0;
    virtual WindowSettings CurrentSettings() const = 0;
};

// The per-user store of the settings: application "Quiltmark", one group
// per settings section.
std::unique_ptr<QSettings> OpenSettingsStore();

// Reads one setting of the current section; a missing key reads as "".
QString ReadSetting(const QString& key);

// Reads every setting into the module state and returns the window's part.
WindowSettings ReadSettings();
WindowSettings ReadSettings(const QSettings& store); // from the store's current group
// Writes every setting from the module state and the window's part; a level
// outside 0 to 4 is reset to 0 first.
void WriteSettings(const WindowSettings& window);
void WriteSettings(QSettings& store, const WindowSettings& window);

// The same, applied to and taken from the main window.
void GetSettings(SettingsWindow& window);
void SaveParameters(const SettingsWindow& window);

// The forms of the stored values.
QString FormatSignedDecimal(int32_t value);            // " 3", "-1"
QString FormatZeroPadded(int64_t value, int digits);   // "00000000042"
// The lenient decimal parse of stored numbers: leading blanks, an optional
// sign, digits and an optional fraction (rounded half to even); reading
// stops at the first other character; nothing readable (or a number outside
// 32 bits) gives 0.
int32_t ParseLenientNumber(const QString& text);

// --- Sounds -----------------------------------------------------------------

enum class WaveMode { Wait, Async };

// Plays WavesFolder + name when the Sounds item is checked. Missing files play
// nothing; a sound already playing is not cut off (the new one is dropped).
// Wait returns when the sound has ended. Returns whether a sound was started.
bool PlayWave(const QString& name, WaveMode mode);

// --- Folders ------------------------------------------------------------------

// The user's pictures folder (where the wallpaper bitmap is written) and the
// temporary folder, each ending in a separator.
QString sGetWindowsDirectory();
QString sGetTempDirectory();

// --- Display class ------------------------------------------------------------

// Updates HighColour from the display's bitmap type (0 and 1 are palette
// displays); true when the colour class changed.
bool CheckStatus(int32_t bitmapType);

// --- Colours ------------------------------------------------------------------

int32_t RGBto555(int32_t colour);
int32_t MakeRGB555(int red, int green, int blue);
int32_t Five55toRGB(int32_t value);

// --- Strings, numbers -----------------------------------------------------------

// Field n (1-based) of text, fields separated by separator (case-sensitive);
// "" for a missing field.
QString StringField(const QString& text, int n, const QString& separator);

// The program's random generator: Rnd() in [0, 1), seeded by Randomize.
void Randomize(uint32_t seed);
void RandomizeFromTimer();
double Rnd();
// Integer part of (Rnd() * (high - low + 1) + low).
int32_t GetRandomNumber(int32_t low, int32_t high);

// Smallest and largest of a list; the first one wins a tie.
template <typename T>
T Minimum(std::initializer_list<T> values)
{
    T best = *values.begin();
    for (const T& v : values)
        if (v < best)
            best = v;
    return best;
}

template <typename T>
T Maximum(std::initializer_list<T> values)
{
    T best = *values.begin();
    for (const T& v : values)
        if (v > best)
            best = v;
    return best;
}

// --- Windows ----------------------------------------------------------------------

// Centres the window (its outer frame) on its screen.
void CenterForm(QWidget& window);
// Pixels to twips (1440 per logical inch of the screen), rounded.
int32_t PixelsToTwipsX(int32_t pixels);
int32_t PixelsToTwipsY(int32_t pixels);
// Twips per pixel of the primary screen, 15 at 96 logical dots per inch.
double TwipsPerPixelX();
double TwipsPerPixelY();
// Keeps the window above all others without moving or sizing it.
void SetTopMost(QWidget& window);

// Average milliseconds of a short arithmetic loop: tells a slow machine.
int32_t MeasureSpeed();

// --- Errors -------------------------------------------------------------------------

// The answers of ErrorReport and of the error handlers.
enum ErrorAnswer : int16_t {
    kLeaveProcedure = 2,
    kAbort = 3,
    kRetry = 4,
    kIgnore = 5,
};

// "Bad file name or number": ignored without a message.
inline constexpr int32_t kErrBadFileName = 52;

// The text of the error message box.
QString ErrorReportText(const QString& description, int32_t number, const QString& subName,
                        const QString& moduleName);

// Shows the error message box (exclamation icon, Abort, Retry and Ignore,
// Ignore the default) and answers kAbort, kRetry or kIgnore. Sets the mouse
// pointer back to normal first.
int16_t ErrorReport(const QString& description, int32_t number, const QString& subName,
                    const QString& moduleName);

} // namespace qm::game
