/*
 * Collects a front, a back, a piece count and a size, and hands them to m_start as one
 * OwnPuzzleChoice. A click runs a Browse method under Guard, which asks the player and passes the
 * answer to ChooseFile, ChooseBundled or ChooseColour; these record it in the Side and go on to
 * ShowSide, which feeds the crop view and updates OK. Recall and the constructor use the same
 * methods. m_shape is the shape the views were last given, so SizeChanged can tell whether they
 * must be shown anew. The crop itself stays in the view until Choice reads it.
 */
#include "game/frmNewPhotos.h"

#include "game/CropView.h"
#include "game/ErrorGuard.h"
#include "game/ErrorReport.h"
#include "game/WindowUtilities.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStandardPaths>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace qm::game {

namespace {

constexpr char kModuleName[] = "frmNewPhotos";
// The view shows the photo at most this many pixels across: the crop frame
// works in the photo's own pixels, the view needs no more.
constexpr int kPreviewSide = 1200;
constexpr std::array kPresets { 30, 100, 300, 1000 };
// The index here is also the index in the size box, so the names added in CreatePuzzleChoices must
// keep this order.
constexpr std::array kSizes { PuzzleSize::Standard, PuzzleSize::Large, PuzzleSize::Huge };

QImage Preview(const QImage& photo)
{
    // A photo that fits is passed on as it is, not enlarged. One of 6000 x 4000 becomes 1200 x
    // 800: the longer side meets the limit and the ratio stays.
    if (photo.width() <= kPreviewSide && photo.height() <= kPreviewSide)
        return photo;
    return photo.scaled(kPreviewSide, kPreviewSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The bundled pictures as a list of thumbnails to choose one from.
class BundledPicker : public QDialog {
public:
    // Calls bundled.title without asking whether it is set, and an empty std::function throws when
    // called; CreateSide therefore leaves the button to this list disabled when there is no title
    // function.
    BundledPicker(const BundledLibrary& bundled, int32_t current, QWidget* parent) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("Library Picture"));
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("lstBundled"));
        m_list->setViewMode(QListView::IconMode);
        m_list->setIconSize(QSize(120, 90));
        m_list->setGridSize(QSize(150, 140));
        m_list->setResizeMode(QListView::Adjust);
        m_list->setMovement(QListView::Static);
        m_list->setWordWrap(true);
        m_list->setUniformItemSizes(true);
        for (int32_t picture = 0; picture < bundled.count; ++picture) {
            const QImage thumbnail = bundled.thumbnail ? bundled.thumbnail(picture) : QImage();
            auto* item = new QListWidgetItem(QPixmap::fromImage(thumbnail), bundled.title(picture), m_list);
            item->setData(Qt::UserRole, picture);
        }
        // Keeps the row inside the list: with 12 pictures, 40 selects row 11. With no pictures the
        // bound is 0, no item becomes current and Chosen answers -1.
        m_list->setCurrentRow(std::clamp(current, 0, std::max(0, bundled.count - 1)));
        connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_list);
        layout->addWidget(buttons);
        resize(680, 480);
    }
    int32_t Chosen() const { return m_list->currentItem() ? m_list->currentItem()->data(Qt::UserRole).toInt() : -1; }

private:
    QListWidget* m_list;
};

} // namespace

// --- Construction ----------------------------------------------------------------------

