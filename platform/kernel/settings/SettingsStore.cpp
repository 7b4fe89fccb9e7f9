/*
 * Finds the settings file from the environment, loads it into a document and writes a document
 * back. Loading stamps the file, reads it whole under a size limit and hands the text to the
 * parser; a missing file gives an empty document, while an unreadable or unparsable one is first
 * put aside. Saving makes the folder, then replaces the file with the formatted text. No state is
 * held here between calls: a caller compares stamps to learn whether the file has changed.
 */
#include "platform/kernel/settings/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/api/kernel.h"
#include "platform/kernel/files/HostIo.h"
#include "platform/kernel/files/HostPaths.h"
#include "platform/kernel/files/HostReplacement.h"
#include "platform/kernel/files/StateFolder.h"
#include "platform/kernel/settings/DamagedCopies.h"
#include "platform/kernel/settings/LargePages.h"

namespace device {
namespace {

constexpr std::size_t MaxSettingsBytes = 16 * 1024 * 1024;

std::string SettingsFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // Relative values are to be ignored, as the base-directory convention asks.
    std::string base = config != nullptr && config[0] == '/' ? config : HomeFolder() + "/.config";
    return base + "/quiltpage";
}

SettingsFileStamp StampOf(const std::string& path, const struct stat& info) {
    SettingsFileStamp stamp;
    stamp.path = path;
    stamp.present = true;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.modified = info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec;
    stamp.changed = info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec;
    return stamp;
}

enum class ReadOutcome { Read, Missing, Unreadable };

// On Unreadable, `text` may already hold part of the file, so it is used only after Read. `stamp`
// is left as passed in when the open fails.
ReadOutcome ReadWholeFile(const std::string& path, std::string& text, SettingsFileStamp& stamp) {
    // A named pipe in the file's place would block the open, and with it the program's start.
    struct stat info {};
    int fd = OpenWithoutHanging(path, O_RDONLY | O_CLOEXEC, 0, info);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Missing : ReadOutcome::Unreadable;
    // Stamped before the first read, so a write that lands during the loop is not covered by the
    // stamp.
    stamp = StampOf(path, info);
    // The reported size only guides the reservation; the loop below applies the limit to the bytes
    // that really arrive.
    if (S_ISREG(info.st_mode) && static_cast<std::uint64_t>(info.st_size) <= MaxSettingsBytes) {
        text.reserve(static_cast<std::size_t>(info.st_size));
        PreferLargePages(text.data(), text.capacity());
    }
    char chunk[65536];
    ReadOutcome outcome = ReadOutcome::Read;
    while (true) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        // Checked before appending: exactly 16777216 bytes pass, one more fails.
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

// Climbs to the nearest existing folder, then creates downwards: with only /home/u present,
// /home/u/.config/quiltpage makes .config first, then quiltpage.
DWORD EnsureFolder(const std::string& folder) {
    struct stat info {};
    if (::stat(folder.c_str(), &info) == 0) return S_ISDIR(info.st_mode) ? ERROR_SUCCESS : ERROR_CANTWRITE;
    // The root and the working folder are there already; stopping at them also ends the climb.
    if (const std::string parent = FolderOf(folder); parent != "/" && parent != ".") {
        if (DWORD error = EnsureFolder(parent); error != ERROR_SUCCESS) return error;
    }
    // EEXIST counts as success, since another process may create the folder between the stat and
    // this call.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        return errno == EACCES || errno == EPERM || errno == EROFS ? ERROR_ACCESS_DENIED : ERROR_CANTWRITE;
    }
    return ERROR_SUCCESS;
}

}  // namespace

std::string SettingsFilePath() { return SettingsFolder() + "/settings.reg"; }

SettingsFileStamp CurrentSettingsStamp() {
    const std::string path = SettingsFilePath();
    struct stat info {};
    // Any stat failure gives a stamp with just the path and `present` false.
    if (::stat(path.c_str(), &info) != 0) return {path};
    return StampOf(path, info);
}

SettingsDocument LoadSettings(SettingsFileStamp* stamp) {
    std::string path = SettingsFilePath();
    std::string text;
    SettingsFileStamp read{path};
    ReadOutcome outcome = ReadWholeFile(path, text, read);
    if (stamp != nullptr) *stamp = read;
    if (outcome == ReadOutcome::Missing) return {};
    if (outcome == ReadOutcome::Read) {
        SettingsParseResult parsed = ParseSettings(std::move(text));
        if (parsed.ok) return std::move(parsed.document);
    }
    // Kept for the user to inspect; the next save starts afresh.
    KeepDamagedCopy(path);
    // The first stamp describes the file just put aside, so the path is looked at again.
    if (stamp != nullptr) *stamp = CurrentSettingsStamp();
    return {};
}

DWORD SaveSettings(const SettingsDocument& document) {
    if (DWORD error = EnsureFolder(SettingsFolder()); error != ERROR_SUCCESS) return error;
    DWORD error = ReplaceHostFile(SettingsFilePath(), FormatSettings(document));
    // Other errors are folded into ERROR_CANTWRITE, keeping to the results callers are promised.
    if (error == ERROR_SUCCESS || error == ERROR_ACCESS_DENIED) return error;
    return ERROR_CANTWRITE;
}

}  // namespace device
