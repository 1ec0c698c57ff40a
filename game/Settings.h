// The player's settings: read from and written to the per-user store, one
// group per settings section, in the stored forms of their values.
#pragma once
#include <QString>

#include <cstdint>
#include <memory>

class QSettings;

namespace qm::game {

// What the settings hold for the main window beside the module's own
// variables: its check marks and its counters.
struct WindowSettings {
    bool Sound = true;       // Sounds checked (and the puzzle control's lSoundOn)
    bool BoxTop = true;      // Show Box Top checked
    bool BoxTopZoom = false; // Zoom Box Top checked
    bool Timer = true;       // Show Timer checked (the clock label visible)
    int32_t TotalPieces = 0;
    int32_t TimeUsed = 0; // read into SecondsUsed, written from CurrentSeconds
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
bool WriteSettings(const WindowSettings& window); // false: not written, the old file stays
bool WriteSettings(QSettings& store, const WindowSettings& window);

// The same, applied to and taken from the main window.
void GetSettings(SettingsWindow& window);
bool SaveParameters(const SettingsWindow& window);

// The forms of the stored values.
QString FormatSignedDecimal(int32_t value);          // " 3", "-1"
QString FormatZeroPadded(int64_t value, int digits); // "00000000042"
// The lenient decimal parse of stored numbers: leading blanks, an optional
// sign, digits and an optional fraction (rounded half to even); reading
// stops at the first other character; nothing readable (or a number outside
// 32 bits) gives 0.
int32_t ParseLenientNumber(const QString& text);

} // namespace qm::game