frmNewPhotos::frmNewPhotos(Starter start, BundledLibrary bundled, int16_t level, QWidget* parent)
    : QDialog(parent), m_start(std::move(start)), m_bundled(std::move(bundled))
{
    setObjectName(QLatin1String(kModuleName));
    setWindowTitle(QStringLiteral("New Puzzle from Photos"));
    if (parent)
        setWindowIcon(parent->windowIcon());

    auto* sides = new QHBoxLayout;
    for (int side = 0; side < kSides; ++side)
        sides->addWidget(CreateSide(side), 1);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttons"));
    OkButton()->setToolTip(QStringLiteral("Make the puzzle and put it on the table"));
    connect(m_buttons, &QDialogButtonBox::accepted, this,
            [this] { Guard("cmdOK_Click", [this] { StartPuzzleIfChosen(); }); });
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    m_making = new QProgressBar(this);
    m_making->setObjectName(QStringLiteral("barMaking"));
    m_making->setRange(0, 0); // no end known: the bar moves to and fro
    m_making->setFormat(QStringLiteral("Making the puzzle..."));
    m_making->setTextVisible(true);
    m_making->setAccessibleName(QStringLiteral("Making the puzzle"));
    m_making->hide();

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(CreatePuzzleChoices(level));
    bottom->addStretch(1);
    bottom->addWidget(m_making, 0, Qt::AlignBottom);
    bottom->addWidget(m_buttons, 0, Qt::AlignBottom);

    // Needs the size box that CreatePuzzleChoices has just made, and has to be set before ShowSide
    // below hands it to the views.
    m_shape = Shape();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sides, 1);
    layout->addLayout(bottom);

    // The tab order follows the window from top left to bottom right.
    QWidget* previous = nullptr;
    const auto chain = [&previous](QWidget* next) {
        if (previous)
            setTabOrder(previous, next);
        previous = next;
    };
    for (const Side& s : m_sides)
        for (QWidget* w : std::initializer_list<QWidget*> { s.file, s.bundled, s.colour, s.view })
            chain(w);
    chain(m_pieces);
    chain(m_size);
    chain(OkButton());
    chain(CancelButton());

    // The front starts with nothing chosen, which keeps OK disabled. The back starts chosen, with
    // the default picture when its number lies in the library and with white otherwise, so
    // choosing a front is enough.
    for (int side = 0; side < kSides; ++side) {
        if (side == 1 && m_bundled.defaultBack >= 0 && m_bundled.defaultBack < m_bundled.count)
            ChooseBundled(side, m_bundled.defaultBack);
        else if (side == 1)
            ChooseColour(side, Qt::white);
        else
            ShowSide(side);
    }
    UpdateOk();
    // Room for two photos of the puzzle's shape side by side.
    resize(1000, 600);
}

frmNewPhotos::~frmNewPhotos() = default;

void frmNewPhotos::Guard(const char* subName, const std::function<void()>& body)
{
    RunGuarded(QLatin1String(subName), QLatin1String(kModuleName), body);
}

QGroupBox* frmNewPhotos::CreateSide(int side)
{
    Side& s = m_sides[side];
    const QString n = QString::number(side);
    s.frame = new QGroupBox(side == 0 ? QStringLiteral("Puzzle Front") : QStringLiteral("Puzzle Back"), this);
    s.frame->setObjectName(QStringLiteral("frameSide") + n);
    // Each side has its own access keys.
    const bool front = side == 0;
    s.file = new QPushButton(front ? QStringLiteral("Photo &File...") : QStringLiteral("Photo Fil&e..."), s.frame);
    s.bundled =
        new QPushButton(front ? QStringLiteral("&Library Picture...") : QStringLiteral("Librar&y Picture..."), s.frame);
    s.colour =
        new QPushButton(front ? QStringLiteral("Plain &Colour...") : QStringLiteral("Plain Colo&ur..."), s.frame);
    s.file->setObjectName(QStringLiteral("cmdFile") + n);
    s.bundled->setObjectName(QStringLiteral("cmdBundled") + n);
    s.colour->setObjectName(QStringLiteral("cmdColour") + n);
    s.file->setToolTip(QStringLiteral("A photo of your own: JPEG, PNG, WebP, TIFF, GIF or BMP"));
    s.bundled->setToolTip(QStringLiteral("One of Quiltmark's own pictures"));
    s.colour->setToolTip(QStringLiteral("One colour all over"));
    // Push buttons in a QDialog are auto-default: with the focus on one, Enter would press it
    // instead of OK.
    for (QPushButton* button : { s.file, s.bundled, s.colour })
        button->setAutoDefault(false);
    connect(s.file, &QPushButton::clicked, this, [this, side] { Guard("cmdFile_Click", [&] { BrowseFile(side); }); });
    connect(s.bundled, &QPushButton::clicked, this,
            [this, side] { Guard("cmdBundled_Click", [&] { BrowseBundled(side); }); });
    connect(s.colour, &QPushButton::clicked, this,
            [this, side] { Guard("cmdColour_Click", [&] { BrowseColour(side); }); });
    s.bundled->setEnabled(m_bundled.count > 0 && m_bundled.title);

    s.view = new CropView(s.frame);
    s.view->setObjectName(QStringLiteral("picCrop") + n);
    s.view->setToolTip(QStringLiteral("Drag the frame to move it, drag a corner to resize it"));
    s.view->setAccessibleName(front ? QStringLiteral("Front crop frame") : QStringLiteral("Back crop frame"));

    s.description = new QLabel(s.frame);
    s.description->setObjectName(QStringLiteral("labDescription") + n);
    s.description->setTextFormat(Qt::PlainText);
    s.description->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    s.description->setWordWrap(true);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : { s.file, s.bundled, s.colour })
        buttons->addWidget(button);
    auto* column = new QVBoxLayout(s.frame);
    column->addLayout(buttons);
    column->addWidget(s.view, 1);
    column->addWidget(s.description);
    return s.frame;
}

