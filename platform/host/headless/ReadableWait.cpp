/*
 * Sleeps in poll on a set of descriptors and times the sleep on the steady clock, so a change of
 * the wall clock alters neither the time-out nor the result.
 */
#include "platform/host/headless/ReadableWait.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace device {

int WaitReadable(const std::vector<int>& fds, int timeoutMs) {
    std::vector<pollfd> polled;
    polled.reserve(fds.size());
    for (int fd : fds) polled.push_back(pollfd{fd, POLLIN, 0});
    const auto start = std::chrono::steady_clock::now();
    auto waited = [&] {
        return static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
    };
    for (;;) {
        // Interrupted after 30 of 100 ms, the next poll gets 70; the floor of 0 matters because a
        // negative value would wait forever.
        const int left = timeoutMs < 0 ? -1 : std::max(0, timeoutMs - waited());
        const int ready = ::poll(polled.data(), polled.size(), left);
        if (ready >= 0 || errno != EINTR) break;
    }
    return timeoutMs < 0 ? waited() : std::min(waited(), timeoutMs);
}

}  // namespace device
