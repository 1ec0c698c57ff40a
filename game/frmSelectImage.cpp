/*
 * Lets the player pick the front and back pictures of a new puzzle, start or remove one of their
 * own pictures, or go back to the puzzle on the table. Prepare loads sizes and ranges once,
 * Activate fills the window at each opening and hideEvent undoes any half-finished slide. A scroll
 * bar change is shown at once while the thumb is dragged and otherwise slides in on a timer.
 * m_busy admits one change at a time, and FinishChange then looks for one that had to wait. The
 * answer is left in NewFrontPicture and NewBackPicture, where -1 asks for no new puzzle.
 */
#include "game/frmSelectImage.h"

#include "game/ErrorGuard.h"
#include "game/ErrorReport.h"
#include "game/PictureWindowControl.h"
#include "game/QmUtilities.h"
#include "game/frmOptions.h"
#include "game/session/Albums.h"
#include "game/session/BoxTop.h"
#include "platform/MessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qm::game {

namespace {

constexpr char kModuleName[] = "frmSelectImage";
// Milliseconds between two steps of a slide.
constexpr int kSlideTickMs = 10;
constexpr int kButtonHeight = 34;
constexpr int kButtonWidth = 150;
// The thumbnails of the player's own pictures.
constexpr QSize kOwnThumbnail(96, 72);

// Receives a control's event (any signature: the arguments are dropped) and
// runs a function.
class ControlEventSink : public QObject {
    Q_OBJECT
public:
    ControlEventSink(std::function<void()> action, QObject* parent) : QObject(parent), m_action(std::move(action)) {}

public slots:
    // The controls are given this slot by name, as the text "Fire()", so renaming it means
    // changing those strings too. The class is declared in a .cpp file, which is why the .moc file
    // is included at the end.
    void Fire() { m_action(); }

private:
    std::function<void()> m_action;
};

bool IsArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

} // namespace

// --- Focus holder -------------------------------------------------------------

FocusHolder::FocusHolder(QAbstractButton* button, QWidget* parent) : QWidget(parent), m_button(button)
{
    // The button becomes a child of the holder, so its geometry is in the holder's coordinates, as
    // paintEvent needs. The margin of three pixels leaves room for the focus mark.
    button->setParent(this);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    layout->addWidget(button);
    button->installEventFilter(this);
}

bool FocusHolder::FocusMarked() const { return m_button->hasFocus(); }

