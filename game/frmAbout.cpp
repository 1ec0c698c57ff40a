/*
 * Shows a modal window that plays two album animations in turn above the program's name and legal
 * notice. exec calls Load, which chooses the albums and finds their last frames, and then starts
 * the timer; each tick draws the current frame and moves the count on. The animation and frame
 * numbers are shared by the ticks and the panel, which paints from them when the timer is stopped.
 * Load has to come before the first tick, since the last frames are zero until then.
 */
#include "game/frmAbout.h"

#include "game/ErrorGuard.h"
#include "game/QmUtilities.h"
#include "game/session/BoxTop.h"
#include "platform/qt/SurfaceWidget.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVersionNumber>

#include <algorithm>
#include <cmath>

namespace qm::game {

namespace {

constexpr char kModuleName[] = "frmAbout";
constexpr QSize kClientSize(460, 354);
constexpr QRect kAnimationRect(15, 13, 352, 240);
constexpr int kNoticePointSize = 7;

} // namespace

// The animation's panel: the album control draws into it through its
// handle; a paint while the animation stands still draws the current frame.
class frmAbout::AnimationPanel : public SurfaceWidget {
public:
    AnimationPanel(frmAbout& window) : SurfaceWidget(&window), m_window(window) {}

protected:
    void PaintSurface(const QRect&) override
    {
        // While the timer runs, the next tick redraws the panel anyway, at most a few hundredths
        // of a second later on an idle event loop.
        if (!m_window.m_timer1.isActive())
            RunGuarded(QStringLiteral("picAnimate_Paint"), QLatin1String(kModuleName),
                       [this] { m_window.DrawCurrentFrame(); });
    }

private:
    frmAbout& m_window;
};

frmAbout::frmAbout(SuperControl super1, QWidget* parent) : QDialog(parent), m_super1(std::move(super1))
{
    setObjectName(QLatin1String(kModuleName));
    setWindowTitle(QStringLiteral("About Quiltmark"));
    if (parent)
        setWindowIcon(parent->windowIcon());
    setFixedSize(kClientSize);

    // The panel, labels and button are children of this window, so Qt deletes them with it; the
    // member pointers own nothing.
    m_picAnimate = new AnimationPanel(*this);
    m_picAnimate->setObjectName(QStringLiteral("picAnimate"));
    m_picAnimate->setGeometry(kAnimationRect);

    const int textLeft = kAnimationRect.left();
    const int textWidth = kAnimationRect.width();
    m_lblName = new QLabel(this);
    m_lblName->setObjectName(QStringLiteral("lblName"));
    QFont nameFont = m_lblName->font();
    nameFont.setBold(true);
    m_lblName->setFont(nameFont);
    // QRect's bottom() is the last row inside the rectangle, hence the + 1: the panel covers rows
    // 13 to 252, and the label starts 10 pixels below it, at 263.
    m_lblName->setGeometry(textLeft, kAnimationRect.bottom() + 1 + 10, textWidth, m_lblName->sizeHint().height());

    m_lblCopyRIght = new QLabel(this);
    m_lblCopyRIght->setObjectName(QStringLiteral("lblCopyRIght"));
    m_lblCopyRIght->setWordWrap(true);
    m_lblCopyRIght->setTextFormat(Qt::PlainText);
    QFont noticeFont = m_lblCopyRIght->font();
    // Laid out for 15 twips per pixel; the same pixels on other screens.
    noticeFont.setPointSizeF(kNoticePointSize * 15.0 / TwipsPerPixelY());
    m_lblCopyRIght->setFont(noticeFont);
    m_lblCopyRIght->setText(LegalNotice());
    const int noticeTop = m_lblName->geometry().bottom() + 1 + 2;
    m_lblCopyRIght->setGeometry(textLeft, noticeTop, textWidth, kClientSize.height() - noticeTop - 4);
    m_lblCopyRIght->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    m_cmdOK = new QPushButton(QStringLiteral("&Ok"), this);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdOK->setDefault(true);
    const int buttonLeft = kAnimationRect.right() + 1 + 10;
    // The button fills the column right of the panel with 10 pixels on either side: it starts at
    // 377 and is 460 - 377 - 10 = 73 wide.
    const QSize button(kClientSize.width() - buttonLeft - 10, 28);
    m_cmdOK->setGeometry(QRect(QPoint(buttonLeft, kClientSize.height() - 13 - button.height()), button));
    connect(m_cmdOK, &QPushButton::clicked, this, [this] {
        RunGuarded(QStringLiteral("cmdOK_Click"), QLatin1String(kModuleName), [this] { cmdOK_Click(); });
    });

    m_timer1.setInterval(30);
    connect(&m_timer1, &QTimer::timeout, this, [this] {
        RunGuarded(QStringLiteral("Timer1_Timer"), QLatin1String(kModuleName), [this] { Timer1_Timer(); });
    });
}

frmAbout::~frmAbout() = default;

QWidget* frmAbout::picAnimate() const { return m_picAnimate; }

QString frmAbout::NameLine(int major, int minor)
{
    return QStringLiteral("%1 %2.%3,   %4")
        .arg(QLatin1String(kAppTitle))
        .arg(major)
        .arg(minor)
        .arg(QLatin1String(kMakerName));
}

QString frmAbout::LegalNotice()
{
    return QStringLiteral("Copyright \u00A9 2026 Harrowgate. All rights reserved.\n"
                          "Unpublished rights reserved under the copyright laws.\n"
                          "Restricted rights: use, duplication or disclosure by government users is subject to the "
                          "restrictions of the licence that came with this program.\n"
                          "Harrowgate, 7 Quilters' Yard, Millbrook, Northshire NS1 4QM");
}

void frmAbout::Load()
{
    const bool high = Module().HighColour;
    m_albums = { AlbumForDisplay(40, high), AlbumForDisplay(42, high) };
    // The pictures are counted for the selected album, so each album is selected in turn and the
    // earlier selection is put back afterwards.
    const int32_t album = m_super1.AlbumIndex();
    for (int i = 0; i < 2; ++i) {
        m_super1.SetAlbumIndex(m_albums[i]);
        // An empty album gives -1 here, which Timer1_Timer allows for.
        m_lastFrame[i] = m_super1.NumberOfPictures() - 1;
    }
    m_super1.SetAlbumIndex(album);

#ifdef QM_PROGRAM_VERSION
    const QVersionNumber version = QVersionNumber::fromString(QLatin1String(QM_PROGRAM_VERSION));
#else
    const QVersionNumber version = QVersionNumber::fromString(QCoreApplication::applicationVersion());
#endif
    // A version text that cannot be parsed shows as 0.0.
    m_lblName->setText(NameLine(version.majorVersion(), version.minorVersion()));

    m_animation = 0;
    m_frame = 0;
    // A machine averaging 22 ms or more in the speed test moves two frames at a time, so the
    // animation keeps its pace with fewer drawings.
    m_frameStep = MeasureSpeed() < 22 ? 1 : 2;
}

// When Load fails under the guard, the window is never shown and the caller gets Rejected.
int frmAbout::exec()
{
    if (!RunGuarded(QStringLiteral("Form_Load"), QLatin1String(kModuleName), [this] { Load(); }))
        return QDialog::Rejected;
    CenterForm(*this);
    m_timer1.start();
    const int result = QDialog::exec();
    // Closing the window by Escape or its frame does not pass through cmdOK_Click, so the timer is
    // stopped here as well.
    m_timer1.stop();
    return result;
}

void frmAbout::Timer1_Timer()
{
    // The check comes before the drawing. With a last frame of 10 and a step of 1, the ticks draw
    // 0, 2, 4, 6 and 8; the next one finds 10 and draws frame 0 of the second animation instead.
    if (m_animation == 0 && m_frame >= m_lastFrame[0]) {
        m_animation = 1;
        m_frame = 0;
        PlayWave(QStringLiteral("Stop.wav"), WaveMode::Async);
    }
    DrawCurrentFrame();
    // The first animation runs at twice the pace. The second holds its last
    // frame (the album control draws an index past the end as the last
    // picture); the count stops there so it cannot run away.
    const int32_t advance = m_animation == 0 ? 2 * m_frameStep : m_frameStep;
    // The cap lies one step past the last frame, so the first animation can still reach its
    // switch. With a last frame of 20 and a step of 2, the second counts 18, 20, 22 and stays at
    // 22. For an empty album the max puts 0 in place of -1.
    m_frame = std::min(m_frame + advance, std::max(m_lastFrame[m_animation], 0) + m_frameStep);
}

void frmAbout::DrawCurrentFrame() { m_super1.PictureToWindow(m_albums[m_animation], m_frame, m_picAnimate->Handle()); }

void frmAbout::cmdOK_Click()
{
    // Stopped first, so that no tick draws while the window closes.
    m_timer1.stop();
    accept();
}

} // namespace qm::game
