// The game program's shared module state: what every window of the game reads
// (folders, the picture library, the save file, the demonstration flag, the
// display's colour class and the player's settings), the program's title and
// the support lines of its messages.
#pragma once
#include <QList>
#include <QString>

#include <cstdint>

namespace qm::game {

// The program's title: the caption of its windows and message boxes and the
// application name its settings are kept under.
inline constexpr char kAppTitle[] = "Quiltmark";
// The player's own picture library, in the player's data folder beside the save file.
inline constexpr char kOwnLibraryName[] = "OwnPhotos.MCO";
// The maker named in the support lines and the about window.
inline constexpr char kMakerName[] = "Harrowgate";

// The two lines that every error message ends its first paragraph with.
QString SupportLines();

// State shared by all windows; everything starts at 0, false or empty.
struct ModuleState {
    int16_t RandomPictureCount = 0;    // pictures eligible for random puzzles
    bool HighColour = false;           // not a palette display: the even albums
    QString SaveFileName;              // the library's name with ".SAV"
    bool DemoMode = false;             // the demonstration runs
    QString LibraryFile;               // full path of the picture library
    QString OwnLibraryFile;            // full path of the player's own picture library
    QList<int32_t> OwnPicturesOnTable; // pictures of the own library the puzzle on the table shows
    QString OwnLibraryOnTable;         // full path of that own library; empty for a bundled puzzle
    uint32_t SplashWindow = 0;         // the start-up program's splash; 0 once told to close
    QString WindowsFolder;             // the user's pictures folder (wallpaper)
    QString TempFolder;
    QString WavesFolder;         // media folder + "WAVES/"
    bool OptionsChanged = false; // the options window changed a setting
    int16_t CurrentLevel = 0;    // level of the current die
    // The player's settings.
    int16_t PuzzleLevel = 0;  // 0 Easy .. 4 Impossible
    int16_t GhostPuzzle = 0;  // 1: a faint picture under the pieces
    int16_t PiecesFaceUp = 0; // 1: start with every piece face up
    int16_t ShowShadow = 0;   // 1: pieces drawn with their shaded edge
    int32_t TableColor = 0;   // 24-bit RGB, red in the low byte
    QString SettingsSection;  // name of album 0 of the library, trimmed
    // The Sounds option: PlayWave is silent while it is off. The main
    // window's Sounds item is bound to it (BindSoundsItem).
    bool SoundOn = false;
};

// The one module state of the program.
ModuleState& Module();
// Back to the state of a program that has just loaded (for tests).
void ResetModule();

} // namespace qm::game
