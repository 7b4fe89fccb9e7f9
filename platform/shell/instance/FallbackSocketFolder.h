// Where the sockets live when $XDG_RUNTIME_DIR is missing or cannot be trusted: a folder of a unique,
// unguessable name made 0700 in the temporary folder ($TMPDIR, else /tmp), so no one can plant it
// first. Its name is recorded in the user's state folder ($XDG_STATE_HOME/quiltpage/socket-folder,
// else under ~/.local/state), so every process of the user meets in the same one.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace device {

// A temporary folder is safe to make our folder in when others cannot rename entries in it: owned by
// root or the user, and sticky if anyone else may write there.
bool IsSafeParentFolder(const struct stat& status, uid_t userId);

// The recorded folder when it is still a private folder of the user, else a new one (recorded in its
// place). Without a state folder to record it in, the fixed per-user name (checked when opened).
// Empty, with why, when the temporary folder itself is unsafe.
std::string FallbackSocketFolder(uid_t userId, std::string& why);

}  // namespace device
