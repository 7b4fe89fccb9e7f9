// Input that comes from a script rather than a person: asked for whenever the device waits.
#pragma once

#include <functional>
#include <vector>

#include "platform/host/Host.h"

namespace device {

// Appends what the script does next; may sleep up to timeoutMs (-1: as long as it needs).
using ScriptedInput = std::function<void(int timeoutMs, std::vector<RawEvent>& events)>;

}  // namespace device