bool FocusHolder::eventFilter(QObject* watched, QEvent* event)
{
    // A focus change repaints the button but not the holder around it, so the holder asks for its
    // own repaint. The event is passed on and the button still handles it.
    if (watched == m_button && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void FocusHolder::paintEvent(QPaintEvent*)
{
    // The rectangle is drawn every time, in the back colour when the button
    // has no focus, so that the mark it leaves behind is painted over.
    QPainter painter(this);
    const QColor colour = FocusMarked() ? palette().color(QPalette::Shadow) : palette().color(QPalette::Window);
    painter.setPen(QPen(colour, 1));
    // drawRect with a pen of one pixel reaches one pixel beyond the given width and height.
    // Extending by 2 at the top left and by 1 at the bottom right therefore puts the line two
    // pixels outside the button on all four sides.
    painter.drawRect(m_button->geometry().adjusted(-2, -2, 1, 1));
}

// --- Construction -------------------------------------------------------------

frmSelectImage::frmSelectImage(SuperControl super1, QvrPuzleControl puzzle, PictureWindowFactory factory,
                               frmOptions& options, QWidget* parent)
    : QDialog(parent), m_super1(std::move(super1)), m_puzzle(std::move(puzzle)), m_options(options)
{
    setObjectName(QLatin1String(kModuleName));
    setWindowTitle(QStringLiteral("Select Puzzle"));
    if (parent)
        setWindowIcon(parent->windowIcon());

    auto* panes = new QHBoxLayout;
    panes->setSpacing(12);
    // The panes come first because CreateOwnPictures links its tab order to the last pane's scroll
    // bar.
    for (int pane = 0; pane < kPanes; ++pane) {
        CreatePane(pane, factory);
        panes->addWidget(m_frameSide[pane]);
    }
    CreateButtons();

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (FocusHolder* holder : m_picFocusManager)
        buttons->addWidget(holder);
    buttons->addStretch(1);

    m_inProgress = new InProgressStrip(this);
    connect(m_inProgress, &InProgressStrip::Resumed, this, [this] {
        // The puzzle is on the table already: the main window only resumes.
        NewFrontPicture = -1;
        NewBackPicture = -1;
        accept();
    });

    auto* layout = new QVBoxLayout(this);
    // The window follows its contents, so it changes height when the strips above and below the
    // panes are shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_inProgress);
    layout->addLayout(panes);
    layout->addWidget(CreateOwnPictures());
    layout->addWidget(line);
    layout->addLayout(buttons);

    // The dialog filters its own events too, so keys that arrive at the window itself pass through
    // HandleKey like those of its children.
    installEventFilter(this);
    m_slideTimer.setInterval(kSlideTickMs);
    connect(&m_slideTimer, &QTimer::timeout, this, [this] { Guard("SlideTimer_Timer", [this] { SlideStep(); }); });
}

frmSelectImage::~frmSelectImage()
{
    m_slideTimer.stop();
    // The picture windows go before the controls they show.
    for (int pane = 0; pane < kPanes; ++pane) {
        // Deleting a child takes it out of its parent, so the panel does not delete it a second
        // time.
        delete m_mwnImage[pane].window;
        delete m_mwnBuffer[pane].window;
    }
}

void frmSelectImage::Guard(const char* subName, const std::function<void()>& body)
{
    RunGuarded(QLatin1String(subName), QLatin1String(kModuleName), body);
}

frmSelectImage::PictureWindow frmSelectImage::MakePictureWindow(PictureWindowFactory& factory, QWidget* parent,
                                                                const QString& name)
{
    // Whatever is missing, the factory's functions, the control or its window, the result has a
    // window. Code that moves or raises it needs no null test, but code that uses the control
    // does.
    PictureWindow made;
    if (factory.createControl)
        made.control = factory.createControl(QLatin1String(kPictureWindowProgId));
    if (made.control && factory.createControlWindow)
        made.window = factory.createControlWindow(*made.control, parent);
    if (!made.window)
        made.window = new QWidget(parent); // no picture window control: an empty panel
    made.window->setObjectName(name);
    return made;
}

void frmSelectImage::CreatePane(int pane, PictureWindowFactory& factory)
{
    const QString n = QString::number(pane);
    m_frameSide[pane] = new QGroupBox(pane == 0 ? QStringLiteral("Puzzle Front") : QStringLiteral("Puzzle Back"), this);
    m_frameSide[pane]->setObjectName(QStringLiteral("frameSide") + n);

    // The panel clips the two picture windows while they slide past.
    m_picSelectedImage[pane] = new QWidget(m_frameSide[pane]);
    m_picSelectedImage[pane]->setObjectName(QStringLiteral("picSelectedImage") + n);
    m_picSelectedImage[pane]->installEventFilter(this);

    m_mwnBuffer[pane] = MakePictureWindow(factory, m_picSelectedImage[pane], QStringLiteral("mwnBuffer") + n);
    m_mwnImage[pane] = MakePictureWindow(factory, m_picSelectedImage[pane], QStringLiteral("mwnImage") + n);
    m_mwnImageWindow[pane] = m_mwnImage[pane].window;
    m_mwnBufferWindow[pane] = m_mwnBuffer[pane].window;
    for (PictureWindow* picture : { &m_mwnImage[pane], &m_mwnBuffer[pane] }) {
        // A pane without a control keeps its empty panel; there are no events to connect and no
        // handle to draw to.
        if (!picture->control)
            continue;
        const MsyWnControl control(picture->control.get());
        picture->hWnd = control.Handle();
        const bool isImage = picture == &m_mwnImage[pane];
        // The outer lambda outlives this loop and so copies pane and isImage. The inner one runs
        // while the outer one is still active and may use references.
        auto* paint = new ControlEventSink(
            [this, pane, isImage] {
                Guard(isImage ? "mwnImage_Paint" : "mwnBuffer_Paint", [&] {
                    if (isImage)
                        PaintImage(pane);
                    else
                        PaintBuffer(pane);
                });
            },
            this);
        control.OnPaint(paint, "Fire()");
        // The scroll bar does not exist yet at this point. The lambda looks it up when the click
        // arrives, by which time CreatePane has made it.
        auto* click =
            new ControlEventSink([this, pane] { m_scrollbarImages[pane]->setFocus(Qt::MouseFocusReason); }, this);
        control.OnMouseDown(click, "Fire()");
    }
    // At rest the image covers the buffer completely, so the buffer shows only while the two are
    // sliding.
    m_mwnImageWindow[pane]->raise();

    m_scrollbarImages[pane] = new QScrollBar(Qt::Horizontal, m_frameSide[pane]);
    m_scrollbarImages[pane]->setObjectName(QStringLiteral("scrollbarImages") + n);
    // HandleKey steps the bar that has the focus, so each bar must be able to take it by Tab and
    // by click.
    m_scrollbarImages[pane]->setFocusPolicy(Qt::StrongFocus);
    m_scrollbarImages[pane]->installEventFilter(this);
    connect(m_scrollbarImages[pane], &QScrollBar::valueChanged, this,
            [this, pane] { Guard("scrollbarImages_Change", [&] { ScrollChanged(pane); }); });

    m_picText[pane] = new QWidget(m_frameSide[pane]);
    m_picText[pane]->setObjectName(QStringLiteral("picText") + n);
    m_labelImageInfo[pane] = new QLabel(m_picText[pane]);
    m_labelImageInfo[pane]->setObjectName(QStringLiteral("labelImageInfo") + n);
    // Descriptions are shown letter for letter; characters such as < are not taken for markup.
    m_labelImageInfo[pane]->setTextFormat(Qt::PlainText);
    m_labelImageInfo[pane]->setWordWrap(true);
    m_labelImageInfo[pane]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_labelImageInfo[pane]->installEventFilter(this);
    auto* textLayout = new QVBoxLayout(m_picText[pane]);
    textLayout->setContentsMargins(0, 0, 0, 0);
    textLayout->addWidget(m_labelImageInfo[pane]);

    auto* column = new QVBoxLayout(m_frameSide[pane]);
    column->addWidget(m_picSelectedImage[pane], 0, Qt::AlignHCenter);
    column->addWidget(m_scrollbarImages[pane]);
    column->addWidget(m_picText[pane]);
}

void frmSelectImage::CreateButtons()
{
    const auto make = [this](const char* name, const QString& caption, const QString& tip) {
        auto* button = new QPushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        button->setToolTip(tip);
        // With autoDefault on, the dialog would choose a button for Enter itself. Here HandleKey
        // decides that by the focus.
        button->setAutoDefault(false);
        button->setFixedSize(kButtonWidth, kButtonHeight);
        button->installEventFilter(this);
        return button;
    };
    m_cmdPlay =
        make("cmdPlayButton", QStringLiteral("Play"), QStringLiteral("Start a new puzzle with selected images"));
    m_cmdFeatures = make("cmdPuzzleFeaturesButton", QStringLiteral("Puzzle Features..."),
                         QStringLiteral("Set other puzzle options"));
    m_cmdCancel = make("cmdCancelButton", QStringLiteral("Cancel"), QStringLiteral("Return to puzzle in progress"));
    int i = 0;
    // The order gives the holders their numbers: 0 for Play, 1 for Puzzle Features, 2 for Cancel.
    // HandleKey relies on them, so a new button belongs at the end, and the count in
    // HolderWithFocus must then follow.
    for (QAbstractButton* button : { m_cmdPlay, m_cmdFeatures, m_cmdCancel }) {
        m_picFocusManager[i] = new FocusHolder(button, this);
        m_picFocusManager[i]->setObjectName(QStringLiteral("picFocusManager%1").arg(i));
        ++i;
    }
    connect(m_cmdPlay, &QAbstractButton::clicked, this,
            [this] { Guard("cmdPlayButton_Click", [this] { cmdPlayButton_Click(); }); });
    connect(m_cmdFeatures, &QAbstractButton::clicked, this,
            [this] { Guard("cmdPuzzleFeaturesButton_Click", [this] { cmdPuzzleFeaturesButton_Click(); }); });
    connect(m_cmdCancel, &QAbstractButton::clicked, this,
            [this] { Guard("cmdCancelButton_Click", [this] { cmdCancelButton_Click(); }); });
}

QGroupBox* frmSelectImage::CreateOwnPictures()
{
    m_frameOwn = new QGroupBox(QStringLiteral("Your Own Pictures"), this);
    m_frameOwn->setObjectName(QStringLiteral("frameOwn"));
    m_lstOwn = new QListWidget(m_frameOwn);
    m_lstOwn->setObjectName(QStringLiteral("lstOwn"));
    m_lstOwn->setViewMode(QListView::IconMode);
    m_lstOwn->setFlow(QListView::LeftToRight);
    // The thumbnails stay in one row that scrolls sideways, and the fixed height below allows for
    // that scroll bar.
    m_lstOwn->setWrapping(false);
    m_lstOwn->setMovement(QListView::Static);
    m_lstOwn->setIconSize(kOwnThumbnail);
    m_lstOwn->setGridSize(kOwnThumbnail + QSize(28, 36));
    m_lstOwn->setFixedHeight(kOwnThumbnail.height() + 36 + m_lstOwn->horizontalScrollBar()->sizeHint().height() + 8);
    m_lstOwn->setWordWrap(false);
    m_lstOwn->setTextElideMode(Qt::ElideRight);
    m_lstOwn->installEventFilter(this);
    connect(m_lstOwn, &QListWidget::itemDoubleClicked, this,
            [this] { Guard("lstOwn_DblClick", [this] { cmdOwnPlay_Click(); }); });

    m_cmdOwnPlay = new QPushButton(QStringLiteral("Play &Own Picture"), m_frameOwn);
    m_cmdOwnPlay->setObjectName(QStringLiteral("cmdOwnPlay"));
    m_cmdOwnPlay->setToolTip(QStringLiteral("Start a new puzzle with the picture chosen here"));
    m_cmdOwnRemove = new QPushButton(QStringLiteral("&Remove Picture..."), m_frameOwn);
    m_cmdOwnRemove->setObjectName(QStringLiteral("cmdOwnRemove"));
    m_cmdOwnRemove->setToolTip(QStringLiteral("Remove the picture chosen here from your own pictures"));
    for (QPushButton* button : { m_cmdOwnPlay, m_cmdOwnRemove }) {
        button->setAutoDefault(false);
        button->installEventFilter(this);
    }
    connect(m_cmdOwnPlay, &QPushButton::clicked, this,
            [this] { Guard("cmdOwnPlay_Click", [this] { cmdOwnPlay_Click(); }); });
    connect(m_cmdOwnRemove, &QPushButton::clicked, this,
            [this] { Guard("cmdOwnRemove_Click", [this] { cmdOwnRemove_Click(); }); });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_cmdOwnPlay);
    buttons->addWidget(m_cmdOwnRemove);
    buttons->addStretch(1);
    auto* row = new QHBoxLayout(m_frameOwn);
    row->addWidget(m_lstOwn, 1);
    row->addLayout(buttons);
    // The strip comes between the panes and the window's buttons.
    setTabOrder(m_scrollbarImages[kPanes - 1], m_lstOwn);
    setTabOrder(m_lstOwn, m_cmdOwnPlay);
    setTabOrder(m_cmdOwnPlay, m_cmdOwnRemove);
    // Hidden until FillOwnPictures finds something to show.
    m_frameOwn->hide();
    return m_frameOwn;
}

// --- Load and show --------------------------------------------------------------

void frmSelectImage::Load()
{
    // A slow machine slides in bigger steps.
    const int twips = MeasureSpeed() < 25 ? 120 : 240;
    // At 15 twips to the pixel, 240 twips make a step of 16 pixels and 120 make 8. The minimum of
    // 1 matters because a step of 0 would never finish a slide.
    m_slideStep = std::max(1, static_cast<int>(std::lround(twips / TwipsPerPixelX())));

    m_pictureAlbum = AlbumForDisplay(4, Module().HighColour);
    m_super1.SetPictureIndex(0);
    m_super1.SetAlbumIndex(m_pictureAlbum);
    // The count and the size belong to the album selected just above, so they are read after it.
    // The size of picture 0 serves for every picture, and the lower limits keep an empty album
    // from producing a negative range or an empty panel.
    m_pictureCount = std::max(0, m_super1.NumberOfPictures());
    m_pictureSize = QSize(std::max(1, m_super1.PictureXsize()), std::max(1, m_super1.PictureYsize()));

    QFontMetrics metrics(m_labelImageInfo[0]->font());
    for (int pane = 0; pane < kPanes; ++pane) {
        // Setting the range can move the value; with signals blocked this does not look like a
        // choice by the player.
        m_scrollbarImages[pane]->blockSignals(true);
        m_scrollbarImages[pane]->setRange(0, std::max(0, m_pictureCount - 1));
        m_scrollbarImages[pane]->setPageStep(5);
        m_scrollbarImages[pane]->blockSignals(false);
        m_picSelectedImage[pane]->setFixedSize(m_pictureSize);
        m_mwnImageWindow[pane]->setGeometry(QRect(QPoint(0, 0), m_pictureSize));
        m_mwnBufferWindow[pane]->setGeometry(QRect(QPoint(0, 0), m_pictureSize));
        // Four lines of description, a little wider than the picture.
        const int width = std::max(m_pictureSize.width() + 60, 220);
        m_picText[pane]->setFixedSize(width, metrics.lineSpacing() * 5);
    }
    m_super1.SetFetchPictureCacheSize(10);
    // Set last, so a load that breaks off is tried again by the next Prepare.
    m_loaded = true;
}

bool frmSelectImage::Prepare()
{
    if (m_loaded)
        return true;
    if (!RunGuarded(QStringLiteral("Form_Load"), QLatin1String(kModuleName), [this] { Load(); }))
        return false;
    // Load has just fixed the panel sizes, so only now can the window be fitted and centred.
    adjustSize();
    CenterForm(*this);
    return true;
}

int frmSelectImage::exec()
{
    // When loading fails the window is not shown, and the caller gets the same answer as after
    // Cancel.
    if (!Prepare()) {
        NewFrontPicture = -1;
        NewBackPicture = -1;
        return QDialog::Rejected;
    }
    return QDialog::exec();
}

void frmSelectImage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // hideEvent clears the flag, so the contents are filled again the next time the window is
    // shown.
    if (!m_activated)
        Guard("Form_Activate", [this] { Activate(); });
}

