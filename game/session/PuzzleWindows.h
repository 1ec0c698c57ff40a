// The interface of the windows that the main window opens: picture
// selection, options, congratulations, about, busy and wallpaper. The main
// window reaches them only through this interface, so tests can record what
// it asks of them; the game's own implementation is GamePuzzleWindows.
#pragma once
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace qm::game {

class PuzzleSession;

class PuzzleWindows {
public:
    virtual ~PuzzleWindows() = default;

    // Each window opens over the game's main window.
    // frmSelectImage, modal: the player's choice of pictures, front -1 on cancel.
    struct PictureChoice {
        int32_t front = -1, back = -1, album = -1;
    };
    virtual PictureChoice SelectImage(PuzzleSession& session) = 0;
    // frmNewPhotos, modal: a puzzle of the player's own photos, started from
    // the window. `files` (front, back) are chosen already; may be empty.
    virtual void NewPuzzleFromPhotos(PuzzleSession& session, const QStringList& files) = 0;
    // frmOptions, modal; the level choice hidden when noDifficulty. Writes the
    // module's settings and OptionsChanged.
    virtual void Options(PuzzleSession& session, bool noDifficulty) = 0;
    // frmFanFair, modal: the statistics text and the picture's description.
    virtual void FanFair(PuzzleSession& session, const QString& statistics, const QString& description) = 0;
    // frmAbout, modal.
    virtual void About(PuzzleSession& session) = 0;
    // frmSavePicture, modal: writes the wallpaper bitmap to inFile and installs it.
    virtual void SavePicture(PuzzleSession& session, const QString& inFile) = 0;

    // frmBusy, shown without modality while a puzzle is cut.
    virtual void BusyStartAnimation(PuzzleSession& session) = 0;
    virtual void BusyStopAnimation() = 0;
    virtual bool BusyVisible() const = 0;
    // Enables the animation timer: the next frame shows once.
    virtual void BusyStep() = 0;

    // Closes every window of this set: the main window is about to close.
    virtual void CloseAll() = 0;
};

} // namespace qm::game
