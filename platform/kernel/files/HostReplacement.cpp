#include "platform/kernel/files/HostReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <mutex>
#include <random>

#include "platform/api/kernel.h"
#include "platform/kernel/faults/FaultInjection.h"
#include "platform/kernel/files/HostErrors.h"
#include "platform/kernel/files/HostIo.h"
#include "platform/kernel/files/HostPaths.h"

namespace device {
namespace {

constexpr int MaxLinkHops = 40;
// Room in a 255-byte name for ".", the stem, "." and the 8-letter suffix with ".tmp".
constexpr std::size_t MaxTemporaryStem = 255 - 14;

// A link that someone else left in a shared sticky folder such as /tmp, the kind the kernel's
// protected-symlinks rule declines to follow: writing through it would let a stranger aim our save
// at any file of ours.
bool IsStrangersLinkInSharedFolder(const std::string& link, const struct stat& linkInfo) {
    struct stat folder {};
    if (::stat(FolderOf(link).c_str(), &folder) != 0) return false;
    const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
    return shared && linkInfo.st_uid != ::geteuid() && linkInfo.st_uid != folder.st_uid;
}

// Follows a chain of symbolic links to the file it ends at (which need not exist yet).
DWORD ResolveLinks(const std::string& path, std::string& resolved) {
    std::string current = path;
    for (int hop = 0; hop < MaxLinkHops; ++hop) {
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

std::string RandomSuffix() {
    static std::mutex lock;
    static std::mt19937 generator{std::random_device{}()};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::lock_guard guard(lock);
    std::uniform_int_distribution<int> pick(0, 35);
    std::string suffix;
    for (int i = 0; i < 8; ++i) suffix += letters[pick(generator)];
    return suffix;
}

}  // namespace

HostReplacement::~HostReplacement() { Abandon(); }

DWORD HostReplacement::Open(const std::string& target) {
    Abandon();
    std::string resolved;
    if (DWORD error = ResolveLinks(target, resolved); error != ERROR_SUCCESS) return error;

    struct stat info {};
    if (::stat(resolved.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) return ERROR_ACCESS_DENIED;
        // Renaming would replace a file the user may not write to; refuse as a plain write would.
        if (::access(resolved.c_str(), W_OK) != 0) return ErrorFromErrno(errno, resolved);
    }

    std::string folder = FolderOf(resolved);
    // Cut so that a target whose name is as long as names may be still gets a temporary beside it.
    std::string stem = NameOf(resolved).substr(0, MaxTemporaryStem);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = folder + "/." + stem + "." + RandomSuffix() + ".tmp";
        // Mode 0666 lets the umask decide, which is what a new target gets.
        int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            descriptor = fd;
            targetPath = resolved;
            temporaryPath = candidate;
            return ERROR_SUCCESS;
        }
        if (errno != EEXIST) return ErrorFromErrno(errno, candidate);
    }
    return ERROR_FILE_EXISTS;
}

DWORD HostReplacement::Commit() {
    if (descriptor < 0) return ERROR_INVALID_HANDLE;
    DWORD error = ERROR_SUCCESS;
    if (::fsync(descriptor) != 0) error = ErrorFromErrno(errno, temporaryPath, IoKind::Write);

    struct stat info {};
    if (error == ERROR_SUCCESS && ::stat(targetPath.c_str(), &info) == 0) {
        // The owner too where we may (root saving someone else's file); elsewhere the refusal is
        // harmless, the file stays the saver's as any rewrite would leave it. Before the mode,
        // which a change of owner can clear.
        [[maybe_unused]] bool ownerKept = ::fchown(descriptor, info.st_uid, info.st_gid) == 0;
        if (::fchmod(descriptor, info.st_mode & 07777) != 0) error = ErrorFromErrno(errno, temporaryPath);
    }
    int fd = descriptor;
    descriptor = -1;
    if (::close(fd) != 0 && error == ERROR_SUCCESS) error = ErrorFromErrno(errno, temporaryPath, IoKind::Write);
    if (error == ERROR_SUCCESS && ::rename(temporaryPath.c_str(), targetPath.c_str()) != 0) {
        error = ErrorFromErrno(errno, targetPath);
    }
    if (error != ERROR_SUCCESS) {
        ::unlink(temporaryPath.c_str());
    } else {
        // The rename itself must reach the disk too; a folder that cannot be flushed is no reason to fail.
        int folder = ::open(FolderOf(targetPath).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
    temporaryPath.clear();
    return error;
}

void HostReplacement::Abandon() {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
    if (!temporaryPath.empty()) {
        ::unlink(temporaryPath.c_str());
        temporaryPath.clear();
    }
}

DWORD ReplaceHostFile(const std::string& target, const std::string& data) {
    HostReplacement replacement;
    if (DWORD error = replacement.Open(target); error != ERROR_SUCCESS) return error;
    // The same write faults as WriteFile, so tests can fill the disk under the settings store too.
    if (DWORD fault = TakeWriteFault(); fault != ERROR_SUCCESS) return fault;
    std::size_t allowed = WriteAllowance(data.size());
    if (int error = WriteFully(replacement.Descriptor(), data.data(), allowed); error != 0) {
        return ErrorFromErrno(error, replacement.TemporaryPath(), IoKind::Write);
    }
    if (allowed < data.size()) return ERROR_DISK_FULL;
    return replacement.Commit();
}

}  // namespace device