// The strips shown or hidden as the window opens change its height: a
// window that grew past the screen's bottom is moved back onto it.
void frmSelectImage::KeepOnScreen()
{
    // Applies the pending layout changes now; otherwise the height measured below could still be
    // the one from before the strips appeared.
    layout()->activate();
    const QScreen* shown = screen();
    if (!shown)
        return;
    const QRect room = shown->availableGeometry();
    QRect frame = frameGeometry();
    // Before the window manager has framed the window, its title bar is not
    // known yet: room is left for one.
    if (frame == geometry())
        frame.setTop(frame.top() - style()->pixelMetric(QStyle::PM_TitleBarHeight));
    // The bottom is corrected before the top, so a window taller than the screen ends with its top
    // edge in view and the excess below.
    if (frame.bottom() > room.bottom())
        frame.moveBottom(room.bottom());
    if (frame.top() < room.top())
        frame.moveTop(room.top());
    move(frame.topLeft());
}

void frmSelectImage::Activate()
{
    // Both strips are filled before KeepOnScreen because either can change the window's height.
    m_inProgress->Fill();
    FillOwnPictures();
    KeepOnScreen();
    // Keeps the setValue calls below from being treated as the player's changes, and makes
    // PaintImage draw m_shown.
    m_busy = true;
    const std::array<int32_t, kPanes> current = { FrontPicture, BackPicture };
    for (int pane = 0; pane < kPanes; ++pane) {
        m_scrollbarImages[pane]->setValue(current[pane]);
        // Read back rather than copied, since the bar limits the value to its range: with 50
        // pictures, a request for 60 shows 49.
        m_shown[pane] = m_scrollbarImages[pane]->value();
        PaintImage(pane);
        FillDescription(pane, m_shown[pane]);
    }
    m_scrollbarImages[0]->setFocus(Qt::OtherFocusReason);
    m_busy = false;
    m_activated = true;
}

