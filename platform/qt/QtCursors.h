// The mouse cursors of the controls by role. The system's own cursors (the
// arrow, the four-way arrow, the arrow with hourglass) are Qt's standard
// shapes; the control module's cursors 253 (open hand), 256 (pointing hand),
// 257 (pinching hand), 261 (closed fist) and 265 (hourglass) are drawn here
// at 32 x 32 pixels, black outlines on white with a transparent surround.
#pragma once
#include "platform/ControlSite.h"

#include <QCursor>
#include <QPixmap>

namespace qm {

QCursor CursorForRole(CursorRole role);

// The image of one of the module's cursor resources (253, 256, 257, 261,
// 265); a null pixmap for any other number.
QPixmap CursorImage(int resource);

} // namespace qm
