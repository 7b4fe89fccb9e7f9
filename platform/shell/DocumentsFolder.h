// Where the personal documents folder lives on the host, following the desktop's user-dirs rules.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace device {

// Reads one environment variable; nullopt when it is unset.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;

EnvironmentLookup ProcessEnvironment();

// $XDG_DOCUMENTS_DIR, else the XDG_DOCUMENTS_DIR entry of $XDG_CONFIG_HOME/user-dirs.dirs (default
// $HOME/.config) with $HOME expanded, else $HOME/Documents. Only absolute results count; nullopt
// when none can be determined.
std::optional<std::string> DocumentsFolderHostPath(const EnvironmentLookup& environment);

// The value of `key` in user-dirs.dirs text ("$HOME/..." expanded with `home`, or an absolute
// path); nullopt when the entry is missing or unusable.
std::optional<std::string> UserDirsEntry(const std::string& text, const std::string& key, const std::string& home);

}  // namespace device
