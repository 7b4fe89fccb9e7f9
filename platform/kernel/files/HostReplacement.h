// Safe replacement of a host file. Until Commit succeeds, the target is untouched.
//
// Normally the new text goes to an unnamed file in the target's folder, which is given a name only
// at the commit, for the moment of the rename over the target: a crash leaves no half-written file
// behind (a named temporary stands in where the file system cannot make unnamed files). Where no
// file can be made beside the target, or the target has other hard links that a rename would leave
// on the old text, the text is written in place at the commit instead: a flushed private copy of the
// old bytes is made first and put back if the writing fails.
#pragma once

#include <string>

#include "platform/api/types.h"

namespace device {

enum class ReplaceFlags : unsigned {
    None = 0,
    NewOnly = 1,     // the commit fails with ERROR_FILE_EXISTS when a file has taken the name meanwhile
    KeepBackup = 2,  // the replaced bytes are kept as a backup (FileBackups.h)
};
constexpr ReplaceFlags operator|(ReplaceFlags a, ReplaceFlags b) {
    return static_cast<ReplaceFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool Has(ReplaceFlags flags, ReplaceFlags flag) {
    return (static_cast<unsigned>(flags) & static_cast<unsigned>(flag)) != 0;
}

class HostReplacement {
public:
    HostReplacement() = default;
    HostReplacement(const HostReplacement&) = delete;
    HostReplacement& operator=(const HostReplacement&) = delete;
    // Abandons a replacement that was neither committed nor abandoned.
    ~HostReplacement();

    // Resolves symbolic links in the target's last component and creates the file the text goes
    // to. Returns a platform error code (ERROR_SUCCESS when the file is open).
    DWORD Open(const std::string& target, ReplaceFlags flags = ReplaceFlags::None);
    int Descriptor() const { return descriptor; }
    const std::string& TargetPath() const { return targetPath; }
    // The path named in errors about the writes.
    const std::string& WritePath() const { return temporaryPath.empty() ? targetPath : temporaryPath; }
    bool InPlace() const { return mode == Mode::InPlace; }

    // Flushes, gives the new file the target's owner and permission bits (a new file keeps the
    // umask default) and puts it in the target's place. On failure nothing of it is left and the
    // target holds its old bytes. Either way the replacement is finished.
    DWORD Commit();
    void Abandon();

private:
    enum class Mode { Unnamed, Named, InPlace };
    DWORD OpenBeside(const std::string& folder);
    DWORD OpenStaging();
    DWORD CommitByRename();
    DWORD CloseDescriptor(DWORD error);

    Mode mode = Mode::Named;
    ReplaceFlags flags = ReplaceFlags::None;
    int descriptor = -1;
    std::string targetPath;
    std::string temporaryPath;  // empty while the new file has no name
};

// Writes all of data to a host file through a HostReplacement; a platform error code.
DWORD ReplaceHostFile(const std::string& target, const std::string& data);

}  // namespace device
