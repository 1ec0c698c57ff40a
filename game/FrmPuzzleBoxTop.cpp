// The box top: a picture of the puzzle that floats over the table, can be
// dragged, snaps back inside when pushed over an edge, shows the front or the
// back, and comes small or zoomed.
#include "game/FrmPuzzle.h"

#include "game/BoxTopPanel.h"

#include <QAction>
#include <QTimer>

namespace qm::game {

namespace {

constexpr QSize kSmallBoxTop(162, 122);
constexpr QSize kZoomedBoxTop(414, 311);

// Where the panel crossed the table's edge.
enum BoxTopEdge : int16_t {
    kLeftEdge = 1,
    kRightEdge = 2,
    kTopEdge = 3,
    kBottomEdge = 4,
    kTopRight = 5,
    kTopLeft = 6,
    kBottomRight = 7,
    kBottomLeft = 8,
};

} // namespace

void FrmPuzzle::BoxTopZoomIn()
{
    m_picBoxTop->resize(kZoomedBoxTop);
    m_boxTopAlbum = Module().HighColour ? 6 : 7;
}

void FrmPuzzle::BoxTopZoomOut()
{
    m_picBoxTop->resize(kSmallBoxTop);
    m_boxTopAlbum = Module().HighColour ? 4 : 5;
}

void FrmPuzzle::ShowBoxTopClick()
{
    QAction* show = m_mnuoptionsitem[3];
    show->setChecked(!show->isChecked());
    if (show->isChecked()) {
        if (m_mnuoptionsitem[8]->isChecked())
            BoxTopZoomIn();
        else
            BoxTopZoomOut();
        m_boxTopPicture = m_boxTopSide == 0 ? FrontPicture : BackPicture;
        PaintBoxTop();
    }
    m_picBoxTop->setVisible(show->isChecked());
    if (show->isChecked())
        m_picBoxTop->raise();
    PositionBoxTop();
}

void FrmPuzzle::ShowBoxTopAnew()
{
    m_mnuoptionsitem[3]->setChecked(false);
    ShowBoxTopClick();
}

void FrmPuzzle::HideBoxTop()
{
    m_picBoxTop->hide();
}

void FrmPuzzle::ZoomBoxTopClick()
{
    QAction* zoom = m_mnuoptionsitem[8];
    zoom->setChecked(!zoom->isChecked());
    if (m_mnuoptionsitem[3]->isChecked())
        ShowBoxTopAnew();
    const QRect panel = m_picBoxTop->geometry();
    const QRect table = m_puzzleWindow->geometry();
    if (panel.left() + panel.width() > table.width() || panel.top() + panel.height() > table.height() || panel.top() < 0
        || panel.left() < 0)
        PositionBoxTop();
}

void FrmPuzzle::PaintBoxTop()
{
    if (!m_album)
        return;
    // The album of the display's colour class: even for high colour.
    int32_t album = m_boxTopAlbum;
    if (Module().HighColour && album % 2 != 0)
        --album;
    else if (!Module().HighColour && album % 2 == 0)
        ++album;
    m_album.Call("AlbumPictureToHwnd", { album, m_boxTopPicture, m_picBoxTop->Handle() });
    m_picBoxTop->update();
}

void FrmPuzzle::FlipBoxTop()
{
    PaintBoxTop();
    if (m_boxTopSide == 0) {
        m_boxTopSide = 1;
        m_boxTopPicture = BackPicture;
    } else {
        m_boxTopSide = 0;
        m_boxTopPicture = FrontPicture;
    }
    ShowBoxTopAnew();
}

void FrmPuzzle::BoxTopDragged(QPoint moveBy)
{
    m_picBoxTop->move(m_picBoxTop->pos() + moveBy);
    m_boxTopMoved = true;
}

void FrmPuzzle::BoxTopReleased(bool rightButton)
{
    if (rightButton)
        FlipBoxTop();
    m_timer1->start();
    PositionBoxTop();
}

void FrmPuzzle::PositionBoxTop()
{
    // The table's bounds, less the margins the window keeps for its frame and
    // the status bar.
    const int w = m_client->width() - static_cast<int>(50 / TwipsPerPixelX());
    const int h = m_client->height() - static_cast<int>(325 / TwipsPerPixelY());
    const QRect panel = m_picBoxTop->geometry();
    const auto crossed = [this](BoxTopEdge edge) {
        m_boxTopMoved = false;
        m_boxTopPosition = edge;
    };
    if (panel.top() < 0)
        crossed(kTopEdge);
    if (panel.top() + panel.height() > h)
        crossed(kBottomEdge);
    if (panel.left() < 0)
        crossed(kLeftEdge);
    if (panel.left() + panel.width() > w)
        crossed(kRightEdge);
    if (m_boxTopPosition == kRightEdge && panel.top() < 0)
        crossed(kTopRight);
    if (m_boxTopPosition == kRightEdge && panel.top() + panel.height() > h)
        crossed(kBottomRight);
    if (m_boxTopPosition == kLeftEdge && panel.top() < 0)
        crossed(kTopLeft);
    if (m_boxTopPosition == kLeftEdge && panel.top() + panel.height() > h)
        crossed(kBottomLeft);
    if (m_boxTopMoved)
        return;

    QPoint to = panel.topLeft();
    switch (m_boxTopPosition) {
    case kTopEdge:
    case kTopRight:
    case kTopLeft:
        to.setY(m_picHoldPuzzle->y() + 1);
        break;
    default:
        break;
    }
    switch (m_boxTopPosition) {
    case kLeftEdge:
    case kTopLeft:
    case kBottomLeft:
        to.setX(4);
        break;
    case kRightEdge:
    case kTopRight:
    case kBottomRight:
        to.setX(std::max(0, w - panel.width()));
        break;
    default:
        break;
    }
    switch (m_boxTopPosition) {
    case kBottomEdge:
    case kBottomRight:
    case kBottomLeft:
        to.setY(std::max(0, h - panel.height()));
        break;
    default:
        break;
    }
    m_picBoxTop->move(to);
}

} // namespace qm::game
