/*
 * Picks the folder for the instance sockets, creates it when missing and judges its owner and
 * mode. DefaultSocketFolder yields a path, from the runtime folder or the fallback;
 * OpenSocketFolder then creates and checks whatever path it is given. Failures travel as
 * FolderFault values, which DescribeFolderFault turns into text for messages.
 */
#include "platform/shell/instance/SocketFolder.h"

#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/shell/instance/FallbackSocketFolder.h"

namespace device {

namespace {

// The longest socket name the channel makes: "<pid>-<counter>.sock" and its temporary twin.
constexpr std::size_t LongestSocketName = 48;

}  // namespace

std::string DefaultSocketFolder() {
    const uid_t userId = ::geteuid();
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') {
        struct stat status {};
        // stat() follows a link, so the runtime folder may itself be reached through one.
        const FolderFault fault =
            ::stat(runtime, &status) == 0 ? CheckRuntimeFolderStatus(status, userId) : FolderFault::CannotCreate;
        if (fault == FolderFault::None) return std::string(runtime) + "/quiltpage";
        std::fprintf(stderr, "quiltpage: runtime folder %s: %s; using a private folder instead\n", runtime,
                     fault == FolderFault::CannotCreate ? "missing" : DescribeFolderFault(fault));
    }
    std::string why;
    std::string folder = FallbackSocketFolder(userId, why);
    if (folder.empty()) std::fprintf(stderr, "quiltpage: %s\n", why.c_str());
    return folder;
}

FolderFault CheckFolderStatus(const struct stat& status, uid_t userId) {
    if (!S_ISDIR(status.st_mode)) return FolderFault::NotDirectory;
    if (status.st_uid != userId) return FolderFault::WrongOwner;
    if ((status.st_mode & 077) != 0) return FolderFault::ModeTooWide;
    return FolderFault::None;
}

FolderFault CheckRuntimeFolderStatus(const struct stat& status, uid_t userId) {
    if (!S_ISDIR(status.st_mode)) return FolderFault::NotDirectory;
    if (status.st_uid != userId) return FolderFault::WrongOwner;
    // Others may read or enter here but not write: mode 0755 passes this mask (0755 & 022 is 0),
    // while CheckFolderStatus refuses it (0755 & 077 is 055).
    if ((status.st_mode & 022) != 0) return FolderFault::ModeTooWide;
    return FolderFault::None;
}

FolderResult OpenSocketFolder(const std::string& path, uid_t userId) {
    if (path.empty() || path[0] != '/') return {FolderFault::NotAbsolute, 0};
    // Leaves room for the slash, the longest name and a terminating NUL. With a 108-byte sun_path,
    // a 58-character path fits (58 + 1 + 48 = 107) and one of 59 is refused.
    if (path.size() + 1 + LongestSocketName >= sizeof(sockaddr_un::sun_path)) return {FolderFault::PathTooLong, 0};
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return {FolderFault::CannotCreate, errno};
    struct stat status {};
    // An entry that was already there gets the same check as a new folder. lstat() reports a link
    // as a link, which then fails as NotDirectory.
    if (::lstat(path.c_str(), &status) != 0) return {FolderFault::CannotCreate, errno};
    return {CheckFolderStatus(status, userId), 0};
}

const char* DescribeFolderFault(FolderFault fault) {
    switch (fault) {
    case FolderFault::None: return "usable";
    case FolderFault::NotAbsolute: return "not an absolute path";
    case FolderFault::CannotCreate: return "cannot be created";
    case FolderFault::NotDirectory: return "not a directory";
    case FolderFault::WrongOwner: return "owned by another user";
    case FolderFault::ModeTooWide: return "open to other users";
    case FolderFault::PathTooLong: return "path too long for a socket";
    }
    return "unknown";
}

}  // namespace device
