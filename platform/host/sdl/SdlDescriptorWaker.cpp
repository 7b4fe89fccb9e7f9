/*
 * Polls descriptors on a thread of its own and pushes one SDL event when any becomes ready, so
 * that a loop waiting for SDL events wakes for them too. The mutex guards the watched set and the
 * armed and stopping flags; a byte in the control pipe makes the thread look at them again. Each
 * event disarms the watch, so Watch must be called again for the next one.
 */
#include "platform/host/sdl/SdlDescriptorWaker.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace device {

SdlDescriptorWaker::SdlDescriptorWaker(Uint32 eventType) : eventType(eventType) {
    // SDL_RegisterEvents returns this value when it has no event type left. Without a thread,
    // Watch and the destructor do nothing.
    if (eventType == static_cast<Uint32>(-1) || ::pipe2(control, O_CLOEXEC | O_NONBLOCK) != 0) {
        control[0] = control[1] = -1;
        return;
    }
    try {
        thread = std::thread([this] { Run(); });
    } catch (const std::system_error&) {
        ::close(control[0]);
        ::close(control[1]);
        control[0] = control[1] = -1;
    }
}

SdlDescriptorWaker::~SdlDescriptorWaker() {
    if (!thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Set before the signal, so that the woken thread sees it; the pipe is closed only after
        // the join, as the thread polls it until then.
        stopping = true;
    }
    Signal();
    thread.join();
    ::close(control[0]);
    ::close(control[1]);
}

void SdlDescriptorWaker::Signal() {
    const char byte = 0;
    // A full pipe already holds a wake-up.
    while (::write(control[1], &byte, 1) < 0 && errno == EINTR) {
    }
}

void SdlDescriptorWaker::Watch(const std::vector<int>& fds) {
    if (!thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The same set needs no wake-up while armed, but after an event it has to be armed again.
        if (armed && fds == watched) return;
        if (!armed && fds.empty()) return;
        watched = fds;
        armed = !fds.empty();
    }
    Signal();
}

void SdlDescriptorWaker::Run() {
    std::vector<pollfd> polled;
    for (;;) {
        polled.assign(1, pollfd{control[0], POLLIN, 0});
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (stopping) return;
            if (armed) {
                for (int fd : watched) polled.push_back(pollfd{fd, POLLIN, 0});
            }
        }
        if (::poll(polled.data(), polled.size(), -1) < 0) continue;
        if (polled[0].revents) {
            char drain[64];
            while (::read(control[0], drain, sizeof drain) > 0) {
            }
            continue;  // the watch changed
        }
        bool ready = false;
        for (std::size_t i = 1; i < polled.size(); ++i) ready = ready || polled[i].revents != 0;
        if (!ready) continue;
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Otherwise a descriptor left unread would flood the queue. Disarming before the push
            // keeps a Watch made in answer to the event from being undone.
            armed = false;
        }
        SDL_Event wake{};
        wake.type = eventType;
        SDL_PushEvent(&wake);
    }
}

}  // namespace device
