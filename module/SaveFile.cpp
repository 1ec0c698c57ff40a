/*
 * Passes the request straight to the puzzle control's own header reader.
 */
#include "module/SaveFile.h"

#include "puzzle/SaveFileHeader.h"

namespace qm::savefile {

QString SavedLibraryName(const QString& saveFile) { return puzzle::SavedLibraryName(saveFile); }

} // namespace qm::savefile
