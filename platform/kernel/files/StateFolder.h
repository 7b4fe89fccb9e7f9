// The per-user folders the device keeps its own files in, outside the user's documents.
#pragma once

#include <string>

namespace device {

// $HOME, else the password database's home, else "/".
std::string HomeFolder();

// $XDG_STATE_HOME, else ~/.local/state (a relative value is ignored, as the base-directory rules ask).
std::string StateHome();

// StateHome()/quiltpage, with `sub` appended when given. Made with mode 0700 where missing; empty when it cannot be made.
std::string StateFolder(const std::string& sub = {});

}  // namespace device
