/*
 * Chooses the folder where a user's processes meet when they need a fallback for their sockets.
 * The name recorded in the state folder is reused if it passes the checks; otherwise a new folder
 * is made and recorded under the same file lock. When recording is impossible, the result is the
 * fixed per-user name, which is returned without being created or checked here.
 */
#include "platform/shell/instance/FallbackSocketFolder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/kernel/files/StateFolder.h"
#include "platform/shell/instance/SocketFolder.h"
#include "platform/shell/instance/UniqueFd.h"

namespace device {

namespace {

// A relative value is treated as unset, since it would mean a different folder in each working
// directory.
std::string AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? value : "";
}

std::string TemporaryFolder() {
    std::string folder = AbsoluteFromEnvironment("TMPDIR");
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder.empty() ? "/tmp" : folder;
}

bool IsPrivateFolderOf(const std::string& path, uid_t userId) {
    struct stat status {};
    // lstat does not follow a symbolic link, so a link to a private folder is judged as a link.
    return ::lstat(path.c_str(), &status) == 0 && CheckFolderStatus(status, userId) == FolderFault::None;
}

std::string ReadRecord(int fd) {
    std::string text;
    char chunk[256];
    // Reads from the offset already reached, whatever the descriptor's position. A read error ends
    // the loop just as the end of the file does.
    for (ssize_t n; (n = ::pread(fd, chunk, sizeof chunk, static_cast<off_t>(text.size()))) > 0 && text.size() < 4096;)
        text.append(chunk, static_cast<std::size_t>(n));
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

bool IsSafeParentFolder(const struct stat& status, uid_t userId) {
    if (!S_ISDIR(status.st_mode)) return false;
    if (status.st_uid != 0 && status.st_uid != userId) return false;
    // Mode 0755 passes because only the owner may write, and 1777 passes by its sticky bit; 0777
    // is refused.
    return (status.st_mode & 022) == 0 || (status.st_mode & S_ISVTX) != 0;
}

std::string FallbackSocketFolder(uid_t userId, std::string& why) {
    const std::string temporary = TemporaryFolder();
    struct stat status {};
    if (::stat(temporary.c_str(), &status) != 0 || !IsSafeParentFolder(status, userId)) {
        why = "temporary folder " + temporary + " is not safe for a private folder";
        return "";
    }
    const std::string prefix = temporary + "/quiltpage-" + std::to_string(userId);
    const std::string state = StateFolder();
    if (state.empty()) return prefix;
    UniqueFd record(::open((state + "/socket-folder").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    // Held while the record is read and replaced, so starts at the same time agree on one folder.
    if (!record || ::flock(record.Get(), LOCK_EX) != 0) return prefix;

    const std::string recorded = ReadRecord(record.Get());
    // The record must name a direct child of the temporary folder: prefix-ab12cd is accepted,
    // prefix-ab12cd/x is not. A changed TMPDIR also fails here and leads to a new folder.
    if (recorded.starts_with(prefix + "-") && recorded.find('/', prefix.size()) == std::string::npos &&
        IsPrivateFolderOf(recorded, userId)) {
        return recorded;
    }
    // mkdtemp replaces the six X's in place, so afterwards pattern holds the real name.
    std::string pattern = prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return prefix;
    const std::string line = pattern + "\n";
    if (::ftruncate(record.Get(), 0) != 0 || ::pwrite(record.Get(), line.data(), line.size(), 0) != static_cast<ssize_t>(line.size())) {
        // Unrecorded, the folder would be one process's alone.
        ::rmdir(pattern.c_str());
        return prefix;
    }
    return pattern;
}

}  // namespace device
