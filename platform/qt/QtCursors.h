// The mouse cursors of the controls by role. The system's own cursors (the
// arrow, the four-way arrow, the arrow with hourglass) are Qt's standard
// shapes; the control module's cursor resources 253 to 266 are the pictures
// of data/ui (32 x 32 with transparency, each carrying its hot spot as the
// PNG text "HotSpot"), built into the library as Qt resources.
#pragma once
#include "platform/ControlSite.h"

#include <QCursor>
#include <QImage>

namespace qm {

QCursor CursorForRole(CursorRole role);

// The picture of one of the module's cursor resources (253, 256, 257, 258,
// 261, 264, 265, 266); a null image for any other number.
QImage CursorImage(int resource);

// The cursor made from a cursor resource, with its hot spot.
QCursor ResourceCursor(int resource);

} // namespace qm
