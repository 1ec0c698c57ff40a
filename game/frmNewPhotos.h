// frmNewPhotos, "New Puzzle from Photos": the player makes a puzzle of their
// own. Each side (front and back) is a photo file, a picture of the bundled
// library or a plain colour; over a photo lies the crop frame of the
// puzzle's shape. Below the sides the player picks the number of pieces and
// the puzzle's size.
//
// OK hands the choice to the starter (StartOwnPuzzle in the game): while the
// puzzle is made the pointer is busy; when it cannot be made the player reads
// why in a message box and the window stays open with every choice kept.
// Cancel and Escape change nothing. Enter presses OK once a front is chosen.
//
// Beside the number asked for, the window says how many pieces the puzzle
// will have (the die's grid may not have exactly that many), and it starts
// with the choices of the last puzzle made with it when the game hands them
// over (Recall). While the puzzle is made the window shows a moving bar and
// keeps painting; its choices wait until the puzzle is on the table or the
// player has read why not.
#pragma once
#include "game/NewPuzzleMemory.h"
#include "game/OwnPuzzles.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <cstdint>
#include <functional>

class QComboBox;
class QDialogButtonBox;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace qm::game {

class CropView;

// What the window knows of the bundled picture library.
struct BundledLibrary {
    int32_t album = -1; // the album PhotoSide::album names
    int32_t count = 0;  // pictures 0 .. count - 1
    // The picture the back starts with; -1 starts it as a plain colour.
    int32_t defaultBack = -1;
    std::function<QString(int32_t picture)> title;
    std::function<QImage(int32_t picture)> thumbnail; // small, for the list to choose from
    std::function<QImage(int32_t picture)> image;     // the picture as the puzzle uses it
};

class frmNewPhotos : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSides = 2; // 0 front, 1 back
    // Makes the puzzle; an empty answer means it is on the table, otherwise
    // the answer is the message for the player.
    using Starter = std::function<QString(const OwnPuzzleChoice& choice)>;
    // The pieces a puzzle asked to have `pieces` of the size will have; 0
    // when they are known only once it is cut.
    using PiecePlanner = std::function<int(int pieces, QSize size)>;

    frmNewPhotos(Starter start, BundledLibrary bundled, int16_t level, QWidget* parent = nullptr);
    ~frmNewPhotos() override;

    // The pieces the window starts with for a level (0 Easy .. 4 Impossible).
    static int DefaultPieces(int16_t level);
    // The file dialog's filter: every image format Qt reads here, then all files.
    static QString ImageFileFilter();

    // The choices, as the buttons make them. A file that cannot be read as
    // an image leaves the side as it was and answers the message (else empty).
    QString ChooseFile(int side, const QString& file);
    // The files (front, back) of a drop; what cannot be read is reported.
    void ChooseFiles(const QStringList& files);
    void ChooseBundled(int side, int32_t picture);
    void ChooseColour(int side, const QColor& colour);
    void SetPieces(int pieces);
    void SetSize(PuzzleSize size);

    // Says beside the pieces how many the puzzle will have.
    void SetPiecePlanner(PiecePlanner planner);
    // Starts from the choices remembered of the last puzzle: what is not
    // remembered, or no longer there, stays as the window starts it.
    void Recall(const NewPuzzleMemory& memory);

    // The choice as OK would hand it over.
    OwnPuzzleChoice Choice() const;
    // OK: starts the puzzle; closes the window when it is on the table.
    void StartPuzzleIfChosen();

    // Controls, for the tests.
    CropView* View(int side) const { return m_sides[side].view; }
    QLabel* Description(int side) const { return m_sides[side].description; }
    QPushButton* FileButton(int side) const { return m_sides[side].file; }
    QPushButton* BundledButton(int side) const { return m_sides[side].bundled; }
    QPushButton* ColourButton(int side) const { return m_sides[side].colour; }
    QSpinBox* PiecesBox() const { return m_pieces; }
    QComboBox* SizeBox() const { return m_size; }
    QLabel* PlannedLabel() const { return m_planned; }
    QProgressBar* MakingBar() const { return m_making; }
    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;

private:
    struct Side {
        PhotoSide choice;
        bool chosen = false;
        QImage preview; // the photo scaled down for the view
        QSize photoSize;
        QGroupBox* frame = nullptr;
        CropView* view = nullptr;
        QLabel* description = nullptr;
        QPushButton* file = nullptr;
        QPushButton* bundled = nullptr;
        QPushButton* colour = nullptr;
    };

    QGroupBox* CreateSide(int side);
    QWidget* CreatePuzzleChoices(int16_t level);
    void ShowPhoto(int side, const QImage& photo, const QString& description);
    void ShowSide(int side);
    void SizeChanged();
    void UpdateOk();
    void ShowPlannedPieces();
    // The shape of the size chosen in the box.
    QSize Shape() const;
    void Guard(const char* subName, const std::function<void()>& body);

    void BrowseFile(int side);
    void BrowseBundled(int side);
    void BrowseColour(int side);

    Starter m_start;
    BundledLibrary m_bundled;
    std::array<Side, kSides> m_sides;
    QSpinBox* m_pieces = nullptr;
    QComboBox* m_size = nullptr;
    QLabel* m_planned = nullptr;
    QProgressBar* m_making = nullptr; // moves while the puzzle is made
    PiecePlanner m_planner;
    std::array<QString, kSides> m_fileFolders; // where each side's file dialog opens
    QSize m_shape;                             // the shape the crop frames have
    QDialogButtonBox* m_buttons = nullptr;
};

} // namespace qm::game
