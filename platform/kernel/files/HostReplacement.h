// Atomic replacement of a host file: write a temporary file in the target's folder, then flush it
// and rename it over the target. Until Commit succeeds, the target is untouched.
#pragma once

#include <string>

#include "platform/api/types.h"

namespace device {

class HostReplacement {
public:
    HostReplacement() = default;
    HostReplacement(const HostReplacement&) = delete;
    HostReplacement& operator=(const HostReplacement&) = delete;
    // Abandons a replacement that was neither committed nor abandoned.
    ~HostReplacement();

    // Resolves symbolic links in the target's last component and creates the temporary file.
    // Returns a platform error code (ERROR_SUCCESS when the file is open).
    DWORD Open(const std::string& target);
    int Descriptor() const { return descriptor; }
    const std::string& TargetPath() const { return targetPath; }
    const std::string& TemporaryPath() const { return temporaryPath; }

    // Flushes, copies the target's permission bits (a new file keeps the umask default), closes and
    // renames. On failure the temporary file is removed. Either way the replacement is finished.
    DWORD Commit();
    void Abandon();

private:
    int descriptor = -1;
    std::string targetPath;
    std::string temporaryPath;
};

// Writes all of data to a host file through a HostReplacement; a platform error code.
DWORD ReplaceHostFile(const std::string& target, const std::string& data);

}  // namespace device
