/*
 * Takes an exclusive flock on a file by trying without blocking every 5 ms until the time-out, and
 * holds it for as long as the descriptor stays open.
 */
#include "platform/shell/instance/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <thread>

namespace device {

bool InstanceLock::Acquire(const std::string& path, std::chrono::milliseconds timeout) {
    Release();
    UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!fd) return false;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) == 0) {
            file = std::move(fd);
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) return false;
        // Checked after an attempt, so even a zero time-out tries once.
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

}  // namespace device
