// What the game reads of a puzzle save file before it hands the file to the
// puzzle control: the control's own reader of the header, so the two never
// disagree about what a save names.
#pragma once
#include "platform/Export.h"

#include <QString>

namespace qm::savefile {

// The picture library a save file names, a name relative to the save file's
// folder resolved against it; empty when the file cannot be read, its header
// is damaged or it names no library.
QM_EXPORT QString SavedLibraryName(const QString& saveFile);

} // namespace qm::savefile
