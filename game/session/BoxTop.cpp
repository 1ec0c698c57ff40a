/*
 * Works out the box top's geometry and album numbers from the arguments alone. The placement state
 * comes in and goes back by value, so the caller has to keep the answer for the next check, which
 * may reuse the edge code in it. PositionBoxTop compares the panel with bounds already reduced by
 * BoxTopBounds.
 */
#include "game/session/BoxTop.h"

#include "game/session/Albums.h"

#include <algorithm>
#include <cmath>

namespace qm::game {

QSize BoxTopBounds(QSize inner, double twipsPerPixelX, double twipsPerPixelY)
{
    // At 15 twips per pixel the margins round to 3 and 22 pixels, so 800 x 600 gives 797 x 578.
    return QSize(inner.width() - static_cast<int>(std::lround(50 / twipsPerPixelX)),
                 inner.height() - static_cast<int>(std::lround(325 / twipsPerPixelY)));
}

BoxTopPlacement PositionBoxTop(BoxTopPlacement state, QSize bounds, int holderTop)
{
    const QRect& p = state.panel;
    const int w = bounds.width();
    const int h = bounds.height();
    const bool aboveTop = p.top() < 0;
    const bool belowBottom = p.top() + p.height() > h;
    // A later test overwrites the code of an earlier one.
    const auto crossed = [&state](BoxTopEdge edge) {
        state.position = edge;
        state.moved = false;
    };
    if (aboveTop)
        crossed(kBoxTopTop);
    if (belowBottom)
        crossed(kBoxTopBottom);
    if (p.left() < 0)
        crossed(kBoxTopLeft);
    if (p.left() + p.width() > w)
        crossed(kBoxTopRight);
    // The side code tested here is never a stale one: a panel over the top or bottom has just had
    // its old code overwritten above.
    if (state.position == kBoxTopRight && aboveTop)
        crossed(kBoxTopTopRight);
    if (state.position == kBoxTopRight && belowBottom)
        crossed(kBoxTopBottomRight);
    if (state.position == kBoxTopLeft && aboveTop)
        crossed(kBoxTopTopLeft);
    if (state.position == kBoxTopLeft && belowBottom)
        crossed(kBoxTopBottomLeft);
    // Still set only if no edge was crossed. With moved clear, the code kept from the last check
    // snaps the panel again, and code 0 leaves it in place.
    if (state.moved)
        return state;

    QPoint to = p.topLeft();
    switch (state.position) {
    case kBoxTopTop:
    case kBoxTopTopRight:
    case kBoxTopTopLeft:
        to.setY(holderTop + 1);
        break;
    case kBoxTopBottom:
    case kBoxTopBottomRight:
    case kBoxTopBottomLeft:
        to.setY(std::max(0, h - p.height()));
        break;
    default:
        break;
    }
    switch (state.position) {
    case kBoxTopLeft:
    case kBoxTopTopLeft:
    case kBoxTopBottomLeft:
        to.setX(4);
        break;
    case kBoxTopRight:
    case kBoxTopTopRight:
    case kBoxTopBottomRight:
        to.setX(std::max(0, w - p.width()));
        break;
    default:
        break;
    }
    state.panel.moveTopLeft(to);
    return state;
}

int32_t BoxTopAlbum(bool zoomed, bool highColour)
{
    return AlbumForDisplay(zoomed ? kPuzzleAlbumHigh : kBoxTopAlbum, highColour);
}

int32_t AlbumForDisplay(int32_t album, bool highColour)
{
    if (highColour && album % 2 != 0)
        return album - 1;
    if (!highColour && album % 2 == 0)
        return album + 1;
    return album;
}

QSize ZoomedBoxTop(QSize puzzlePicture)
{
    const QSize frame(2, 2);
    const QSize room = kZoomedBoxTop - frame;
    // Without this test an empty size would pass as fitting and give a panel of little more than
    // the frame.
    if (puzzlePicture.isEmpty())
        return kZoomedBoxTop;
    if (puzzlePicture.width() <= room.width() && puzzlePicture.height() <= room.height())
        return puzzlePicture + frame;
    // For example, 800 x 400 scales to 412 x 206 and gives a panel of 414 x 208.
    return puzzlePicture.scaled(room, Qt::KeepAspectRatio) + frame;
}

} // namespace qm::game
