// The per-user folder that holds the instance sockets and the start-up lock.
//
// Whoever can write into the folder can impersonate a running instance, so it is used only when
// it is a real directory (not a link) of this user that no one else may enter.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace device {

enum class FolderFault {
    None,
    NotAbsolute,
    CannotCreate,
    NotDirectory,
    WrongOwner,
    ModeTooWide,
    PathTooLong,  // a socket in it would not fit a socket address
};

// The folder in $XDG_RUNTIME_DIR when that is trusted, else the fallback folder (FallbackSocketFolder.h).
// A runtime folder that is refused is named on standard error.
std::string DefaultSocketFolder();

// The verdict on a folder's lstat() result for the user userId.
FolderFault CheckFolderStatus(const struct stat& status, uid_t userId);

// The verdict on $XDG_RUNTIME_DIR's stat() result: whoever else may write in it could rename our folder
// away and plant their own, so it must be the user's and writable by no one else.
FolderFault CheckRuntimeFolderStatus(const struct stat& status, uid_t userId);

struct FolderResult {
    FolderFault fault = FolderFault::None;
    int error = 0;  // errno, when the folder could not be created or examined
};

// Creates the folder (mode 0700) if it is missing, then checks it. Never widens or takes over a
// folder that fails the check.
FolderResult OpenSocketFolder(const std::string& path, uid_t userId);

const char* DescribeFolderFault(FolderFault fault);

}  // namespace device
