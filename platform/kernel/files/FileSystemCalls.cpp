/*
 * Deletes files, reads attributes and creates folders by path, without the handle table. Each call
 * converts its path with HostPathForCall, which also refuses wildcards, then makes its host call
 * and turns a failing errno into the last error.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/api/kernel.h"
#include "platform/kernel/files/FileAttributes.h"
#include "platform/kernel/files/HostErrors.h"
#include "platform/kernel/files/HostPaths.h"

BOOL DeleteFileW(LPCWSTR path) {
    std::string hostPath;
    if (DWORD error = device::HostPathForCall(path, hostPath); error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    if (::unlink(hostPath.c_str()) != 0) {
        device::SetLastErrorFromErrno(hostPath);
        return FALSE;
    }
    return TRUE;
}

DWORD GetFileAttributesW(LPCWSTR path) {
    std::string hostPath;
    if (DWORD error = device::HostPathForCall(path, hostPath); error != ERROR_SUCCESS) {
        SetLastError(error);
        return INVALID_FILE_ATTRIBUTES;
    }
    struct stat info {};
    // Follows symbolic links, so a link whose target is gone is reported as missing.
    if (::stat(hostPath.c_str(), &info) != 0) {
        device::SetLastErrorFromErrno(hostPath);
        return INVALID_FILE_ATTRIBUTES;
    }
    return device::AttributesOf(hostPath, info);
}

BOOL CreateDirectoryW(LPCWSTR path, void*) {
    std::string hostPath;
    if (DWORD error = device::HostPathForCall(path, hostPath); error != ERROR_SUCCESS) {
        SetLastError(error);
        return FALSE;
    }
    if (::mkdir(hostPath.c_str(), 0777) != 0) {
        // EEXIST is handled here because ErrorFromErrno would turn it into ERROR_FILE_EXISTS, the
        // code meant for files.
        SetLastError(errno == EEXIST ? ERROR_ALREADY_EXISTS : device::ErrorFromErrno(errno, hostPath));
        return FALSE;
    }
    return TRUE;
}
