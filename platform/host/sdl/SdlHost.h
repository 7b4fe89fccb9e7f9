// The window host: the screen in a real desktop window, the keyboard, the mouse as the stylus.
#pragma once

#include <memory>
#include <string>

#include "platform/host/Host.h"
#include "platform/host/ScriptedInput.h"

namespace device {

// zoom 0 chooses a whole-number scale that suits the desktop; no zoom is larger than fits the work
// area. The window opens with the first frame shown. With a script, its input is taken whenever the
// desktop has none. Null, with a one-line reason in error, when there is no display (SDL's invisible
// fallback drivers count as none unless SDL_VIDEODRIVER asks for one).
std::unique_ptr<Host> CreateSdlHost(int zoom, ScriptedInput script, std::string& error);

}  // namespace device
