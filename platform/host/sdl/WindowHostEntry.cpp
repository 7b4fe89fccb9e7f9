// The window host's door when it is built as a module of its own (loaded by WindowHostLoader).
#include "platform/host/sdl/SdlHost.h"
#include "platform/host/sdl/WindowHostEntry.h"

extern "C" device::Host* QuiltpageCreateWindowHost(int zoom, device::ScriptedInput* script, std::string* error) {
    return device::CreateSdlHost(zoom, std::move(*script), *error).release();
}
