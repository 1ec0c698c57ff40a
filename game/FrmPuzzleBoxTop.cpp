// The box top: a picture of the puzzle that floats over the table, can be
// dragged, snaps back inside when pushed over an edge, shows the front or the
// back, and comes small or zoomed.
#include "game/FrmPuzzle.h"

#include "game/BoxTopPanel.h"
#include "game/ErrorGuard.h"
#include "game/session/BoxTop.h"
#include "game/session/Colours.h"

#include <QAction>
#include <QTimer>

namespace qm::game {

namespace {

// The zoomed panel when the album control cannot tell the picture's size.
constexpr QSize kZoomedFallback(414, 311);

} // namespace

PuzzleSession::BoxTopSource FrmPuzzle::BoxTopSource(int32_t bundledAlbum) const
{
    PuzzleSession::BoxTopSource source = m_session.BoxTopSourceOf(m_boxTopSide, bundledAlbum);
    if (!source.own)
        source.picture = m_boxTopPicture;
    return source;
}

QSize FrmPuzzle::BoxTopPictureSize() const
{
    // The size of the zoomed album's picture (an own puzzle's picture has
    // one size), asked of the album control without disturbing its current
    // album and picture.
    try {
        const PuzzleSession::BoxTopSource source = BoxTopSource(BoxTopAlbum(true, Module().HighColour));
        if (!source.albums || !*source.albums)
            return kZoomedFallback - QSize(2, 2);
        const SuperControl& albums = *source.albums;
        const int32_t album = albums.AlbumIndex();
        const int32_t picture = albums.PictureIndex();
        albums.SetAlbumIndex(source.album);
        albums.SetPictureIndex(source.picture);
        const QSize size(albums.PictureXsize(), albums.PictureYsize());
        albums.SetAlbumIndex(album);
        albums.SetPictureIndex(picture);
        if (size.width() > 0 && size.height() > 0)
            return size;
    } catch (const GameError&) {
    }
    return kZoomedFallback - QSize(2, 2);
}

void FrmPuzzle::BoxTopZoomIn()
{
    // The whole puzzle picture, framed, scaled down to the zoomed size.
    const QSize picture = BoxTopPictureSize();
    m_picBoxTop->SetSizes(ZoomedBoxTop(picture), picture);
    m_boxTopAlbum = BoxTopAlbum(true, Module().HighColour);
}

void FrmPuzzle::BoxTopZoomOut()
{
    // An own puzzle has no small box-top picture: its own is scaled down.
    const bool own = m_session.OwnPuzzleOnTable();
    m_picBoxTop->SetSizes(kSmallBoxTop, own ? BoxTopPictureSize() : kSmallBoxTop - QSize(2, 2));
    m_boxTopAlbum = BoxTopAlbum(false, Module().HighColour);
}

// The Show Box Top item: the session keeps the option and announces it.
void FrmPuzzle::ShowBoxTopClick() { m_session.SetBoxTopShown(!m_session.BoxTopShown()); }

void FrmPuzzle::BoxTopShownChanged(bool shown)
{
    m_mnuoptionsitem[kShowBoxTop]->setChecked(shown);
    // Before the first puzzle the panel waits for the end of its set-up.
    if (m_activated)
        ShowBoxTop(shown);
}

void FrmPuzzle::ShowBoxTop(bool shown)
{
    if (shown) {
        if (m_mnuoptionsitem[kZoomBoxTop]->isChecked())
            BoxTopZoomIn();
        else
            BoxTopZoomOut();
        m_boxTopPicture = m_boxTopSide == 0 ? m_session.FrontPicture : m_session.BackPicture;
        PaintBoxTop();
    }
    m_picBoxTop->setVisible(shown);
    if (shown)
        m_picBoxTop->raise();
    PositionBoxTop();
}

void FrmPuzzle::ShowBoxTopAnew()
{
    if (m_session.BoxTopShown())
        ShowBoxTop(true);
    else
        m_session.SetBoxTopShown(true);
}

void FrmPuzzle::HideBoxTop() { m_picBoxTop->hide(); }

void FrmPuzzle::BoxTopTurnedToFront() { m_boxTopSide = 0; }

void FrmPuzzle::ZoomBoxTopClick()
{
    QAction* zoom = m_mnuoptionsitem[kZoomBoxTop];
    zoom->setChecked(!zoom->isChecked());
    if (m_session.BoxTopShown())
        ShowBoxTopAnew();
    const QRect panel = m_picBoxTop->geometry();
    const QRect table = m_puzzleWindow->geometry();
    if (panel.left() + panel.width() > table.width() || panel.top() + panel.height() > table.height() || panel.top() < 0
        || panel.left() < 0)
        PositionBoxTop();
}

void FrmPuzzle::PaintBoxTop()
{
    const PuzzleSession::BoxTopSource source = BoxTopSource(m_boxTopAlbum);
    if (!source.albums) {
        // An own side of plain colour.
        const int32_t rgb = Five55toRGB(source.colour555);
        m_picBoxTop->ShowColour(QColor(rgb & 0xFF, rgb >> 8 & 0xFF, rgb >> 16 & 0xFF));
        return;
    }
    if (!*source.albums)
        return;
    m_picBoxTop->ShowColour(QColor());
    source.albums->PictureToWindow(source.album, source.picture, m_picBoxTop->Handle());
    m_picBoxTop->update();
}

void FrmPuzzle::FlipBoxTop()
{
    PaintBoxTop();
    if (m_boxTopSide == 0) {
        m_boxTopSide = 1;
        m_boxTopPicture = m_session.BackPicture;
    } else {
        m_boxTopSide = 0;
        m_boxTopPicture = m_session.FrontPicture;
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
    BoxTopPlacement state;
    state.panel = m_picBoxTop->geometry();
    state.position = m_boxTopPosition;
    state.moved = m_boxTopMoved;
    state = game::PositionBoxTop(state, BoxTopBounds(m_client->size()), m_picHoldPuzzle->y());
    m_boxTopPosition = state.position;
    m_boxTopMoved = state.moved;
    m_picBoxTop->move(state.panel.topLeft());
}

} // namespace qm::game
