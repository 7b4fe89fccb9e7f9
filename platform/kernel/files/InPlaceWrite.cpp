#include "platform/kernel/files/InPlaceWrite.h"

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
#include "platform/kernel/files/ReplacementNames.h"
#include "platform/kernel/files/StateFolder.h"

namespace device {
namespace {

// Writes the bytes of `from` (from its start) as the whole content of the open file `to`, flushed.
int Overwrite(int from, int to, bool injectFaults) {
    if (::lseek(from, 0, SEEK_SET) != 0 || ::lseek(to, 0, SEEK_SET) != 0 || ::ftruncate(to, 0) != 0) return errno;
    if (int error = CopyFully(from, to); error != 0) return error;
    const bool flushed = ::fsync(to) == 0;
    return injectFaults ? CommitStepError(CommitStep::Flush, flushed) : (flushed ? 0 : errno);
}

}  // namespace

DWORD WriteInPlace(const std::string& target, int staging, bool keepBackup) {
    const std::string folder = StateFolder();
    int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    int old = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    struct stat current {};
    DWORD error = ERROR_SUCCESS;
    if (out < 0 || old < 0) error = ErrorFromErrno(errno, target);
    else if (::fstat(out, &current) != 0 || !S_ISREG(current.st_mode)) error = ERROR_ACCESS_DENIED;
    else if (folder.empty()) error = ERROR_ACCESS_DENIED;

    // The old bytes first go to a flushed private copy, which survives a crash part way.
    std::string copyPath;
    int copy = -1;
    for (int attempt = 0; error == ERROR_SUCCESS && attempt < NameAttempts && copy < 0; ++attempt) {
        copyPath = folder + "/" + NameOf(target).substr(0, MaxTemporaryStem) + "." + RandomSuffix() + ".old";
        copy = ::open(copyPath.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (copy < 0 && errno != EEXIST) error = ErrorFromErrno(errno, copyPath);
    }
    if (error == ERROR_SUCCESS && copy < 0) error = ERROR_FILE_EXISTS;
    if (error == ERROR_SUCCESS) {
        int failed = CopyFully(old, copy);
        if (failed == 0 && ::fsync(copy) != 0) failed = errno;
        if (failed != 0) error = ErrorFromErrno(failed, copyPath, IoKind::Write);
    }
    if (error == ERROR_SUCCESS && keepBackup && NeedsBackup(current)) {
        KeepBackup(target, copyPath, static_cast<std::uint64_t>(current.st_size), BackupSource::PrivateCopy);
    }

    bool restored = true;
    if (error == ERROR_SUCCESS) {
        if (int failed = Overwrite(staging, out, true); failed != 0) {
            error = ErrorFromErrno(failed, target, IoKind::Write);
            restored = Overwrite(copy, out, false) == 0;
        }
    }
    if (out >= 0) {
        const int closeError = CommitStepError(CommitStep::Close, ::close(out) == 0);
        if (error == ERROR_SUCCESS && closeError != 0) {
            // What the close reports may have cost the new bytes: the old ones go back.
            error = ErrorFromErrno(closeError, target, IoKind::Write);
            int again = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            restored = again >= 0 && Overwrite(copy, again, false) == 0;
            if (again >= 0 && ::close(again) != 0) restored = false;
        }
    }
    if (old >= 0) ::close(old);
    if (copy >= 0) ::close(copy);
    // Where the old bytes could not be put back, the copy is all that is left of them.
    if (!copyPath.empty() && copy >= 0 && restored) ::unlink(copyPath.c_str());
    return error;
}

}  // namespace device
