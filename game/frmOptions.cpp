/*
 * Edits the puzzle level, three switches and the table colour held in the module state, by way of
 * a modal dialog. exec copies the state into the controls, the player's choices then live only in
 * the controls and in m_selected, and cmdOK_Click compares them with the state and writes back
 * what differs. The swatches paint themselves and report clicks and arrow keys by signal, while
 * the dialog decides which one is selected. Separately, a watch on the application's focus turns
 * on the outline and the bold caption while the focus lies in the palette.
 */
#include "game/frmOptions.h"

#include "game/ErrorGuard.h"
#include "game/QmUtilities.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qm::game {

namespace {

constexpr char kModuleName[] = "frmOptions";

// Black, blue, green, cyan, red, magenta, yellow, white, grey, light blue,
// light green, light cyan, light red, light magenta, light yellow, bright
// white, as 0xBBGGRR.
constexpr std::array<int32_t, frmOptions::kSwatches> kStandardColours = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

constexpr int kSwatchWidth = 30;
constexpr int kSwatchHeight = 24;
constexpr int kOutlineGap = 2; // the outline lies this far outside the palette

const char* const kLevelCaptions[frmOptions::kLevels] = {
    "Easy", "Moderate", "Difficult", "Shattered Glass", "Impossible???",
};

// Takes red from the low byte, so 0x800000 becomes red 0, green 0, blue 128: a dark blue.
QColor FromTableColour(int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

int16_t CheckValue(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

// Copies value into setting when they differ; answers whether it did.
template <typename T, typename U> bool CopyIfChanged(T& setting, U value)
{
    // The value is cast to the setting's own type before the comparison, so both sides have the
    // same type and a difference of type alone does not count as a change.
    if (setting == static_cast<T>(value))
        return false;
    setting = static_cast<T>(value);
    return true;
}

} // namespace

// --- Swatch -------------------------------------------------------------------

ColourSwatch::ColourSwatch(int index, int32_t rgb, QWidget* parent) : QWidget(parent), m_index(index), m_rgb(rgb)
{
    setObjectName(QStringLiteral("picColor%1").arg(index));
    // Key events go to the widget that has the focus, so the arrow keys depend on a swatch being
    // able to take it by Tab and by click.
    setFocusPolicy(Qt::StrongFocus);
}

QColor ColourSwatch::Colour() const { return FromTableColour(m_rgb); }

void ColourSwatch::SetSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void ColourSwatch::paintEvent(QPaintEvent*)
{
    // Every swatch has a thin dark frame round its colour; the selected one
    // is also ringed in the highlight colour, so that the choice shows even on
    // the black and the white swatch.
    QPainter painter(this);
    // The layers go on from the outside in, each over the last. On a swatch of 30 by 24 pixels the
    // ring is two pixels wide, the frame fills 26 by 20 and the colour the inner 24 by 18.
    const QRect all = rect();
    const QPalette& pal = palette();
    painter.fillRect(all, pal.color(QPalette::Window));
    if (m_selected)
        painter.fillRect(all, pal.color(QPalette::Highlight));
    const QRect framed = all.adjusted(2, 2, -2, -2);
    painter.fillRect(framed, m_selected ? pal.color(QPalette::Shadow) : pal.color(QPalette::Dark));
    painter.fillRect(framed.adjusted(1, 1, -1, -1), Colour());
}

void ColourSwatch::mousePressEvent(QMouseEvent*)
{
    setFocus(Qt::MouseFocusReason);
    emit clicked(m_index);
}

void ColourSwatch::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        emit arrowPressed(m_index, event->key());
        return;
    default:
        // The base class ignores the key, which sends it on up to the dialog; this is how Enter
        // and Escape still work while a swatch has the focus.
        QWidget::keyPressEvent(event);
    }
}

// --- Window -------------------------------------------------------------------

frmOptions::frmOptions(QWidget* parent) : QDialog(parent)
{
    setObjectName(QLatin1String(kModuleName));
    setWindowTitle(QStringLiteral("Puzzle Features"));
    if (parent)
        setWindowIcon(parent->windowIcon());

    CreateLevelPanel();
    CreateSettingsPanel();
    CreatePalette();

    m_cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    m_cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        RunGuarded(QStringLiteral("cmdOK_Click"), QLatin1String(kModuleName), [this] { cmdOK_Click(); });
    });
    connect(m_cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* panels = new QHBoxLayout;
    panels->addWidget(m_picLevel);
    panels->addWidget(m_picture2, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdCancel);

    auto* layout = new QVBoxLayout(this);
    // The window is held to its layout's size hint, so it shrinks and grows as the level panel is
    // hidden or shown.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(panels);
    layout->addSpacing(6);
    layout->addWidget(m_labColors, 0, Qt::AlignHCenter);
    layout->addWidget(m_paletteArea, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    m_focusWatch =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusChanged(now); });
}

