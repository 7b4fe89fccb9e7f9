// What the window-host module exports: one C name, looked up by WindowHostLoader.
#pragma once

#include <string>

#include "platform/host/Host.h"
#include "platform/host/ScriptedInput.h"

extern "C" {
// CreateSdlHost; the caller owns the host returned (null, with the reason in error, on failure).
using QuiltpageCreateWindowHostFunction = device::Host* (*)(int zoom, device::ScriptedInput* script,
                                                            std::string* error);
device::Host* QuiltpageCreateWindowHost(int zoom, device::ScriptedInput* script, std::string* error);
}

inline constexpr char WindowHostEntryName[] = "QuiltpageCreateWindowHost";
inline constexpr char WindowHostModuleName[] = "quiltpage-window.so";
