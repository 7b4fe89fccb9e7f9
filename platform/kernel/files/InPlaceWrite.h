// Writing a file in place, for a target that cannot be replaced by a rename (no file can be made
// beside it, or it has other hard links that must see the new text).
#pragma once

#include <string>

#include "platform/api/types.h"

namespace device {

// Writes the whole of `staging` (an open file holding the new text) over the regular file `target`.
// A flushed private copy of the old bytes is made in the state folder first and put back when the
// writing fails; it is removed once it is no longer needed, and kept only when even that failed.
// `keepBackup`: the old bytes are also kept as a backup (FileBackups.h). A platform error code.
DWORD WriteInPlace(const std::string& target, int staging, bool keepBackup);

}  // namespace device
