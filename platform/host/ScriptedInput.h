// Input that comes from a script rather than a person: asked for whenever the device waits.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/host/Host.h"

namespace device {

// Appends what the script does at nowMs (the host's clock) and returns 0, or appends nothing and
// returns how long the script waits before it has more to do (-1: until something else comes, such as
// the next line of a script read from a pipe). The
// script never sleeps itself: the host sleeps, so that it can wake for input and timers meanwhile.
using ScriptedInput = std::function<int(std::uint64_t nowMs, std::vector<RawEvent>& events)>;

}  // namespace device
