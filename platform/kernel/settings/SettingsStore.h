// Where the settings file lives and how it is read and saved.
#pragma once

#include <string>

#include "platform/kernel/settings/SettingsFile.h"

namespace device {

// $XDG_CONFIG_HOME/quiltpage/settings.reg, or under $HOME/.config; read from the environment each time.
std::string SettingsFilePath();

// The store as the file holds it. A missing file is an empty store; a damaged or unreadable one
// is moved aside (to the same name with ".damaged" added, then ".damaged.1" and on when that is
// taken) and also reads as empty.
SettingsDocument LoadSettings();

// Rewrites the file atomically, creating its folder when needed. ERROR_SUCCESS, or
// ERROR_ACCESS_DENIED / ERROR_CANTWRITE with the file as it was.
DWORD SaveSettings(const SettingsDocument& document);

}  // namespace device