// The widget's own destructor hides it, which moves the focus: the watch
// must end before this window's part of the object is gone.
frmOptions::~frmOptions() { disconnect(m_focusWatch); }

void frmOptions::CreateLevelPanel()
{
    m_picLevel = new QGroupBox(QStringLiteral("Puzzle Complexity"), this);
    m_picLevel->setObjectName(QStringLiteral("picLevel"));
    auto* column = new QVBoxLayout(m_picLevel);
    // The index is the level number itself. Radio buttons with the same parent exclude each other,
    // so checking one is enough to clear the rest.
    for (int i = 0; i < kLevels; ++i) {
        m_optLevel[i] = new QRadioButton(QLatin1String(kLevelCaptions[i]), m_picLevel);
        m_optLevel[i]->setObjectName(QStringLiteral("optLevel%1").arg(i));
        column->addWidget(m_optLevel[i]);
    }
    column->addStretch(1);
}

void frmOptions::CreateSettingsPanel()
{
    m_picture2 = new QGroupBox(QStringLiteral("Additional Settings"), this);
    m_picture2->setObjectName(QStringLiteral("Picture2"));
    m_chkShadow = new QCheckBox(QStringLiteral("Show Puzzle Piece &Shadow"), m_picture2);
    m_chkShadow->setObjectName(QStringLiteral("chkShadow"));
    m_chkFaceUp = new QCheckBox(QStringLiteral("Start with Pieces &Face Up"), m_picture2);
    m_chkFaceUp->setObjectName(QStringLiteral("chkFaceUp"));
    m_chkGhost = new QCheckBox(QStringLiteral("Show &Ghost Puzzle"), m_picture2);
    m_chkGhost->setObjectName(QStringLiteral("chkGhost"));
    auto* column = new QVBoxLayout(m_picture2);
    column->addWidget(m_chkShadow);
    column->addWidget(m_chkFaceUp);
    column->addWidget(m_chkGhost);
    column->addStretch(1);
}

void frmOptions::CreatePalette()
{
    m_labColors = new QLabel(QStringLiteral("Select Puzzle Desktop Color"), this);
    m_labColors->setObjectName(QStringLiteral("labColors"));

    // Two rows of eight, each swatch (width - 4) / 8 wide and (height - 3) / 2
    // high: two pixels of margin left and right, one above, between and below.
    const QSize palette(8 * kSwatchWidth + 4, 2 * kSwatchHeight + 3);
    m_paletteArea = new QWidget(this);
    // The palette is 8 * 30 + 4 = 244 by 2 * 24 + 3 = 51 pixels, the area around it 250 by 57.
    // With the palette at (3, 3), the outline starts at (1, 1) and measures 248 by 55, one pixel
    // clear of the area's edge.
    m_paletteArea->setFixedSize(palette + QSize(2 * kOutlineGap + 2, 2 * kOutlineGap + 2));

    m_labOutline = new QWidget(m_paletteArea);
    m_labOutline->setObjectName(QStringLiteral("labOutline"));
    m_labOutline->setStyleSheet(QStringLiteral("#labOutline { border: 1px solid palette(shadow); }"));
    // Created after the outline, so it is stacked above it and the swatches get the mouse clicks.
    m_picColorPalette = new QWidget(m_paletteArea);
    m_picColorPalette->setObjectName(QStringLiteral("picColorPalette"));
    m_picColorPalette->setGeometry(QRect(QPoint(kOutlineGap + 1, kOutlineGap + 1), palette));
    m_labOutline->setGeometry(
        m_picColorPalette->geometry().adjusted(-kOutlineGap, -kOutlineGap, kOutlineGap, kOutlineGap));
    m_labOutline->hide();

    const int w = (palette.width() - 4) / 8;
    const int h = (palette.height() - 3) / 2;
    for (int i = 0; i < kSwatches; ++i) {
        auto* swatch = new ColourSwatch(i, kStandardColours[i], m_picColorPalette);
        // Column is i % 8 and row is i / 8: swatch 9 lands at x = 2 + 30 = 32 and y = 1 + 25 = 26.
        swatch->setGeometry(2 + (i % 8) * w, 1 + (i / 8) * (h + 1), w, h);
        connect(swatch, &ColourSwatch::clicked, this, [this](int index) { SelectSwatch(index); });
        connect(swatch, &ColourSwatch::arrowPressed, this, [this](int index, int key) { SwatchKey(index, key); });
        m_picColor[i] = swatch;
    }
}

// at() throws std::out_of_range for an index outside 0 to 15; a negative one turns into a huge
// size_t and is caught as well.
int32_t frmOptions::StandardColour(int index) { return kStandardColours.at(static_cast<size_t>(index)); }

