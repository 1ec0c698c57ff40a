// The box top's rules, apart from its window: which album its picture comes
// from, how big its panel is, and where it goes when it has been pushed over
// an edge of the table (PositionBoxTop).
//
// The panel snaps back inside the table's bounds: W is the main window's
// inner width less 50 twips, H its inner height less 325 twips (the status
// bar). The edge it crossed is kept as a code from 1 to 8; a panel that the
// player dropped fully inside stays where it was dropped.
#pragma once
#include <QPoint>
#include <QRect>
#include <QSize>

#include <cstdint>

namespace qm::game {

// BoxTopPosition: the table edge the panel crossed at the last check.
enum BoxTopEdge : int16_t {
    kBoxTopLeft = 1,
    kBoxTopRight = 2,
    kBoxTopTop = 3,
    kBoxTopBottom = 4,
    kBoxTopTopRight = 5,
    kBoxTopTopLeft = 6,
    kBoxTopBottomRight = 7,
    kBoxTopBottomLeft = 8,
};

// The state PositionBoxTop works on and updates.
struct BoxTopPlacement {
    QRect panel;          // the panel's geometry on the main window
    int16_t position = 0; // BoxTopPosition, kept from the last check
    bool moved = false;   // BoxTopMoved: the player placed it since the last snap
};

// The table's bounds W x H for a main window whose client area is inner, on
// a screen of the given twips per pixel.
QSize BoxTopBounds(QSize inner, double twipsPerPixelX, double twipsPerPixelY);

// Works out the edge code for the panel against bounds (clearing moved when
// any edge is crossed) and, unless the player placed it inside, snaps the
// panel: to holderTop + 1 at the top, 4 pixels from the left, or against the
// right or bottom bound. Answers the new state.
BoxTopPlacement PositionBoxTop(BoxTopPlacement state, QSize bounds, int holderTop);

// The album of the box-top picture: 4 or 5 small, 6 or 7 zoomed, the even
// one on a high-colour display.
int32_t BoxTopAlbum(bool zoomed, bool highColour);
// An album moved to the display's colour class: even for high colour.
int32_t AlbumForDisplay(int32_t album, bool highColour);

// The panel's size: the small box-top picture with a one-pixel frame, and
// zoomed at most 414 x 311 pixels. A zoomed puzzle picture larger than that
// is shown whole, scaled down with its proportions kept; a smaller one at its
// own size. Both sizes include the frame.
inline constexpr QSize kSmallBoxTop(162, 122);
inline constexpr QSize kZoomedBoxTop(414, 311);
QSize ZoomedBoxTop(QSize puzzlePicture);

} // namespace qm::game