QWidget* frmNewPhotos::CreatePuzzleChoices(int16_t level)
{
    auto* box = new QWidget(this);
    m_pieces = new QSpinBox(box);
    m_pieces->setObjectName(QStringLiteral("spnPieces"));
    // The range comes before the value: a new spin box stops at 99 and would cut a default of 160
    // down to that.
    m_pieces->setRange(kMinOwnPieces, kMaxOwnPieces);
    m_pieces->setValue(DefaultPieces(level));
    m_pieces->setAccelerated(true);
    m_pieces->setToolTip(QStringLiteral("From %1 to %2 pieces").arg(kMinOwnPieces).arg(kMaxOwnPieces));
    auto* piecesLabel = new QLabel(QStringLiteral("&Pieces:"), box);
    piecesLabel->setBuddy(m_pieces);

    // A few common counts at a click; the spin box takes any other.
    auto* presets = new QHBoxLayout;
    presets->setSpacing(2);
    for (int count : kPresets) {
        auto* preset = new QPushButton(QString::number(count), box);
        preset->setObjectName(QStringLiteral("cmdPieces%1").arg(count));
        preset->setFocusPolicy(Qt::NoFocus);
        preset->setAutoDefault(false);
        preset->setMaximumWidth(preset->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
        connect(preset, &QPushButton::clicked, this, [this, count] { SetPieces(count); });
        presets->addWidget(preset);
    }

    m_size = new QComboBox(box);
    m_size->setObjectName(QStringLiteral("cboSize"));
    for (const char* name : { "Standard", "Large", "Huge" }) {
        // count() is the index the item is about to get: when "Large" is added it is 1, which
        // picks kSizes[1].
        const QSize pixels = PixelsOf(kSizes[size_t(m_size->count())]);
        m_size->addItem(
            QStringLiteral("%1 (%2 x %3)").arg(QLatin1String(name)).arg(pixels.width()).arg(pixels.height()));
    }
    auto* sizeLabel = new QLabel(QStringLiteral("&Size:"), box);
    sizeLabel->setBuddy(m_size);
    // Connected after the box is filled: the first addItem moves the index from -1 to 0, and
    // SizeChanged would then reach ShowPlannedPieces while m_planned is still null.
    connect(m_size, &QComboBox::currentIndexChanged, this, [this] { SizeChanged(); });

    m_planned = new QLabel(box);
    m_planned->setObjectName(QStringLiteral("labPlanned"));
    m_planned->setTextFormat(Qt::PlainText);
    connect(m_pieces, &QSpinBox::valueChanged, this, [this] { ShowPlannedPieces(); });

    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(piecesLabel, 0, 0);
    grid->addWidget(m_pieces, 0, 1);
    grid->addLayout(presets, 0, 2);
    grid->addWidget(sizeLabel, 1, 0);
    grid->addWidget(m_size, 1, 1, 1, 2);
    grid->addWidget(m_planned, 2, 1, 1, 2);
    return box;
}

// --- Defaults and filters -----------------------------------------------------------------

int frmNewPhotos::DefaultPieces(int16_t level)
{
    // About as many pieces as the level's own dies have.
    static constexpr std::array kPieces { 30, 80, 160, 100, 360 };
    // Levels outside the table take its nearest end: -1 gives 30 and 9 gives 360. The counts do
    // not rise with every level; 3 gives 100, less than the 160 of level 2.
    return kPieces[size_t(std::clamp<int16_t>(level, 0, int16_t(kPieces.size() - 1)))];
}

QString frmNewPhotos::ImageFileFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    // Lower-casing can make two formats alike, so duplicates go afterwards. With just png and jpeg
    // the result is "Images (*.jpeg *.png);;All Files (*)".
    patterns.removeDuplicates();
    patterns.sort();
    return QStringLiteral("Images (%1);;All Files (*)").arg(patterns.join(QLatin1Char(' ')));
}

