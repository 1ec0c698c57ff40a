/*
 * Turns a cursor role into a Qt cursor, either a standard shape or a picture looked up by resource
 * number, loaded from the built-in resources and paired with the hot spot in its PNG text.
 * Pictures are loaded anew on each call.
 */
#include "platform/qt/QtCursors.h"

#include <QPixmap>
#include <QString>

#include <array>
#include <utility>

namespace qm {

namespace {

constexpr std::array<std::pair<int, const char*>, 8> kCursorFiles { {
    { 253, "cursor253-open-hand.png" },
    { 256, "cursor256-pointing-hand.png" },
    { 257, "cursor257-pinching-hand.png" },
    { 258, "cursor258-turning-hand.png" },
    { 261, "cursor261-closed-fist.png" },
    { 264, "cursor264-move-piece.png" },
    { 265, "cursor265-hourglass.png" },
    { 266, "cursor266-arrow-piece.png" },
} };

// Accepts two whole numbers inside the picture, so "5, 7" gives (5, 7). Missing or malformed text,
// or a point outside such as "40,7" in a 32 x 32 picture, falls back to the centre, (15, 15) at
// that size.
QPoint HotSpotOf(const QImage& image)
{
    const QStringList parts = image.text(QStringLiteral("HotSpot")).split(QLatin1Char(','));
    bool okX = false, okY = false;
    const int x = parts.size() == 2 ? parts[0].trimmed().toInt(&okX) : 0;
    const int y = parts.size() == 2 ? parts[1].trimmed().toInt(&okY) : 0;
    if (okX && okY && image.rect().contains(x, y))
        return { x, y };
    return image.rect().center();
}

} // namespace

QImage CursorImage(int resource)
{
    for (const auto& [number, file] : kCursorFiles)
        if (number == resource)
            return QImage(QStringLiteral(":/hgpuzzl/cursors/") + QLatin1String(file));
    return {};
}

QCursor ResourceCursor(int resource)
{
    const QImage image = CursorImage(resource);
    // Covers both an unknown number and a picture that failed to load, so callers get a usable
    // cursor either way.
    if (image.isNull())
        return Qt::ArrowCursor;
    const QPoint hot = HotSpotOf(image);
    return QCursor(QPixmap::fromImage(image), hot.x(), hot.y());
}

QCursor CursorForRole(CursorRole role)
{
    switch (role) {
    case CursorRole::Idle:
        return Qt::ArrowCursor;
    case CursorRole::CanScroll:
    case CursorRole::Scrolling:
        return Qt::SizeAllCursor;
    case CursorRole::WillMove:
        return ResourceCursor(253);
    case CursorRole::WillTurn:
        return ResourceCursor(256);
    case CursorRole::Moving:
        return ResourceCursor(261);
    case CursorRole::Turning:
        return ResourceCursor(257);
    case CursorRole::PuttingDown:
        return ResourceCursor(265);
    case CursorRole::Working:
        return Qt::BusyCursor;
    }
    return Qt::ArrowCursor;
}

} // namespace qm