void frmSelectImage::hideEvent(QHideEvent* event)
{
    // Hiding may interrupt a slide. The timer must not go on moving windows, and both have to be
    // back in place for the next opening.
    m_slideTimer.stop();
    m_busy = false;
    m_activated = false;
    m_slideOffset = 0;
    m_arrowHeld = false;
    ResetPictureWindows();
    QDialog::hideEvent(event);
}

// --- Pictures and descriptions ----------------------------------------------------

void frmSelectImage::PaintImage(int pane)
{
    if (!m_mwnImage[pane].hWnd)
        return;
    // During a change the bar already holds the target while the image still shows the old
    // picture, so a repaint in mid-slide has to use m_shown.
    const int32_t index = m_busy ? m_shown[pane] : m_scrollbarImages[pane]->value();
    m_super1.PictureToWindow(m_pictureAlbum, index, m_mwnImage[pane].hWnd);
}

void frmSelectImage::PaintBuffer(int pane)
{
    if (!m_mwnBuffer[pane].hWnd)
        return;
    // Only the sliding pane's buffer holds a neighbour, the picture one before or after m_shown;
    // the other pane's buffer gets the picture already shown.
    const int32_t offset = pane == m_slidePane ? m_slideOffset : 0;
    m_super1.PictureToWindow(m_pictureAlbum, m_shown[pane] + offset, m_mwnBuffer[pane].hWnd);
}