QPushButton* frmNewPhotos::OkButton() const { return m_buttons->button(QDialogButtonBox::Ok); }
QPushButton* frmNewPhotos::CancelButton() const { return m_buttons->button(QDialogButtonBox::Cancel); }

QSize frmNewPhotos::Shape() const { return PixelsOf(kSizes[size_t(std::max(0, m_size->currentIndex()))]); }

// --- The sides -------------------------------------------------------------------------------

QString frmNewPhotos::ChooseFile(int side, const QString& file)
{
    // The photo is loaded into a local first, and the side is touched only after the image has
    // proved readable; a failure thus leaves the earlier choice, its preview and its crop frame
    // alone.
    LoadedPhoto loaded;
    {
        BusyPointer busy;
        loaded = LoadPhoto(file);
    }
    if (loaded.image.isNull())
        return loaded.error.isEmpty() ? QStringLiteral("This file cannot be read as a picture:\n") + file
                                      : loaded.error;
    Side& s = m_sides[side];
    // A fresh PhotoSide drops what an earlier kind left behind, such as an album number or a
    // colour.
    s.choice = PhotoSide {};
    s.choice.kind = PhotoSide::Kind::File;
    s.choice.file = file;
    s.chosen = true;
    const QString description = QStringLiteral("%1\n%2 x %3 pixels")
                                    .arg(QFileInfo(file).fileName())
                                    .arg(loaded.image.width())
                                    .arg(loaded.image.height());
    ShowPhoto(side, loaded.image, description);
    return {};
}

void frmNewPhotos::ChooseFiles(const QStringList& files)
{
    // One file changes the front alone, and files after the second are passed over. A file that
    // fails gets its own warning and the next is still tried.
    for (int side = 0; side < std::min<int>(int(files.size()), kSides); ++side) {
        const QString problem = ChooseFile(side, files[side]);
        if (!problem.isEmpty())
            ShowWarning(problem);
    }
}

void frmNewPhotos::ChooseBundled(int side, int32_t picture)
{
    Side& s = m_sides[side];
    s.choice = PhotoSide {};
    s.choice.kind = PhotoSide::Kind::Bundled;
    s.choice.album = m_bundled.album;
    s.choice.picture = picture;
    s.chosen = true;
    // Stays null when the library has no image function; ShowSide then writes the title in the
    // view in place of a picture.
    QImage image;
    if (m_bundled.image) {
        BusyPointer busy;
        image = m_bundled.image(picture);
    }
    const QString title = m_bundled.title ? m_bundled.title(picture) : QString();
    ShowPhoto(side, image, title);
}

void frmNewPhotos::ChooseColour(int side, const QColor& colour)
{
    Side& s = m_sides[side];
    s.choice = PhotoSide {};
    s.choice.kind = PhotoSide::Kind::Colour;
    s.choice.colour = colour;
    s.chosen = true;
    s.preview = QImage();
    s.photoSize = QSize();
    s.description->setText(QStringLiteral("Plain colour %1").arg(colour.name().toUpper()));
    ShowSide(side);
}

