// The per-user folder where the programs of one user meet: the window port's
// sockets, the single-instance lock and the value shared between launchers.
// Nothing in it may be reachable by another user, so the folder is made
// private (mode 0700, owned by the user) before anything is put into it.
#pragma once
#include <QString>

namespace qm {

// "$XDG_RUNTIME_DIR/quiltmark" when that runtime folder is the user's own,
// otherwise "<temp>/quiltmark-<uid>". Created on first use. Empty when no
// private folder can be had (owned by someone else, not a folder, a link):
// the programs then do without the window port rather than trust it.
QString PrivateRuntimeFolder();

// True when path is a real folder (not a link) owned by this user with no
// access for group or others. A folder of ours that is too open is closed
// (chmod 0700) first: something we own but left open is still ours to fix.
bool MakeFolderPrivate(const QString& path);

// A folder of ours in a place all users share (the temporary folder): made
// with mode 0700, and refused, never repaired, when it is already there but
// is a link, not a folder, someone else's, or open to group or others.
bool MakeSharedPlaceFolder(const QString& path);

} // namespace qm