void frmSelectImage::FillDescription(int pane, int32_t index)
{
    // The descriptions live with album 4; the album control's album is put back.
    const int32_t album = m_super1.AlbumIndex();
    m_super1.SetAlbumIndex(kBoxTopAlbum);
    m_super1.SetPictureIndex(index);
    const QString description = m_super1.PictureDescription();
    m_super1.SetAlbumIndex(album);
    const QString separator = QLatin1String(kDescriptionSeparator);
    QStringList lines;
    // The order sets the lines from top to bottom: field 4 comes above field 3.
    for (int field : { 1, 2, 4, 3 })
        lines << StringField(description, field, separator);
    m_labelImageInfo[pane]->setText(lines.join(QLatin1Char('\n')));
    // Paints at once instead of waiting for the event loop, so the text changes together with the
    // picture.
    m_labelImageInfo[pane]->repaint();
}

// --- Changing the picture ------------------------------------------------------------

void frmSelectImage::ScrollChanged(int pane)
{
    // A change that arrives during another is not lost: the bar keeps its value, and FinishPicture
    // or FinishChange compares it with m_shown later.
    if (m_busy || !m_activated || m_scrollbarImages[pane]->value() == m_shown[pane])
        return;
    m_busy = true;
    // While the thumb is dragged the picture follows it directly; arrow and page steps slide.
    if (m_scrollbarImages[pane]->isSliderDown())
        ShowDirectly(pane);
    else
        StartSlide(pane);
}

