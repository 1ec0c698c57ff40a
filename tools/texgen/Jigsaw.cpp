#include "Jigsaw.h"

#include <QPointF>
#include <QTransform>

namespace texgen {
namespace {

// Draws one edge from `from` to `to` (the piece interior on the right-hand
// side when walking clockwise on screen), with a tab `dir` (+1 out, -1 in).
void AddEdge(QPainterPath& path, QPointF from, QPointF to, int dir)
{
    if (dir == 0) {
        path.lineTo(to);
        return;
    }
    const QPointF along = to - from;
    const QPointF out(along.y(), -along.x()); // outward normal, as long as the edge
    auto at = [&](double t, double n) { return from + along * t + out * (n * dir); };
    path.lineTo(at(0.36, 0.0));
    path.cubicTo(at(0.40, 0.0), at(0.43, 0.06), at(0.40, 0.12));
    path.cubicTo(at(0.34, 0.22), at(0.40, 0.27), at(0.50, 0.27));
    path.cubicTo(at(0.60, 0.27), at(0.66, 0.22), at(0.60, 0.12));
    path.cubicTo(at(0.57, 0.06), at(0.60, 0.0), at(0.64, 0.0));
    path.lineTo(to);
}

} // namespace

QPainterPath PieceOutline(const QRectF& cell, const PieceEdges& edges)
{
    QPainterPath path(cell.topLeft());
    AddEdge(path, cell.topLeft(), cell.topRight(), edges[0]);
    AddEdge(path, cell.topRight(), cell.bottomRight(), edges[1]);
    AddEdge(path, cell.bottomRight(), cell.bottomLeft(), edges[2]);
    AddEdge(path, cell.bottomLeft(), cell.topLeft(), edges[3]);
    path.closeSubpath();
    return path;
}

} // namespace texgen
