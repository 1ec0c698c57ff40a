#pragma once
// The outline of a classic jigsaw piece, shared by every picture that shows
// pieces (title, icon, busy window, about animations).

#include <QPainterPath>
#include <QRectF>
#include <array>

namespace texgen {

// Edges in the order top, right, bottom, left: +1 a tab sticking out, -1 a
// blank cut in, 0 a straight edge. The tabs reach a quarter of the cell's
// size beyond it, so leave that much room around the cell.
using PieceEdges = std::array<int, 4>;

QPainterPath PieceOutline(const QRectF& cell, const PieceEdges& edges);

} // namespace texgen
