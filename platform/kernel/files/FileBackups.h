// Earlier versions of the files that saves replace, kept in the state folder's "backups" so that a
// change nobody meant to keep can be taken back after the fact. A file gets one backup per run: the
// first time it is replaced, unless its current version is one this run wrote.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <vector>

namespace device {

constexpr std::size_t BackupsPerFile = 20;
constexpr std::uint64_t BackupBytesInAll = 256ull * 1024 * 1024;

// True when the file described by `info` is to be backed up before it is replaced now.
bool NeedsBackup(const struct stat& info);
// The version of the file described by `info` is this run's own.
void NoteWrittenByThisRun(const struct stat& info);

// How the backup takes the bytes: a copy, or a second name for a private copy of the file. Never a
// second name for the user's file itself: a crash before its replacement would leave it with two
// links, and the next save would write it in place, backup and all.
enum class BackupSource { UserFile, PrivateCopy };

// Keeps the bytes of the file at `current` as the newest backup of the file named `target`, then
// drops what the limits no longer allow. A backup that cannot be made is skipped: it never stops
// the save.
void KeepBackup(const std::string& target, const std::string& current, std::uint64_t size, BackupSource source);

// A backup's name: the file's name, the local time and milliseconds ("page.html.20260102-030405.678").
std::string BackupName(const std::string& fileName, std::int64_t unixMilliseconds);

struct BackupEntry {
    std::string name;
    std::uint64_t bytes = 0;
};
// Of the folder's entries, the names to delete: beyond the newest `perFile` of each file name, then
// the oldest until the rest fit in `inAll` bytes. Names that are not backups are left alone.
std::vector<std::string> BackupsToDrop(const std::vector<BackupEntry>& entries, std::size_t perFile,
                                       std::uint64_t inAll);

}  // namespace device