void frmNewPhotos::ShowPhoto(int side, const QImage& photo, const QString& description)
{
    // The view gets the reduced preview together with the full size, because the crop frame counts
    // in the photo's own pixels. The description is set before ShowSide, which falls back on its
    // text when the preview is null.
    Side& s = m_sides[side];
    s.photoSize = photo.size();
    s.preview = Preview(photo);
    s.description->setText(description);
    ShowSide(side);
}

void frmNewPhotos::ShowSide(int side)
{
    // Brings the view in line with the Side's record; choices of each kind end here, so OK is
    // updated here too. The order of the tests matters: an unchosen side still holds a default
    // PhotoSide whose kind means nothing yet, and a colour has a null preview that must not be
    // taken for a missing picture.
    Side& s = m_sides[side];
    if (!s.chosen)
        s.view->ShowNothing(QStringLiteral("Choose a photo file, a library picture or a plain colour"));
    else if (s.choice.kind == PhotoSide::Kind::Colour)
        s.view->ShowColour(s.choice.colour);
    else if (s.preview.isNull())
        s.view->ShowNothing(s.description->text());
    else
        s.view->ShowPhoto(s.preview, s.photoSize, m_shape);
    UpdateOk();
}

void frmNewPhotos::SizeChanged()
{
    // A frame of the same shape stays where the player put it.
    const QSize shape = Shape();
    // Compares the two ratios by cross-multiplying, which avoids rounding; int64_t keeps the
    // products from overflowing. 1600 x 1200 and 800 x 600 match, as 1600 * 600 and 1200 * 800 are
    // both 960000.
    const bool sameShape = int64_t(shape.width()) * m_shape.height() == int64_t(shape.height()) * m_shape.width();
    m_shape = shape;
    // Comes before the early return, since the planner is given the size in pixels and may answer
    // differently for equal shapes.
    ShowPlannedPieces();
    if (sameShape)
        return;
    for (int side = 0; side < kSides; ++side)
        ShowSide(side);
}

void frmNewPhotos::UpdateOk()
{
    if (m_buttons)
        OkButton()->setEnabled(m_sides[0].chosen && m_sides[1].chosen);
}

void frmNewPhotos::SetPieces(int pieces) { m_pieces->setValue(pieces); }

void frmNewPhotos::SetPiecePlanner(PiecePlanner planner)
{
    m_planner = std::move(planner);
    ShowPlannedPieces();
}

void frmNewPhotos::ShowPlannedPieces()
{
    // With no planner the label stays empty; an answer of 0 or less chooses the sentence that
    // names no number.
    if (!m_planner) {
        m_planned->clear();
        return;
    }
    const int planned = m_planner(m_pieces->value(), Shape());
    m_planned->setText(planned > 0 ? QStringLiteral("The puzzle will have %1 pieces.").arg(planned)
                                   : QStringLiteral("The puzzle will have as many pieces as the glass breaks into."));
}

void frmNewPhotos::Recall(const NewPuzzleMemory& memory)
{
    if (memory.pieces > 0)
        SetPieces(memory.pieces);
    // The size goes before the sides so that a remembered picture is shown once, in its final
    // shape; the other way round SizeChanged might have to show it again.
    if (memory.sizeKnown)
        SetSize(memory.size);
    for (int side = 0; side < kSides; ++side) {
        const RememberedSide& remembered = memory.sides[size_t(side)];
        if (!remembered.known)
            continue;
        switch (remembered.kind) {
        case PhotoSide::Kind::Colour:
            ChooseColour(side, remembered.colour);
            break;
        case PhotoSide::Kind::Bundled:
            // A picture number past the end of the present library is skipped, and the side keeps
            // what it had.
            if (remembered.picture < m_bundled.count)
                ChooseBundled(side, remembered.picture);
            break;
        case PhotoSide::Kind::File:
            // The photo itself is chosen anew; its folder is where to look.
            m_fileFolders[size_t(side)] = remembered.fileFolder;
            break;
        }
    }
}