void frmSelectImage::ShowDirectly(int pane)
{
    // Must come before PaintImage, which draws m_shown as long as m_busy is set.
    m_shown[pane] = m_scrollbarImages[pane]->value();
    PaintImage(pane);
    FillDescription(pane, m_shown[pane]);
    FinishChange(pane);
}

void frmSelectImage::StartSlide(int pane)
{
    // Each call moves by one picture only. From 3 to 8 it slides to 4, and FinishPicture calls it
    // again until 8 is reached; the last slide has distance 1 and so runs at the ordinary pace.
    const int32_t target = m_scrollbarImages[pane]->value();
    const int32_t distance = std::abs(target - m_shown[pane]);
    m_slidePane = pane;
    m_slideOffset = target > m_shown[pane] ? 1 : -1;
    // Next door slides at the machine's pace; further away a third of the
    // picture per step, so that a page of pictures passes quickly.
    m_slidePixels = distance == 1 ? m_slideStep : std::max(1, m_pictureSize.width() / 3);
    m_slideMoved = 0;
    // PaintBuffer works out the neighbour from m_slidePane and m_slideOffset, so both have to be
    // set by now.
    PaintBuffer(pane);
    // A higher picture comes in from the right, a lower one from the left.
    m_mwnBufferWindow[pane]->move(m_slideOffset * m_pictureSize.width(), 0);
    // The work continues in SlideStep from the event loop, and m_busy stays set until
    // FinishChange.
    m_slideTimer.start();
}

void frmSelectImage::SlideStep()
{
    const int pane = m_slidePane;
    const int width = m_pictureSize.width();
    // The limit makes the last step land exactly: with a width of 100 and steps of 16, six steps
    // reach 96 and the seventh stops at 100.
    m_slideMoved = std::min(width, m_slideMoved + m_slidePixels);
    // The two windows move as one strip with touching edges. With a width of 160, an offset of 1
    // and 16 pixels moved, the image stands at -16 and the buffer at 144.
    m_mwnImageWindow[pane]->move(-m_slideOffset * m_slideMoved, 0);
    m_mwnBufferWindow[pane]->move(m_slideOffset * (width - m_slideMoved), 0);
    if (m_slideMoved >= width)
        FinishPicture();
}

void frmSelectImage::FinishPicture()
{
    m_slideTimer.stop();
    const int pane = m_slidePane;
    // Moves on by one before painting, so that PaintImage draws the picture that has just slid in.
    // The image window then returns to the front and the buffer is free for the next slide.
    m_shown[pane] += m_slideOffset;
    ++m_slidPictures;
    ResetPictureWindows();
    PaintImage(pane);
    FillDescription(pane, m_shown[pane]);
    // The scroll value may have moved on while the picture slid.
    if (m_shown[pane] != m_scrollbarImages[pane]->value()) {
        StartSlide(pane);
        return;
    }
    // With the offset at 0, a later repaint of the buffer draws the current picture and not a
    // neighbour.
    m_slideOffset = 0;
    FinishChange(pane);
}

