// Where the settings file lives and how it is read and saved.
#pragma once

#include <cstdint>
#include <string>

#include "platform/kernel/settings/SettingsFile.h"

namespace device {

// $XDG_CONFIG_HOME/quiltpage/settings.reg, or under $HOME/.config; read from the environment each time.
std::string SettingsFilePath();

// One version of the file on disk: the file is read again only when its stamp changes.
struct SettingsFileStamp {
    std::string path;  // the place looked at, which follows the environment
    bool present = false;
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t modified = 0, changed = 0;  // nanoseconds
    bool operator==(const SettingsFileStamp&) const = default;
};

SettingsFileStamp CurrentSettingsStamp();

// The store as the file holds it, and the stamp of what was read. A missing file is an empty store; a damaged or unreadable one
// is moved aside (see DamagedCopies.h) and also reads as empty.
SettingsDocument LoadSettings(SettingsFileStamp* stamp = nullptr);

// Rewrites the file atomically, creating its folder when needed. ERROR_SUCCESS, or
// ERROR_ACCESS_DENIED / ERROR_CANTWRITE with the file as it was.
DWORD SaveSettings(const SettingsDocument& document);

}  // namespace device
