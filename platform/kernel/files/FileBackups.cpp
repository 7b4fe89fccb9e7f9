#include "platform/kernel/files/FileBackups.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <set>
#include <tuple>
#include <utility>

#include "platform/kernel/files/HostIo.h"
#include "platform/kernel/files/HostPaths.h"
#include "platform/kernel/files/StateFolder.h"

namespace device {
namespace {

// "YYYYMMDD-HHMMSS.mmm"
constexpr std::size_t StampLength = 19;

// A version of a file: its identity and when it was last written, so that a version another
// program wrote since (in place, or as a new file that got a freed inode) is not taken for ours.
using Version = std::tuple<dev_t, ino_t, std::int64_t, std::int64_t, off_t>;

Version VersionOf(const struct stat& info) {
    return {info.st_dev, info.st_ino, info.st_mtim.tv_sec, info.st_mtim.tv_nsec, info.st_size};
}

std::mutex versionsLock;
std::set<Version>& OwnVersions() {
    static std::set<Version> versions;
    return versions;
}

bool IsStamp(const std::string& text) {
    if (text.size() != StampLength || text[8] != '-' || text[15] != '.') return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == 8 || i == 15) continue;
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

// Copies the whole file at `from` into a new file `to`: 0, or the errno of the failure (EEXIST when
// the name is taken); `to` does not stay behind half-written.
int CopyInto(const std::string& from, const std::string& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return errno;
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    int error = out < 0 ? errno : CopyFully(in, out);
    if (out >= 0 && ::close(out) != 0 && error == 0) error = errno;
    ::close(in);
    if (error != 0 && out >= 0) ::unlink(to.c_str());
    return error;
}

void Prune(const std::string& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (!listing) return;
    std::vector<BackupEntry> entries;
    while (dirent* entry = ::readdir(listing)) {
        struct stat info {};
        const std::string name = entry->d_name;
        if (::fstatat(::dirfd(listing), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
        entries.push_back(BackupEntry{name, static_cast<std::uint64_t>(info.st_size)});
    }
    ::closedir(listing);
    for (const std::string& name : BackupsToDrop(entries, BackupsPerFile, BackupBytesInAll)) {
        ::unlink((folder + "/" + name).c_str());
    }
}

}  // namespace

bool NeedsBackup(const struct stat& info) {
    std::lock_guard lock(versionsLock);
    return !OwnVersions().contains(VersionOf(info));
}

void NoteWrittenByThisRun(const struct stat& info) {
    std::lock_guard lock(versionsLock);
    OwnVersions().insert(VersionOf(info));
}

std::string BackupName(const std::string& fileName, std::int64_t unixMilliseconds) {
    const std::time_t seconds = static_cast<std::time_t>(unixMilliseconds / 1000);
    std::tm local {};
    ::localtime_r(&seconds, &local);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(unixMilliseconds % 1000));
    return fileName + "." + stamp;
}

void KeepBackup(const std::string& target, const std::string& current, std::uint64_t size, BackupSource source) {
    // A file the limits would drop at once is not worth the copy.
    if (size > BackupBytesInAll) return;
    const std::string folder = StateFolder("backups");
    if (folder.empty()) return;
    std::int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch()).count();
    // Two backups in one millisecond take the next free one.
    for (int attempt = 0; attempt < 100; ++attempt, ++now) {
        const std::string backup = folder + "/" + BackupName(NameOf(target), now);
        // A private copy that is about to go can simply change hands where the folders share a disk.
        int error = ENOTSUP;
        if (source == BackupSource::PrivateCopy) error = ::link(current.c_str(), backup.c_str()) == 0 ? 0 : errno;
        if (error != 0 && error != EEXIST) error = CopyInto(current, backup);
        if (error == 0) break;
        if (error != EEXIST) return;
    }
    Prune(folder);
}

std::vector<std::string> BackupsToDrop(const std::vector<BackupEntry>& entries, std::size_t perFile,
                                       std::uint64_t inAll) {
    struct Backup {
        std::string stamp;
        const BackupEntry* entry;
    };
    std::map<std::string, std::vector<Backup>> byFile;
    for (const BackupEntry& entry : entries) {
        if (entry.name.size() < StampLength + 2) continue;
        const std::size_t split = entry.name.size() - StampLength;
        std::string stamp = entry.name.substr(split);
        if (entry.name[split - 1] != '.' || !IsStamp(stamp)) continue;
        byFile[entry.name.substr(0, split - 1)].push_back(Backup{std::move(stamp), &entry});
    }
    std::vector<std::string> dropped;
    std::vector<Backup> kept;
    for (auto& [file, versions] : byFile) {
        std::sort(versions.begin(), versions.end(), [](const Backup& a, const Backup& b) { return a.stamp > b.stamp; });
        for (std::size_t i = 0; i < versions.size(); ++i) {
            if (i < perFile)
                kept.push_back(versions[i]);
            else
                dropped.push_back(versions[i].entry->name);
        }
    }
    std::sort(kept.begin(), kept.end(), [](const Backup& a, const Backup& b) { return a.stamp > b.stamp; });
    std::uint64_t total = 0;
    for (const Backup& backup : kept) {
        total += backup.entry->bytes;
        if (total > inAll) dropped.push_back(backup.entry->name);
    }
    return dropped;
}

}  // namespace device
