/*
 * Translates what the host reports about a file into the platform's attribute bits and file time.
 */
#include "platform/kernel/files/FileAttributes.h"

#include <unistd.h>

#include <cstdint>

#include "platform/kernel/files/HostPaths.h"

namespace device {

DWORD AttributesOf(const std::string& hostPath, const struct stat& info) {
    DWORD attributes = 0;
    if (S_ISDIR(info.st_mode)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // Asks the host about this process's access instead of reading mode bits, so a failed check of
    // any kind reads as read-only.
    if (::access(hostPath.c_str(), W_OK) != 0) attributes |= FILE_ATTRIBUTE_READONLY;
    const std::string name = NameOf(hostPath);
    if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}

FILETIME FileTimeFrom(const struct timespec& time) {
    constexpr std::int64_t SecondsFrom1601To1970 = 11644473600LL;
    // The Unix epoch becomes 116444736000000000 ticks; times before 1601 are clamped to 0.
    std::int64_t ticks = (static_cast<std::int64_t>(time.tv_sec) + SecondsFrom1601To1970) * 10000000LL + time.tv_nsec / 100;
    if (ticks < 0) ticks = 0;
    auto value = static_cast<std::uint64_t>(ticks);
    return {static_cast<DWORD>(value & 0xFFFFFFFFu), static_cast<DWORD>(value >> 32)};
}

}  // namespace device
