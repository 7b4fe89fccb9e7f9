#include "platform/kernel/files/HostReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/api/kernel.h"
#include "platform/kernel/faults/FaultInjection.h"
#include "platform/kernel/files/FileBackups.h"
#include "platform/kernel/files/HostErrors.h"
#include "platform/kernel/files/HostIo.h"
#include "platform/kernel/files/HostPaths.h"
#include "platform/kernel/files/InPlaceWrite.h"
#include "platform/kernel/files/ReplacementNames.h"
#include "platform/kernel/files/StateFolder.h"
#include "platform/kernel/files/SymbolicLinks.h"

namespace device {
namespace {

// An unnamed file can be given a name only through /proc (linking by descriptor needs a privilege).
bool UnnamedFilesCanBeNamed() {
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

std::string DescriptorPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

void FlushFolder(const std::string& path) {
    // The rename itself must reach the disk too; a folder that cannot be flushed is no reason to fail.
    int folder = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

}  // namespace

HostReplacement::~HostReplacement() { Abandon(); }

DWORD HostReplacement::Open(const std::string& target, ReplaceFlags replaceFlags) {
    Abandon();
    flags = replaceFlags;
    std::string resolved;
    if (DWORD error = ResolveLinks(target, resolved); error != ERROR_SUCCESS) return error;

    struct stat info {};
    const bool exists = ::stat(resolved.c_str(), &info) == 0;
    if (exists) {
        if (S_ISDIR(info.st_mode)) return ERROR_ACCESS_DENIED;
        if (Has(flags, ReplaceFlags::NewOnly)) return ERROR_FILE_EXISTS;
        // Renaming would replace a file the user may not write to; refuse as a plain write would.
        if (::access(resolved.c_str(), W_OK) != 0) return ErrorFromErrno(errno, resolved);
    }
    targetPath = resolved;
    const bool regular = exists && S_ISREG(info.st_mode);
    // A rename would leave the other names of the file on the old text.
    if (regular && info.st_nlink > 1) return OpenStaging();
    DWORD error = OpenBeside(FolderOf(resolved));
    // A folder the user may not write to still holds a file they may: it is written in place.
    if (error == ERROR_ACCESS_DENIED && regular) return OpenStaging();
    if (error != ERROR_SUCCESS) targetPath.clear();
    return error;
}

DWORD HostReplacement::OpenBeside(const std::string& folder) {
    RemoveTemporariesOfEndedProcesses(folder, targetPath);
    if (UnnamedFilesCanBeNamed()) {
        // Mode 0666 lets the umask decide, which is what a new target gets.
        int fd = -1;
        if (TakeUnnamedFileFault())
            errno = EOPNOTSUPP;
        else
            fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
        if (fd >= 0) {
            descriptor = fd;
            mode = Mode::Unnamed;
            return ERROR_SUCCESS;
        }
        // Only a file system without unnamed files is a reason to try a named one.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return ErrorFromErrno(errno, targetPath);
    }
    for (int attempt = 0; attempt < NameAttempts; ++attempt) {
        std::string candidate = TemporaryName(folder, targetPath);
        int fd = ::open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            descriptor = fd;
            mode = Mode::Named;
            temporaryPath = candidate;
            return ERROR_SUCCESS;
        }
        if (errno != EEXIST) return ErrorFromErrno(errno, candidate);
    }
    return ERROR_FILE_EXISTS;
}

DWORD HostReplacement::OpenStaging() {
    // The text waits in the state folder until the commit writes it over the target.
    const std::string folder = StateFolder();
    int fd = folder.empty() ? -1 : OpenPrivateScratch(folder);
    if (fd < 0) {
        targetPath.clear();
        return ERROR_ACCESS_DENIED;
    }
    descriptor = fd;
    mode = Mode::InPlace;
    return ERROR_SUCCESS;
}

DWORD HostReplacement::Commit() {
    if (descriptor < 0) return ERROR_INVALID_HANDLE;
    DWORD error = ERROR_SUCCESS;
    if (mode == Mode::InPlace) {
        error = WriteInPlace(targetPath, descriptor, Has(flags, ReplaceFlags::KeepBackup));
        ::close(descriptor);
        descriptor = -1;
    } else {
        error = CommitByRename();
    }
    if (error == ERROR_SUCCESS) {
        struct stat written {};
        if (::stat(targetPath.c_str(), &written) == 0) NoteWrittenByThisRun(written);
    }
    temporaryPath.clear();
    return error;
}

DWORD HostReplacement::CloseDescriptor(DWORD error) {
    const int fd = descriptor;
    descriptor = -1;
    // A close can report a write that failed late (a network file system, a full quota).
    const int closeError = CommitStepError(CommitStep::Close, ::close(fd) == 0);
    if (error == ERROR_SUCCESS && closeError != 0) error = ErrorFromErrno(closeError, WritePath(), IoKind::Write);
    return error;
}

DWORD HostReplacement::CommitByRename() {
    DWORD error = ERROR_SUCCESS;
    if (int failed = CommitStepError(CommitStep::Flush, ::fsync(descriptor) == 0); failed != 0) {
        error = ErrorFromErrno(failed, WritePath(), IoKind::Write);
    }
    struct stat current {};
    const bool exists = ::stat(targetPath.c_str(), &current) == 0;
    if (error == ERROR_SUCCESS && exists) {
        // The owner too where we may (root saving someone else's file); elsewhere the refusal is
        // harmless, the file stays the saver's as any rewrite would leave it. Before the mode,
        // which a change of owner can clear.
        [[maybe_unused]] bool ownerKept = ::fchown(descriptor, current.st_uid, current.st_gid) == 0;
        if (int failed = CommitStepError(CommitStep::ModeChange, ::fchmod(descriptor, current.st_mode & 07777) == 0)) {
            error = ErrorFromErrno(failed, WritePath());
        }
    }
    // Before the new file has a name: a crash while the copy is made leaves nothing beside the target.
    if (error == ERROR_SUCCESS && exists && Has(flags, ReplaceFlags::KeepBackup) && S_ISREG(current.st_mode) &&
        NeedsBackup(current)) {
        KeepBackup(targetPath, targetPath, static_cast<std::uint64_t>(current.st_size), BackupSource::UserFile);
    }
    // The unnamed file gets a name beside the target only for the moment of the rename. The writing
    // descriptor is closed before (its close can report a late write error); a second one, opened
    // only to give the file its name, keeps it alive until then.
    int naming = -1;
    if (error == ERROR_SUCCESS && mode == Mode::Unnamed) {
        naming = ::open(DescriptorPath(descriptor).c_str(), O_RDONLY | O_CLOEXEC);
        if (naming < 0) naming = ::dup(descriptor);
        if (naming < 0) error = ErrorFromErrno(errno, targetPath);
    }
    error = CloseDescriptor(error);
    for (int attempt = 0; error == ERROR_SUCCESS && naming >= 0 && attempt < NameAttempts; ++attempt) {
        const std::string candidate = TemporaryName(FolderOf(targetPath), targetPath);
        if (::linkat(AT_FDCWD, DescriptorPath(naming).c_str(), AT_FDCWD, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temporaryPath = candidate;
            break;
        }
        if (errno != EEXIST) error = ErrorFromErrno(errno, candidate);
    }
    if (error == ERROR_SUCCESS && temporaryPath.empty()) error = ERROR_FILE_EXISTS;

    if (error == ERROR_SUCCESS) {
        int failed = TakeCommitStepFault(CommitStep::Rename);
        if (failed == 0 && Has(flags, ReplaceFlags::NewOnly)) {
            // A file that took the name since the open is never replaced.
            if (::renameat2(AT_FDCWD, temporaryPath.c_str(), AT_FDCWD, targetPath.c_str(), RENAME_NOREPLACE) == 0) {
                temporaryPath.clear();
            } else if (errno != EINVAL && errno != ENOSYS) {
                failed = errno;
            } else if (::link(temporaryPath.c_str(), targetPath.c_str()) != 0) {
                // A file system without that rename: a link fails just the same on a taken name.
                failed = errno;
            }
        } else if (failed == 0 && ::rename(temporaryPath.c_str(), targetPath.c_str()) == 0) {
            temporaryPath.clear();
        } else if (failed == 0) {
            failed = errno;
        }
        if (failed != 0) error = ErrorFromErrno(failed, targetPath);
    }
    // After a rename the temporary name is gone; after a link or a failure it is removed here.
    if (!temporaryPath.empty()) ::unlink(temporaryPath.c_str());
    if (naming >= 0) ::close(naming);
    if (error == ERROR_SUCCESS) FlushFolder(targetPath);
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
        return ErrorFromErrno(error, replacement.WritePath(), IoKind::Write);
    }
    if (allowed < data.size()) return ERROR_DISK_FULL;
    return replacement.Commit();
}

}  // namespace device
