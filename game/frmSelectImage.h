// frmSelectImage, "Select Puzzle": the player picks the front and the back
// picture of the next puzzle. Each side has a pane with a picture window
// (MsyWn) that the album control draws into, a scroll bar over the pictures
// of the box-top album and the picture's description. Changing a picture
// slides the next one in beside the old one, picture by picture, and plays
// the puzzle control's join sound.
//
// The window stays loaded between openings: Play and Cancel hide it, and so
// does closing it (which counts as Cancel). Its answer is NewFrontPicture,
// NewBackPicture and NewAlbum; a cancel leaves both pictures at -1.
//
// Below the two panes, when the player has pictures of their own, a strip
// shows them with their thumbnails: one is started as it is (its back and
// pieces as it was made) or removed from the player's library.
//
// The keyboard: Escape cancels, Enter presses the button that has the focus
// (Play when no button has it), and an arrow key moves one picture per
// press: while it is held, the key's repeats are swallowed until a key is
// released. On the strip of own pictures Enter starts the chosen one and
// Delete removes it.
#pragma once
#include "game/InProgressStrip.h"
#include "game/OwnPuzzles.h"
#include "game/session/AlbumControl.h"
#include "game/session/PuzzleControl.h"

#include <QDialog>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAbstractButton;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QScrollBar;

namespace qm::game {

class frmOptions;

// How the window makes its picture windows: the control by ProgID, and its
// window as a child of a panel of the window.
struct PictureWindowFactory {
    std::function<std::unique_ptr<QObject>(const QString& progId)> createControl;
    std::function<QWidget*(QObject& control, QWidget* parent)> createControlWindow;
};

// The player's own picture library as the window uses it.
struct OwnLibraryAccess {
    std::function<QList<OwnPicture>()> pictures;
    // Both answer an empty string when done, else the message for the player.
    std::function<QString(const OwnPicture& picture)> remove;
    std::function<QString(const OwnPicture& picture)> start;
};

// A panel holding one button that draws a rectangle around it: in the
// shadow colour while the button has the focus, in its own colour otherwise.
class FocusHolder : public QWidget {
    Q_OBJECT
public:
    FocusHolder(QAbstractButton* button, QWidget* parent);
    QAbstractButton* Button() const { return m_button; }
    bool FocusMarked() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractButton* m_button;
};

class frmSelectImage : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPanes = 2; // 0 front, 1 back
    static constexpr char kPictureWindowProgId[] = "HGPUZZL.MsyWnCtrl.1";

    // super1 and puzzle are the main window's album and puzzle controls;
    // options is the options window that Puzzle Features... opens.
    frmSelectImage(SuperControl super1, QvrPuzleControl puzzle, PictureWindowFactory factory, frmOptions& options,
                   QWidget* parent = nullptr);
    ~frmSelectImage() override;

    // In: the current puzzle's pictures, shown when the window opens.
    int32_t FrontPicture = 0;
    int32_t BackPicture = 0;
    // Out: the choice; both pictures -1 after a cancel.
    int32_t NewFrontPicture = -1;
    int32_t NewBackPicture = -1;
    int32_t NewAlbum = 0;

    // Loads the window on first use, then shows it modal.
    int exec() override;
    // Loads the window on first use; false when the load failed.
    bool Prepare();

    // The player's own pictures, shown after the bundled ones; without them
    // the window shows the bundled pictures only.
    void SetOwnLibrary(OwnLibraryAccess own) { m_own = std::move(own); }
    // The puzzles in progress, shown first; resuming one closes the window.
    void SetInProgress(InProgressAccess access) { m_inProgress->SetAccess(std::move(access)); }
    InProgressStrip* frameInProgress() const { return m_inProgress; }

    // The buttons' actions.
    void cmdOwnPlay_Click();
    void cmdOwnRemove_Click();
    void cmdPlayButton_Click();
    void cmdCancelButton_Click();
    void cmdPuzzleFeaturesButton_Click();

