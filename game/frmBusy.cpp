/*
 * Drives a small picture animation by hand: StartAnimation places and shows the window, showEvent
 * puts up the first frame, and Step then moves on one frame at a time. Step and the timer share
 * m_frame and the timer's running state, which stands for a step asked for but not yet drawn.
 * StopAnimation clears m_activated, so that the next StartAnimation begins at frame 1 again.
 */
#include "game/frmBusy.h"

#include "game/QmUtilities.h"

#include <QLabel>

#include <algorithm>

namespace qm::game {

namespace {

constexpr std::array<QPoint, frmBusy::kFrames> kFramePositions = {
    QPoint(0, 56),   QPoint(0, 56),   QPoint(0, 68),    QPoint(0, 86),   QPoint(24, 92),
    QPoint(64, 104), QPoint(96, 104), QPoint(132, 100), QPoint(166, 88), QPoint(188, 68),
    QPoint(220, 52), QPoint(252, 40), QPoint(284, 20),  QPoint(320, 20),
};

constexpr int kMargin = 5;

} // namespace

frmBusy::frmBusy(QWidget* parent) : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmBusy"));
    setWindowTitle(QStringLiteral("Emptying Puzzle Pieces"));
    if (parent)
        setWindowIcon(parent->windowIcon());
    // Never takes the keyboard from the main window.
    setAttribute(Qt::WA_ShowWithoutActivating);

    m_picBusy = new QLabel(this);
    m_picBusy->setObjectName(QStringLiteral("picBusy"));
    m_picBusy->setPixmap(QPixmap(QStringLiteral(":/qmphoto/busy-background.png")));
    m_picBusy->move(kMargin, kMargin);
    m_picBusy->adjustSize();
    setFixedSize(m_picBusy->width() + 2 * kMargin, m_picBusy->height() + 2 * kMargin);

    for (int frame = 1; frame <= kFrames; ++frame) {
        auto* image = new QLabel(m_picBusy);
        image->setObjectName(QStringLiteral("imgBusy%1").arg(frame));
        image->setPixmap(QPixmap(QStringLiteral(":/qmphoto/busy%1.png").arg(frame, 2, 10, QLatin1Char('0'))));
        image->move(FramePosition(frame));
        image->adjustSize();
        image->hide();
        m_imgBusy[frame - 1] = image;
    }

    m_tmrAnimation.setInterval(10);
    connect(&m_tmrAnimation, &QTimer::timeout, this, [this] { tmrAnimation_Timer(); });
}

// Frames count from 1 and the table from 0; frame 0 or 15 makes at() throw std::out_of_range.
QPoint frmBusy::FramePosition(int frame) { return kFramePositions.at(static_cast<size_t>(frame - 1)); }

void frmBusy::PlaceOver(const QWidget& main)
{
    // Centred over the main window, never left of or above its corner.
    const QRect over = main.frameGeometry();
    move(std::max(over.left(), over.left() + (over.width() - width()) / 2),
         std::max(over.top(), over.top() + (over.height() - height()) / 2));
}

void frmBusy::StartAnimation(QWidget& main)
{
    m_frame = 1;
    PlaceOver(main);
    show();
    m_picBusy->repaint();
    SetTopMost(*this);
}

void frmBusy::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Qt also sends show events when a minimised window comes back; m_activated keeps those from
    // throwing the animation back to frame 1.
    if (m_activated)
        return;
    m_activated = true;
    ShowFrame(1);
    m_tmrAnimation.start();
}

void frmBusy::ShowFrame(int frame)
{
    for (int i = 1; i <= kFrames; ++i)
        if (i != frame)
            imgBusy(i)->hide();
    m_frame = frame;
    imgBusy(frame)->show();
}

void frmBusy::tmrAnimation_Timer()
{
    // After frame 14 the piece goes back to 1. Stopping the repeating timer makes each start worth
    // one frame.
    ShowFrame(m_frame == kFrames ? 1 : m_frame + 1);
    m_tmrAnimation.stop();
}

void frmBusy::Step()
{
    // With frame 3 shown and a step pending, this draws frame 4 now and leaves frame 5 to the
    // timer.
    if (m_tmrAnimation.isActive())
        tmrAnimation_Timer();
    m_tmrAnimation.start();
}

void frmBusy::StopAnimation()
{
    if (!isVisible())
        return;
    m_tmrAnimation.stop();
    for (QLabel* image : m_imgBusy)
        image->hide();
    m_activated = false;
    hide();
}

} // namespace qm::game
