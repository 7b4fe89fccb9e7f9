/*
 * Answers the platform path of the documents or local application data folder, working it out as a
 * host path first and creating it on request.
 */
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "platform/api/kernel.h"
#include "platform/api/shell.h"
#include "platform/kernel/files/HostPaths.h"
#include "platform/kernel/files/StateFolder.h"
#include "platform/shell/DocumentsFolder.h"

namespace {

// Makes every missing folder of an absolute path; false when one cannot be made or is not a folder.
bool MakeFolders(const std::string& path) {
    // Each pass makes one more level: for "/a/b" it tries "/a", then "/a/b" once no slash is left.
    // Levels that already exist are accepted.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        if (!prefix.empty() && mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info {};
    // EEXIST is also reported for a plain file, so the final path is checked to be a folder.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

BOOL SHGetSpecialFolderPath(HWND, LPWSTR path, int folder, BOOL create) {
    if (!path || (folder != CSIDL_PERSONAL && folder != CSIDL_LOCAL_APPDATA)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // From here on a failure leaves the caller an empty string.
    path[0] = 0;
    const std::optional<std::string> hostPath = folder == CSIDL_PERSONAL
                                                    ? device::DocumentsFolderHostPath(device::ProcessEnvironment())
                                                    : std::optional<std::string>(device::StateHome());
    if (!hostPath) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    const std::u16string platformPath = device::PlatformPathFromHost(*hostPath);
    // The terminator needs a place too. This comes before MakeFolders, so no folder is made for a
    // path that cannot be returned.
    if (platformPath.size() >= MAX_PATH) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return FALSE;
    }
    if (create && !MakeFolders(*hostPath)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return FALSE;
    }
    platformPath.copy(path, platformPath.size());
    path[platformPath.size()] = 0;
    return TRUE;
}