int frmOptions::SwatchAfterKey(int index, int key)
{
    // Expects an index from 0 to 15. Right from 15 gives 0 and Left from 0 gives 15. Down from 11
    // gives 19 - 16 = 3, and Up from 3 gives -5 + 16 = 11, so the column is kept.
    switch (key) {
    case Qt::Key_Right:
        return index == kSwatches - 1 ? 0 : index + 1;
    case Qt::Key_Left:
        return index == 0 ? kSwatches - 1 : index - 1;
    case Qt::Key_Down:
        return index + 8 > kSwatches - 1 ? index + 8 - kSwatches : index + 8;
    case Qt::Key_Up:
        return index - 8 < 0 ? index - 8 + kSwatches : index - 8;
    default:
        return index;
    }
}

void frmOptions::SelectSwatch(int index)
{
    // Ignoring a bad index keeps m_selected within the table, and the subscripts here and in
    // cmdOK_Click rely on that.
    if (index < 0 || index >= kSwatches)
        return;
    // The old mark is cleared before the new one is set: in the other order, selecting the current
    // swatch again would leave none marked.
    m_picColor[m_selected]->SetSelected(false);
    m_selected = index;
    m_picColor[m_selected]->SetSelected(true);
}

void frmOptions::SwatchKey(int index, int key)
{
    // The step starts from the swatch that sent the key, which after a Tab need not be the
    // selected one. The focus moves along, so that the next arrow key continues from the new
    // swatch.
    const int next = SwatchAfterKey(index, key);
    SelectSwatch(next);
    m_picColor[next]->setFocus(Qt::OtherFocusReason);
}

void frmOptions::FocusChanged(QWidget* now)
{
    if (!isVisible())
        return;
    // isAncestorOf does not count the widget itself, hence the separate test. now is null when no
    // widget of the application has the focus, and that turns the outline off.
    const bool onPalette = now && (now == m_picColorPalette || m_picColorPalette->isAncestorOf(now));
    m_labOutline->setVisible(onPalette);
    QFont font = m_labColors->font();
    font.setBold(onPalette);
    m_labColors->setFont(font);
}

void frmOptions::LoadFromSettings()
{
    const ModuleState& m = Module();
    // The level serves as an array index below, so a stored value outside 0 to 4 is shown as level
    // 0.
    const int level = (m.PuzzleLevel >= 0 && m.PuzzleLevel < kLevels) ? m.PuzzleLevel : 0;
    m_optLevel[level]->setChecked(true);
    m_chkGhost->setChecked(m.GhostPuzzle != 0);
    m_chkFaceUp->setChecked(m.PiecesFaceUp != 0);
    m_chkShadow->setChecked(m.ShowShadow != 0);
    // A table colour that is none of the sixteen marks the first swatch.
    int swatch = 0;
    for (int i = 0; i < kSwatches; ++i)
        if (kStandardColours[i] == m.TableColor)
            swatch = i;
    SelectSwatch(swatch);
}

int frmOptions::exec()
{
    // Loading at each opening discards whatever a cancelled visit left in the controls.
    RunGuarded(QStringLiteral("Form_Load"), QLatin1String(kModuleName), [this] { LoadFromSettings(); });
    return QDialog::exec();
}

void frmOptions::showEvent(QShowEvent* event)
{
    // A hidden level panel keeps its checked button, so OK still finds the level that was loaded.
    m_picLevel->setVisible(!NoDifficulty);
    m_picLevel->setEnabled(!NoDifficulty);
    for (QRadioButton* option : m_optLevel)
        option->setEnabled(!NoDifficulty);
    // Cleared at each opening, so after closing the flag speaks for this visit alone.
    Module().OptionsChanged = false;
    m_labOutline->hide();
    QDialog::showEvent(event);
    // Hiding or showing the level panel changes the size, so the window is fitted first and
    // centred with its final size.
    adjustSize();
    CenterForm(*this);
}

void frmOptions::cmdOK_Click()
{
    ModuleState& m = Module();
    int level = m.PuzzleLevel;
    for (int i = 0; i < kLevels; ++i)
        if (m_optLevel[i]->isChecked())
            level = i;
    // |= evaluates its right side each time. With || the first difference found would stop the
    // remaining settings from being copied.
    bool changed = false;
    changed |= CopyIfChanged(m.PuzzleLevel, level);
    changed |= CopyIfChanged(m.TableColor, kStandardColours[m_selected]);
    changed |= CopyIfChanged(m.GhostPuzzle, CheckValue(m_chkGhost));
    changed |= CopyIfChanged(m.PiecesFaceUp, CheckValue(m_chkFaceUp));
    changed |= CopyIfChanged(m.ShowShadow, CheckValue(m_chkShadow));
    if (changed)
        m.OptionsChanged = true;
    accept();
}

} // namespace qm::game