void frmSelectImage::FinishChange(int pane)
{
    m_shown[pane] = m_scrollbarImages[pane]->value();
    // The puzzle control may be absent; the change then ends without a sound.
    if (m_puzzle)
        m_puzzle.PlayJoinSound();
    // Has to be cleared before the loop, because ScrollChanged returns at once while it is set.
    m_busy = false;
    // A change on the other pane that came while this one was busy.
    for (int other = 0; other < kPanes; ++other)
        if (m_scrollbarImages[other]->value() != m_shown[other]) {
            // Starts a single waiting change and leaves; that change ends here again and looks for
            // the next.
            ScrollChanged(other);
            return;
        }
}

void frmSelectImage::ResetPictureWindows()
{
    for (int pane = 0; pane < kPanes; ++pane) {
        m_mwnImageWindow[pane]->move(0, 0);
        m_mwnBufferWindow[pane]->move(0, 0);
        m_mwnImageWindow[pane]->raise();
    }
}

// --- The player's own pictures ------------------------------------------------------

void frmSelectImage::FillOwnPictures()
{
    // Without a pictures function the list is empty, and the whole strip stays hidden.
    m_ownPictures = m_own.pictures ? m_own.pictures() : QList<OwnPicture>();
    // Noted before clear() wipes the current row. If the last of three pictures is removed, row 2
    // becomes min(2, 1) = 1, so a neighbour is chosen.
    const int row = std::max(0, m_lstOwn->currentRow());
    m_lstOwn->clear();
    for (const OwnPicture& picture : m_ownPictures) {
        const QPixmap thumbnail =
            QPixmap::fromImage(picture.thumbnail.scaled(kOwnThumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        // Constructing the item with the list adds it at the end and makes the list its owner.
        // Rows therefore match the indexes of m_ownPictures, which ChosenOwnPicture depends on.
        auto* item = new QListWidgetItem(QIcon(thumbnail), picture.title, m_lstOwn);
        item->setToolTip(picture.title);
    }
    if (!m_ownPictures.isEmpty())
        m_lstOwn->setCurrentRow(std::min(row, int(m_ownPictures.size()) - 1));
    m_frameOwn->setVisible(!m_ownPictures.isEmpty());
}

const OwnPicture* frmSelectImage::ChosenOwnPicture() const
{
    const int row = m_lstOwn->currentRow();
    // The pointer leads into m_ownPictures and holds only until FillOwnPictures replaces that
    // list.
    return row >= 0 && row < m_ownPictures.size() ? &m_ownPictures[row] : nullptr;
}

void frmSelectImage::cmdOwnPlay_Click()
{
    const OwnPicture* chosen = ChosenOwnPicture();
    if (!chosen || !m_own.start)
        return;
    QString problem;
    {
        // The inner block ends busy before a warning can open.
        BusyPointer busy;
        problem = m_own.start(*chosen);
    }
    // An empty text means the puzzle was started. Otherwise the text is shown and the window stays
    // open for another choice.
    if (!problem.isEmpty()) {
        ShowWarning(problem);
        return;
    }
    // The puzzle is on the table already: the main window only resumes.
    NewFrontPicture = -1;
    NewBackPicture = -1;
    accept();
}

void frmSelectImage::cmdOwnRemove_Click()
{
    const OwnPicture* chosen = ChosenOwnPicture();
    if (!chosen || !m_own.remove)
        return;
    MessageRequest question;
    question.text =
        QStringLiteral("Remove \"%1\" from your own pictures?\nThe photo files you made it from stay as they are.")
            .arg(chosen->title)
            .toStdString();
    question.caption = kAppTitle;
    question.buttons = MessageButtons::YesNo;
    question.icon = MessageIcon::Question;
    // Answering without a deliberate choice keeps the picture.
    question.defaultAnswer = MessageAnswer::No;
    if (ShowMessageBox(question) != MessageAnswer::Yes)
        return;
    const QString problem = m_own.remove(*chosen);
    if (!problem.isEmpty())
        ShowWarning(problem);
    // Refilled after a failed removal as well, so the strip shows what is there now. chosen must
    // not be used beyond this point.
    FillOwnPictures();
    // The last picture is gone and the strip with it, so the focus is moved to a control that can
    // still be seen.
    if (m_frameOwn->isHidden())
        m_scrollbarImages[0]->setFocus(Qt::OtherFocusReason);
}

bool frmSelectImage::HandleOwnKey(QObject* watched, QKeyEvent* event)
{
    const int key = event->key();
    // Handled ahead of HandleKey, which would start the puzzle chosen in the panes. On the list
    // and on the play button Enter plays the chosen picture; on the remove button it removes it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Guard("Form_KeyDown", [this, watched] {
            if (watched == m_cmdOwnRemove)
                cmdOwnRemove_Click();
            else
                cmdOwnPlay_Click();
        });
        return true;
    }
    // Delete acts only on the list, where the chosen picture is marked.
    if (key == Qt::Key_Delete && watched == m_lstOwn) {
        Guard("Form_KeyDown", [this] { cmdOwnRemove_Click(); });
        return true;
    }
    return false;
}

