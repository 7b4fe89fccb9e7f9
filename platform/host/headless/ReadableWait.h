// Sleeping on descriptors: how both hosts let the instance socket wake them.
#pragma once

#include <vector>

namespace device {

// Waits until one of fds is readable (or hung up) or timeoutMs passed (-1: no time-out); an
// interrupted wait goes on for the rest of the time. Returns the milliseconds actually waited.
int WaitReadable(const std::vector<int>& fds, int timeoutMs);

}  // namespace device
