// The per-user start-up lock: held by a starting instance from its look for a running one until
// its own window is published, so of two simultaneous starts one always finds the other.
#pragma once

#include <chrono>
#include <string>

#include "platform/shell/instance/UniqueFd.h"

namespace device {

class InstanceLock {
public:
    // Waits up to timeout for the lock on the file at path (created mode 0600 if missing). The
    // kernel lets go of it when the process ends, so a crashed start never blocks the next.
    bool Acquire(const std::string& path, std::chrono::milliseconds timeout);
    void Release() { file.Reset(); }
    bool Held() const { return static_cast<bool>(file); }

private:
    UniqueFd file;
};

}  // namespace device
