// frmOptions, "Puzzle Features": the level of the next puzzle, the three
// look-and-feel switches and the table colour, picked from sixteen swatches.
// It is opened modal from the main window's menu (the level hidden, since it
// only applies to a new puzzle) and from the picture selection window (the
// level shown). OK copies every value that differs into the module's
// settings and sets OptionsChanged; Cancel copies nothing.
#pragma once
#include <QDialog>

#include <array>
#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace qm::game {

class ColourSwatch;

class frmOptions : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSwatches = 16;
    static constexpr int kLevels = 5;

    explicit frmOptions(QWidget* parent = nullptr);
    ~frmOptions() override;

    // True hides the level choice.
    bool NoDifficulty = false;

    // Loads the window from the module's settings and shows it modal.
    int exec() override;
    // Loads the window from the module's settings.
    void LoadFromSettings();

    // The i-th colour of the standard sixteen-colour table as a 24-bit RGB
    // value with red in the low byte (the form of TableColor).
    static int32_t StandardColour(int index);
    // The swatch an arrow key (Qt::Key_Left .. Qt::Key_Down) leads to from
    // index: left and right step through all sixteen, up and down change row;
    // every step wraps around. Other keys stay put.
    static int SwatchAfterKey(int index, int key);

    // The palette's tag: the index of the selected swatch.
    int SelectedSwatch() const { return m_selected; }
    void SelectSwatch(int index);

    // Controls, for the main window's tests and for keyboard tests.
    QRadioButton* optLevel(int i) const { return m_optLevel[i]; }
    QGroupBox* picLevel() const { return m_picLevel; }
    QCheckBox* chkShadow() const { return m_chkShadow; }
    QCheckBox* chkFaceUp() const { return m_chkFaceUp; }
    QCheckBox* chkGhost() const { return m_chkGhost; }
    ColourSwatch* picColor(int i) const { return m_picColor[i]; }
    QWidget* picColorPalette() const { return m_picColorPalette; }
    QLabel* labColors() const { return m_labColors; }
    QWidget* labOutline() const { return m_labOutline; }
    QPushButton* cmdOK() const { return m_cmdOK; }
    QPushButton* cmdCancel() const { return m_cmdCancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateLevelPanel();
    void CreateSettingsPanel();
    void CreatePalette();
    void SwatchKey(int index, int key);
    void FocusChanged(QWidget* now);
    void cmdOK_Click();

    std::array<QRadioButton*, kLevels> m_optLevel {};
    QGroupBox* m_picLevel = nullptr;
    QGroupBox* m_picture2 = nullptr;
    QCheckBox* m_chkShadow = nullptr;
    QCheckBox* m_chkFaceUp = nullptr;
    QCheckBox* m_chkGhost = nullptr;
    QWidget* m_paletteArea = nullptr;
    QWidget* m_picColorPalette = nullptr;
    std::array<ColourSwatch*, kSwatches> m_picColor {};
    QLabel* m_labColors = nullptr;
    QWidget* m_labOutline = nullptr;
    QPushButton* m_cmdOK = nullptr;
    QPushButton* m_cmdCancel = nullptr;
    int m_selected = 0;
    QMetaObject::Connection m_focusWatch; // the application's focus changes, watched while this window lives
};

// One colour of the palette: its colour, a sunken frame while selected, and
// the arrow keys passed on to the window.
class ColourSwatch : public QWidget {
    Q_OBJECT
public:
    ColourSwatch(int index, int32_t rgb, QWidget* parent);
    int Index() const { return m_index; }
    QColor Colour() const;
    bool Selected() const { return m_selected; }
    void SetSelected(bool selected);

signals:
    void clicked(int index);
    void arrowPressed(int index, int key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_index;
    int32_t m_rgb;
    bool m_selected = false;
};

} // namespace qm::game
