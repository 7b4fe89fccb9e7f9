// Opens the window host from its module beside the executable, so that only a start with a window
// loads SDL and the libraries it needs; a headless start maps none of them.
#pragma once

#include <memory>
#include <string>

#include "platform/host/Host.h"
#include "platform/host/ScriptedInput.h"

namespace device {

// Null, with a one-line reason in error, when the module cannot be loaded or opens no window.
std::unique_ptr<Host> LoadWindowHost(int zoom, ScriptedInput script, std::string& error);

}  // namespace device
