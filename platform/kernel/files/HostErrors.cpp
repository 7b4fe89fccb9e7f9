/*
 * Translates host errno values into platform error codes. The result can depend on more than the
 * errno: ENOENT is split by looking at the parent folder, and I/O errors by whether the caller was
 * reading or writing.
 */
#include "platform/kernel/files/HostErrors.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/api/kernel.h"
#include "platform/kernel/files/HostPaths.h"

namespace device {
namespace {

bool ParentFolderExists(const std::string& hostPath) {
    struct stat info {};
    return ::stat(FolderOf(hostPath).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

DWORD ErrorFromErrno(int error, const std::string& hostPath, IoKind kind) {
    switch (error) {
    case 0: return ERROR_SUCCESS;
    // For /a/b.txt this gives ERROR_FILE_NOT_FOUND if /a is a folder, else ERROR_PATH_NOT_FOUND.
    // Without a path there is nothing to check, and the latter is returned.
    case ENOENT: return !hostPath.empty() && ParentFolderExists(hostPath) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_FILE_EXISTS;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP: return ERROR_CANT_RESOLVE_FILENAME;
    case EBUSY: return ERROR_BUSY;
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case EFBIG: return ERROR_FILE_TOO_LARGE;
    case EIO:
        if (kind == IoKind::Read) return ERROR_READ_FAULT;
        if (kind == IoKind::Write) return ERROR_WRITE_FAULT;
        return ERROR_IO_DEVICE;
    // An errno not listed above still tells a failed read or write apart from other failures.
    default:
        if (kind == IoKind::Read) return ERROR_READ_FAULT;
        if (kind == IoKind::Write) return ERROR_WRITE_FAULT;
        return ERROR_GEN_FAILURE;
    }
}

void SetLastErrorFromErrno(const std::string& hostPath, IoKind kind) {
    // Taken before anything else runs, because the stat of the parent folder can overwrite errno.
    int error = errno;
    SetLastError(ErrorFromErrno(error, hostPath, kind));
}

}  // namespace device
