#include "platform/kernel/files/SymbolicLinks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/api/kernel.h"
#include "platform/kernel/files/HostErrors.h"
#include "platform/kernel/files/HostPaths.h"

namespace device {
namespace {

// Writing through a stranger's link in a shared folder such as /tmp would let them aim our save
// at any file of ours.
bool IsStrangersLinkInSharedFolder(const std::string& link, const struct stat& linkInfo) {
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && linkInfo.st_uid != ::geteuid() && linkInfo.st_uid != folder.st_uid;
}

}  // namespace

DWORD ResolveLinks(const std::string& path, std::string& resolved) {
    std::string current = path;
    // One look more than there are hops: the last one finds the file the chain ends at.
    for (int hop = 0; hop <= MaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            if (errno == ENOENT) {
                resolved = current;
                return ERROR_SUCCESS;
            }
            return ErrorFromErrno(errno, current);
        }
        if (!S_ISLNK(info.st_mode)) {
            resolved = current;
            return ERROR_SUCCESS;
        }
        if (hop == MaxLinkHops) break;
        if (IsStrangersLinkInSharedFolder(current, info)) return ERROR_ACCESS_DENIED;
        char target[PATH_MAX];
        ssize_t length = ::readlink(current.c_str(), target, sizeof target);
        if (length < 0) return ErrorFromErrno(errno, current);
        if (length == static_cast<ssize_t>(sizeof target)) return ERROR_FILENAME_EXCED_RANGE;
        std::string link(target, static_cast<std::size_t>(length));
        current = link.front() == '/' ? link : FolderOf(current) + "/" + link;
    }
    return ERROR_CANT_RESOLVE_FILENAME;
}

}  // namespace device