// --- Buttons ----------------------------------------------------------------------------

void frmSelectImage::cmdPlayButton_Click()
{
    // Taken from the bars and not from m_shown, so pressing Play during a slide gives the picture
    // it is heading for.
    NewFrontPicture = m_scrollbarImages[0]->value();
    NewBackPicture = m_scrollbarImages[1]->value();
    NewAlbum = PuzzleAlbum(Module().HighColour);
    accept();
}

void frmSelectImage::cmdCancelButton_Click()
{
    NewFrontPicture = -1;
    NewBackPicture = -1;
    // The base class is named on purpose: this class's own reject() calls this method, and a plain
    // reject() would go round without end.
    QDialog::reject();
}

void frmSelectImage::cmdPuzzleFeaturesButton_Click()
{
    // The options window is shared and may have been left without its level choice; here a new
    // puzzle is being set up, so the level is shown.
    m_options.NoDifficulty = false;
    m_options.exec();
}

void frmSelectImage::reject()
{
    // Escape and closing the window act as Cancel; the window stays loaded.
    Guard("Form_QueryUnload", [this] { cmdCancelButton_Click(); });
}

// --- Keyboard and clicks --------------------------------------------------------------

int frmSelectImage::HolderWithFocus() const
{
    // Gives 0 for Play, 1 for Puzzle Features, 2 for Cancel, and -1 when the focus is elsewhere,
    // such as on a scroll bar.
    for (int i = 0; i < 3; ++i)
        if (m_picFocusManager[i]->isAncestorOf(QApplication::focusWidget()))
            return i;
    return -1;
}

bool frmSelectImage::HandleKey(QKeyEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        // Auto-repeat can send releases of its own. Counting those would make each repeat look
        // like a new press and defeat m_arrowHeld.
        if (!event->isAutoRepeat())
            m_arrowHeld = false;
        return false;
    }
    const int key = event->key();
    if (IsArrow(key)) {
        // One step per press: the key's repeats are swallowed.
        if (m_arrowHeld)
            return true;
        m_arrowHeld = true;
        // On a scroll bar, right and down step to the next picture, left and
        // up to the one before, whatever the style's own key handling does.
        for (QScrollBar* bar : m_scrollbarImages)
            if (bar->hasFocus()) {
                const bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
                // Changing the value this way leads through valueChanged to ScrollChanged.
                // Returning true then keeps the bar from handling the same key and stepping twice.
                bar->triggerAction(forward ? QAbstractSlider::SliderSingleStepAdd
                                           : QAbstractSlider::SliderSingleStepSub);
                return true;
            }
        return false;
    }
    if (key == Qt::Key_Escape) {
        Guard("Form_KeyDown", [this] { cmdCancelButton_Click(); });
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Found before the guarded call. Puzzle Features and Cancel answer for themselves; any
        // other focus, -1 included, means Play.
        const int holder = HolderWithFocus();
        Guard("Form_KeyDown", [this, holder] {
            if (holder == 1)
                cmdPuzzleFeaturesButton_Click();
            else if (holder == 2)
                cmdCancelButton_Click();
            else
                cmdPlayButton_Click();
        });
        return true;
    }
    return false;
}

bool frmSelectImage::eventFilter(QObject* watched, QEvent* event)
{
    const bool onOwnStrip = watched == m_lstOwn || watched == m_cmdOwnPlay || watched == m_cmdOwnRemove;
    // Keys the strip does not use fall through to HandleKey, so Escape cancels from there as well.
    if (onOwnStrip && event->type() == QEvent::KeyPress && HandleOwnKey(watched, static_cast<QKeyEvent*>(event)))
        return true;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Returning true ends the event here; otherwise it goes on to the widget that was to
        // receive it.
        if (HandleKey(static_cast<QKeyEvent*>(event)))
            return true;
        break;
    case QEvent::MouseButtonPress:
        // A click on a picture or a description goes to that pane's scroll bar.
        for (int pane = 0; pane < kPanes; ++pane)
            if (watched == m_labelImageInfo[pane] || watched == m_picSelectedImage[pane])
                m_scrollbarImages[pane]->setFocus(Qt::MouseFocusReason);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace qm::game

#include "frmSelectImage.moc"
