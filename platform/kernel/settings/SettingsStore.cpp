#include "platform/kernel/settings/SettingsStore.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/api/kernel.h"
#include "platform/kernel/files/HostIo.h"
#include "platform/kernel/files/HostPaths.h"
#include "platform/kernel/files/HostReplacement.h"

namespace device {
namespace {

constexpr std::size_t MaxSettingsBytes = 16 * 1024 * 1024;

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != 0) return home;
    if (passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) return entry->pw_dir;
    return "/";
}

std::string SettingsFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Relative values are to be ignored, as the base-directory convention asks.
    std::string base = config != nullptr && config[0] == '/' ? config : HomeFolder() + "/.config";
    return base + "/quiltpage";
}

enum class ReadOutcome { Read, Missing, Unreadable };

ReadOutcome ReadWholeFile(const std::string& path, std::string& text) {
    // A named pipe in the file's place would block the open, and with it the program's start.
    struct stat info {};
    int fd = OpenWithoutHanging(path, O_RDONLY | O_CLOEXEC, 0, info);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Missing : ReadOutcome::Unreadable;
    char chunk[8192];
    ReadOutcome outcome = ReadOutcome::Read;
    while (true) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 || text.size() + static_cast<std::size_t>(n) > MaxSettingsBytes) {
            outcome = ReadOutcome::Unreadable;
            break;
        }
        if (n == 0) break;
        text.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return outcome;
}

DWORD EnsureFolder(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? ERROR_SUCCESS : ERROR_CANTWRITE;
    // The root and the working folder are there already; stopping at them also ends the climb.
    if (const std::string parent = FolderOf(folder); parent != "/" && parent != ".") {
        if (DWORD error = EnsureFolder(parent); error != ERROR_SUCCESS) return error;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return errno == EACCES || errno == EPERM || errno == EROFS ? ERROR_ACCESS_DENIED : ERROR_CANTWRITE;
    }
    return ERROR_SUCCESS;
}

}  // namespace

std::string SettingsFilePath() { return SettingsFolder() + "/settings.reg"; }

SettingsDocument LoadSettings() {
    std::string path = SettingsFilePath();
    std::string text;
    ReadOutcome outcome = ReadWholeFile(path, text);
    if (outcome == ReadOutcome::Missing) return {};
    if (outcome == ReadOutcome::Read) {
        SettingsParseResult parsed = ParseSettings(text);
        if (parsed.ok) return std::move(parsed.document);
    }
    // Kept for the user to inspect, never over an earlier damaged copy; the next save starts afresh.
    std::string aside = path + ".damaged";
    for (int n = 1; n < 1000 && ::access(aside.c_str(), F_OK) == 0; ++n) aside = path + ".damaged." + std::to_string(n);
    ::rename(path.c_str(), aside.c_str());
    return {};
}

DWORD SaveSettings(const SettingsDocument& document) {
    if (DWORD error = EnsureFolder(SettingsFolder()); error != ERROR_SUCCESS) return error;
    DWORD error = ReplaceHostFile(SettingsFilePath(), FormatSettings(document));
    if (error == ERROR_SUCCESS || error == ERROR_ACCESS_DENIED) return error;
    return ERROR_CANTWRITE;
}

}  // namespace device