void frmNewPhotos::SetSize(PuzzleSize size)
{
    m_size->setCurrentIndex(int(std::find(kSizes.begin(), kSizes.end(), size) - kSizes.begin()));
}

OwnPuzzleChoice frmNewPhotos::Choice() const
{
    // The crop is read from the view at this moment and is not kept in the Side, so dragging the
    // frame needs no bookkeeping. Sides with a colour, or whose view holds no photo, keep the crop
    // a PhotoSide starts with.
    OwnPuzzleChoice choice;
    std::array<PhotoSide*, kSides> sides { &choice.front, &choice.back };
    for (int side = 0; side < kSides; ++side) {
        *sides[side] = m_sides[side].choice;
        if (m_sides[side].choice.kind != PhotoSide::Kind::Colour && m_sides[side].view->HasPhoto())
            sides[side]->crop = m_sides[side].view->Frame().Rect();
    }
    choice.pieces = m_pieces->value();
    choice.size = kSizes[size_t(std::max(0, m_size->currentIndex()))];
    return choice;
}

// --- The buttons ------------------------------------------------------------------------------

void frmNewPhotos::BrowseFile(int side)
{
    // The dialog opens in the folder of the file now chosen, else in the one Recall left for this
    // side, and in the system's pictures folder when that is empty or no longer there.
    const QString current = m_sides[side].choice.kind == PhotoSide::Kind::File ? m_sides[side].choice.file : QString();
    QString folder = current.isEmpty() ? m_fileFolders[size_t(side)] : QFileInfo(current).absolutePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    const QString file =
        QFileDialog::getOpenFileName(this, QStringLiteral("Choose a Photo"), folder, ImageFileFilter());
    if (file.isEmpty())
        return;
    const QString problem = ChooseFile(side, file);
    if (!problem.isEmpty())
        ShowWarning(problem);
}

void frmNewPhotos::BrowseBundled(int side)
{
    const Side& s = m_sides[side];
    // The list opens on the side's present picture, or on the first when the side holds something
    // else. Cancel leaves the side alone, as does an empty list, for which Chosen is -1.
    BundledPicker picker(m_bundled, s.choice.kind == PhotoSide::Kind::Bundled ? s.choice.picture : 0, this);
    if (picker.exec() == QDialog::Accepted && picker.Chosen() >= 0)
        ChooseBundled(side, picker.Chosen());
}

void frmNewPhotos::BrowseColour(int side)
{
    const Side& s = m_sides[side];
    const QColor start = s.choice.kind == PhotoSide::Kind::Colour ? s.choice.colour : QColor(Qt::white);
    const QColor colour = QColorDialog::getColor(start, this, QStringLiteral("Plain Colour"));
    if (colour.isValid())
        ChooseColour(side, colour);
}

void frmNewPhotos::StartPuzzleIfChosen()
{
    // Other code may call this without the button. The test also stops a second start while one is
    // running, because OK counts as disabled as long as its button box is.
    if (!OkButton()->isEnabled())
        return;
    QString problem;
    {
        BusyPointer busy;
        // The choices wait while the bar moves; the window keeps painting.
        const std::array<QWidget*, 4> parts { m_sides[0].frame, m_sides[1].frame, m_pieces->parentWidget(), m_buttons };
        // Disabling the containers leaves each child's own setting alone, so a library button that
        // was disabled before is still disabled afterwards.
        const auto waiting = [&](bool wait) {
            for (QWidget* part : parts)
                part->setEnabled(!wait);
            m_making->setVisible(wait);
        };
        waiting(true);
        // Runs on leaving the block, also when m_start throws, so the choices do not stay locked
        // nor the bar in view.
        const auto done = qScopeGuard([&] { waiting(false); });
        // Draws the bar at once; m_start is called before control returns to the event loop that
        // would otherwise paint it.
        m_making->repaint();
        problem = m_start(Choice());
    }
    if (problem.isEmpty()) {
        accept();
        return;
    }
    ShowWarning(problem);
}

} // namespace qm::game