    // State and controls, for the tests.
    bool Busy() const { return m_busy; }
    bool Loaded() const { return m_loaded; }
    int32_t ShownIndex(int pane) const { return m_shown[pane]; }
    int32_t PictureAlbum() const { return m_pictureAlbum; }
    int32_t PictureCount() const { return m_pictureCount; }
    int SlideStepPixels() const { return m_slideStep; }
    // How many pictures slid in since the window was made.
    int SlidPictures() const { return m_slidPictures; }
    QScrollBar* scrollbarImages(int pane) const { return m_scrollbarImages[pane]; }
    QLabel* labelImageInfo(int pane) const { return m_labelImageInfo[pane]; }
    QWidget* picSelectedImage(int pane) const { return m_picSelectedImage[pane]; }
    QWidget* mwnImage(int pane) const { return m_mwnImageWindow[pane]; }
    QWidget* mwnBuffer(int pane) const { return m_mwnBufferWindow[pane]; }
    FocusHolder* picFocusManager(int i) const { return m_picFocusManager[i]; }
    QAbstractButton* cmdPlayButton() const { return m_cmdPlay; }
    QAbstractButton* cmdPuzzleFeaturesButton() const { return m_cmdFeatures; }
    QAbstractButton* cmdCancelButton() const { return m_cmdCancel; }
    QTimer& SlideTimer() { return m_slideTimer; }
    QGroupBox* frameOwn() const { return m_frameOwn; }
    QListWidget* lstOwn() const { return m_lstOwn; }
    QPushButton* cmdOwnPlay() const { return m_cmdOwnPlay; }
    QPushButton* cmdOwnRemove() const { return m_cmdOwnRemove; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void KeepOnScreen();
    struct PictureWindow {
        std::unique_ptr<QObject> control;
        QWidget* window = nullptr;
        int32_t hWnd = 0;
    };

    void CreatePane(int pane, PictureWindowFactory& factory);
    PictureWindow MakePictureWindow(PictureWindowFactory& factory, QWidget* parent, const QString& name);
    void CreateButtons();
    QGroupBox* CreateOwnPictures();
    void FillOwnPictures();
    // The own picture chosen in the strip; null when none.
    const OwnPicture* ChosenOwnPicture() const;
    bool HandleOwnKey(QObject* watched, QKeyEvent* event);
    void Load();
    void Activate();
    void Guard(const char* subName, const std::function<void()>& body);

    void PaintImage(int pane);
    void PaintBuffer(int pane);
    void FillDescription(int pane, int32_t index);
    void ScrollChanged(int pane);
    void ShowDirectly(int pane);
    void StartSlide(int pane);
    void SlideStep();
    void FinishPicture();
    void FinishChange(int pane);
    void ResetPictureWindows();
    bool HandleKey(QKeyEvent* event);
    int HolderWithFocus() const;

    SuperControl m_super1;
    QvrPuzleControl m_puzzle;
    frmOptions& m_options;

    std::array<QGroupBox*, kPanes> m_frameSide {};
    std::array<QWidget*, kPanes> m_picSelectedImage {};
    std::array<PictureWindow, kPanes> m_mwnImage;
    std::array<PictureWindow, kPanes> m_mwnBuffer;
    std::array<QWidget*, kPanes> m_mwnImageWindow {};
    std::array<QWidget*, kPanes> m_mwnBufferWindow {};
    std::array<QScrollBar*, kPanes> m_scrollbarImages {};
    std::array<QWidget*, kPanes> m_picText {};
    std::array<QLabel*, kPanes> m_labelImageInfo {};
    std::array<FocusHolder*, 3> m_picFocusManager {};
    QAbstractButton* m_cmdPlay = nullptr;
    QAbstractButton* m_cmdFeatures = nullptr;
    QAbstractButton* m_cmdCancel = nullptr;

    // The player's own pictures.
    OwnLibraryAccess m_own;
    QList<OwnPicture> m_ownPictures;
    QGroupBox* m_frameOwn = nullptr;
    InProgressStrip* m_inProgress = nullptr;
    QListWidget* m_lstOwn = nullptr;
    QPushButton* m_cmdOwnPlay = nullptr;
    QPushButton* m_cmdOwnRemove = nullptr;

    // Window state.
    std::array<int32_t, kPanes> m_shown {};
    int32_t m_pictureAlbum = 4;
    int32_t m_pictureCount = 0;
    QSize m_pictureSize;
    int m_slideStep = 8; // pixels per step of a slide to the next picture
    bool m_loaded = false;
    bool m_busy = false;
    bool m_activated = false;
    bool m_arrowHeld = false;

    // The slide in progress: its pane, the neighbour shown in the buffer
    // (+1 or -1), the pixels moved per step and how far the buffer has come.
    QTimer m_slideTimer;
    int m_slidePane = 0;
    int m_slideOffset = 0;
    int m_slidePixels = 0;
    int m_slideMoved = 0;
    int m_slidPictures = 0;
};

} // namespace qm::game
