// Writing a whole file so that it is either all there or not changed at
// all, and telling a plain file from a special one before anything opens it.
// Plain C++ over POSIX calls: the puzzle control, the picture library and the
// game all write their files through here.
#pragma once
#include "platform/Export.h"

#include <string>
#include <string_view>

namespace qm::files {

// Where a whole-file write stopped.
enum class WriteStage {
    Done,   // the file holds the bytes, on the disk
    Create, // no file could be made beside the target (folder missing or not writable, target not a file)
    Write,  // the new file could not be written, checked or put in place
};

struct WriteResult {
    WriteStage stage = WriteStage::Done;
    std::string error; // why, for a message; empty when written
    bool Written() const { return stage == WriteStage::Done; }
};

// Writes bytes to a fresh file of an unpredictable name in the target's
// folder (never opening anything that was there), keeps the old file's
// permissions (0600 for a new one), syncs it, reads it back and only then
// renames it over the target and syncs the folder. A link at the target's
// name is replaced, never followed; a folder there fails the write at
// Create, a device, FIFO or socket at Write, and neither is touched. On any
// failure the fresh file is removed and the old one is as it was.
QM_EXPORT WriteResult WriteWholeFile(const std::string& path, std::string_view bytes);

// Empty when path names a plain file (through links) or nothing at all;
// otherwise the player's message "\"<name>\" is not a file." for a folder,
// FIFO, device or socket. Looks with stat only: nothing is opened, so a FIFO
// without a writer cannot block the caller.
QM_EXPORT std::string SpecialFileRefusal(const std::string& path);

} // namespace qm::files
