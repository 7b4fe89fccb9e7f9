/*
 * Carries out the handle-based file calls on host descriptors. CreateFileW turns a platform path
 * and flags into a host open, wraps the descriptor in a FileObject and enters it in the handle
 * table. Later calls find the object by its handle and move bytes through its FileBuffer. Seeking,
 * sizing, flushing and closing settle that buffer first, since until then the host's position and
 * size can differ from what the caller has read or written. CloseHandle takes the object out of
 * the table before it flushes and closes.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <limits>

#include "platform/api/kernel.h"
#include "platform/kernel/faults/FaultInjection.h"
#include "platform/kernel/files/FileObjects.h"
#include "platform/kernel/files/HostErrors.h"
#include "platform/kernel/files/HostIo.h"
#include "platform/kernel/files/HostPaths.h"

namespace {

HANDLE FailHandle(DWORD error) {
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

BOOL FailBool(DWORD error) {
    SetLastError(error);
    return FALSE;
}

// The pointer is borrowed from the handle table and must not be kept beyond the call. On null the
// last error is already set, so callers just return their failure value.
device::FileObject* OpenFile(HANDLE handle) {
    device::FileObject* file = device::UseFileObject(handle);
    if (!file) SetLastError(ERROR_INVALID_HANDLE);
    return file;
}

}  // namespace

HANDLE CreateFileW(LPCWSTR path, DWORD access, DWORD, void*, DWORD disposition, DWORD attributes, HANDLE) {
    std::string hostPath;
    if (DWORD error = device::HostPathForCall(path, hostPath); error != ERROR_SUCCESS) return FailHandle(error);

    // With neither access bit set the file opens read-only: an access of 0 gives read true, write
    // false and O_RDONLY. GENERIC_WRITE alone gives O_WRONLY, and canRead then stays false.
    bool read = (access & GENERIC_READ) != 0 || (access & GENERIC_WRITE) == 0;
    bool write = (access & GENERIC_WRITE) != 0;
    int flags = O_CLOEXEC | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
    switch (disposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
        if (!write) return FailHandle(ERROR_INVALID_PARAMETER);
        flags |= O_TRUNC;
        break;
    default: return FailHandle(ERROR_INVALID_PARAMETER);
    }

    struct stat before {};
    // Existence has to be looked up before the open, because O_CREAT does not report whether it
    // made the file. The answer feeds the ERROR_ALREADY_EXISTS result at the end.
    bool existed = ::stat(hostPath.c_str(), &before) == 0;
    if (existed && S_ISDIR(before.st_mode)) return FailHandle(ERROR_ACCESS_DENIED);
    // The mode counts only if this open creates the file, and the process umask still clears bits
    // from it. A file created as 0444 can be written through this descriptor all the same.
    mode_t mode = (attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    // A named pipe planted under a file's name is refused (EACCES), never waited on.
    struct stat opened {};
    int fd = device::OpenWithoutHanging(hostPath, flags, mode, opened);
    if (fd < 0) {
        // A pipe opened for writing that no one reads.
        if (errno == ENXIO) return FailHandle(ERROR_ACCESS_DENIED);
        device::SetLastErrorFromErrno(hostPath);
        return INVALID_HANDLE_VALUE;
    }
    // Checked again on the descriptor itself, as the path may have come to name a folder since the
    // first stat, and a read-only open of a folder succeeds on the host.
    if (S_ISDIR(opened.st_mode)) {
        ::close(fd);
        return FailHandle(ERROR_ACCESS_DENIED);
    }

    auto file = std::make_shared<device::FileObject>();
    file->descriptor = fd;
    file->hostPath = hostPath;
    file->canRead = read;
    file->canWrite = write;
    if (!S_ISREG(opened.st_mode)) file->buffer.PassThrough();
    HANDLE handle = device::AddFileObject(std::move(file));
    bool reportsExisting = existed && (disposition == CREATE_ALWAYS || disposition == OPEN_ALWAYS);
    // Set last, so that no earlier step can overwrite it. ERROR_ALREADY_EXISTS accompanies a valid
    // handle here and is information, not a failure.
    SetLastError(reportsExisting ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return handle;
}

BOOL ReadFile(HANDLE handle, void* buffer, DWORD toRead, DWORD* read, void*) {
    if (read != nullptr) *read = 0;
    auto file = OpenFile(handle);
    if (!file) return FALSE;
    if (buffer == nullptr && toRead > 0) return FailBool(ERROR_INVALID_PARAMETER);
    if (!file->canRead) return FailBool(ERROR_ACCESS_DENIED);
    // Asked for only once the handle, buffer and access checks have passed, so a call refused by
    // them never gets this far.
    if (DWORD fault = device::TakeReadFault(); fault != 0) return FailBool(fault);

    DWORD done = 0;
    const bool ok = file->buffer.Read(file->descriptor, file->hostPath, static_cast<char*>(buffer), toRead, done);
    // Copied out on failure too, as part of the request may have been delivered before the error.
    if (read != nullptr) *read = done;
    return ok ? TRUE : FALSE;
}

BOOL WriteFile(HANDLE handle, const void* buffer, DWORD toWrite, DWORD* written, void*) {
    if (written != nullptr) *written = 0;
    auto file = OpenFile(handle);
    if (!file) return FALSE;
    if (buffer == nullptr && toWrite > 0) return FailBool(ERROR_INVALID_PARAMETER);
    if (!file->canWrite) return FailBool(ERROR_ACCESS_DENIED);
    if (DWORD fault = device::TakeWriteFault(); fault != 0) return FailBool(fault);

    // Small writes wait in the file's buffer; an error writing them out is reported by the call that
    // flushes (a later write, a seek, the close or the commit), so nothing is lost silently.
    auto allowed = static_cast<DWORD>(device::WriteAllowance(toWrite));
    if (!file->buffer.Write(file->descriptor, file->hostPath, static_cast<const char*>(buffer), allowed)) return FALSE;
    // Reports the allowed count, which is what the buffer took, rather than toWrite.
    if (written != nullptr) *written = allowed;
    return TRUE;
}

// Works out an absolute target from the chosen base and moves there with SEEK_SET. Settling comes
// first: had the buffer read 4096 bytes and the caller taken 64, SEEK_CUR would otherwise start
// from 4096, and SEEK_END would miss writes still waiting.
DWORD SetFilePointer(HANDLE handle, LONG distance, LONG* distanceHigh, DWORD method) {
    auto file = OpenFile(handle);
    if (!file) return INVALID_SET_FILE_POINTER;
    int whence = method == FILE_BEGIN ? SEEK_SET : method == FILE_CURRENT ? SEEK_CUR : method == FILE_END ? SEEK_END : -1;
    if (whence < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    if (!file->buffer.Settle(file->descriptor, file->hostPath)) return INVALID_SET_FILE_POINTER;
    // With a high half, the low half is taken as unsigned: high 0 and low -1 mean 4294967295,
    // while high -1 and low -1 mean -1. Without one, distance is sign-extended, so -1 stays -1.
    std::int64_t offset = distanceHigh != nullptr
                              ? static_cast<std::int64_t>((static_cast<std::uint64_t>(static_cast<std::uint32_t>(*distanceHigh)) << 32) |
                                                          static_cast<std::uint32_t>(distance))
                              : distance;
    off_t base = whence == SEEK_SET ? 0 : ::lseek(file->descriptor, 0, whence);
    if (base < 0) {
        device::SetLastErrorFromErrno(file->hostPath);
        return INVALID_SET_FILE_POINTER;
    }
    // No position lies past the largest offset; the sum must not overflow on the way there.
    if (offset > std::numeric_limits<std::int64_t>::max() - static_cast<std::int64_t>(base)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    // The sum cannot overflow here: the upper end was checked above, and base is not negative.
    // From base 100, a distance of -100 reaches 0 and -101 is refused.
    if (static_cast<std::int64_t>(base) + offset < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    off_t position = ::lseek(file->descriptor, static_cast<off_t>(base + offset), SEEK_SET);
    if (position < 0) {
        device::SetLastErrorFromErrno(file->hostPath);
        return INVALID_SET_FILE_POINTER;
    }
    if (distanceHigh != nullptr) *distanceHigh = static_cast<LONG>(static_cast<std::uint64_t>(position) >> 32);
    // A low half of 0xFFFFFFFF looks just like INVALID_SET_FILE_POINTER, so the cleared last error
    // is how a caller tells success from failure. A position of 0x140000000 comes back as high 1,
    // low 0x40000000.
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(static_cast<std::uint64_t>(position) & 0xFFFFFFFFu);
}

DWORD GetFileSize(HANDLE handle, DWORD* sizeHigh) {
    auto file = OpenFile(handle);
    if (!file) return INVALID_FILE_SIZE;
    // Waiting writes are not yet part of the size fstat reports, so they go out first.
    if (!file->buffer.Settle(file->descriptor, file->hostPath)) return INVALID_FILE_SIZE;
    struct stat info {};
    if (::fstat(file->descriptor, &info) != 0) {
        device::SetLastErrorFromErrno(file->hostPath);
        return INVALID_FILE_SIZE;
    }
    auto size = static_cast<std::uint64_t>(info.st_size);
    if (sizeHigh != nullptr) *sizeHigh = static_cast<DWORD>(size >> 32);
    SetLastError(ERROR_SUCCESS);
    return static_cast<DWORD>(size & 0xFFFFFFFFu);
}

BOOL FlushFileBuffers(HANDLE handle) {
    auto file = OpenFile(handle);
    if (!file) return FALSE;
    // Settle hands the waiting bytes to the host and fsync pushes them to the disk; in the other
    // order those bytes would miss the sync.
    if (!file->buffer.Settle(file->descriptor, file->hostPath)) return FALSE;
    if (::fsync(file->descriptor) != 0) {
        device::SetLastErrorFromErrno(file->hostPath, device::IoKind::Write);
        return FALSE;
    }
    return TRUE;
}

BOOL CloseHandle(HANDLE handle) {
    std::shared_ptr<device::FileObject> file = device::TakeFileObject(handle);
    if (!file) return FailBool(ERROR_INVALID_HANDLE);
    if (file->replacement) return TRUE;  // the object's destructor abandons it
    // The result is kept rather than returned at once, so the descriptor is closed even when the
    // flush fails. The last error set by the flush then stands unless the close fails as well.
    const bool flushed = file->buffer.Settle(file->descriptor, file->hostPath);
    int fd = file->descriptor;
    // Keeps the FileObject destructor from settling and closing again, when the number may already
    // belong to another file.
    file->descriptor = -1;
    // On Linux the descriptor is gone even after EINTR, so this counts as closed and must not be
    // retried.
    if (::close(fd) != 0 && errno != EINTR) {
        device::SetLastErrorFromErrno(file->hostPath, device::IoKind::Write);
        return FALSE;
    }
    return flushed ? TRUE : FALSE;
}
