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

// The folder in $XDG_RUNTIME_DIR, else one named with the user id under /tmp.
std::string DefaultSocketFolder();

// The verdict on a folder's lstat() result for the user userId.
FolderFault CheckFolderStatus(const struct stat& status, uid_t userId);

struct FolderResult {
    FolderFault fault = FolderFault::None;
    int error = 0;  // errno, when the folder could not be created or examined
};

// Creates the folder (mode 0700) if it is missing, then checks it. Never widens or takes over a
// folder that fails the check.
FolderResult OpenSocketFolder(const std::string& path, uid_t userId);

const char* DescribeFolderFault(FolderFault fault);

}  // namespace device
