// Lets the window host's event wait wake for descriptors (the instance socket): a small thread
// polls them and pushes one SDL event when one is readable.
#pragma once

#include <SDL.h>

#include <mutex>
#include <thread>
#include <vector>

namespace device {

class SdlDescriptorWaker {
public:
    // eventType: a type from SDL_RegisterEvents, which the host then ignores as input.
    explicit SdlDescriptorWaker(Uint32 eventType);
    ~SdlDescriptorWaker();
    SdlDescriptorWaker(const SdlDescriptorWaker&) = delete;
    SdlDescriptorWaker& operator=(const SdlDescriptorWaker&) = delete;

    // From now until one of fds is readable, which pushes one event and stops the watch until
    // the next call. Without a working thread it does nothing.
    void Watch(const std::vector<int>& fds);
    Uint32 EventType() const { return eventType; }

private:
    void Run();
    void Signal();

    Uint32 eventType;
    int control[2] = {-1, -1};
    std::mutex mutex;
    std::vector<int> watched;
    bool armed = false;
    bool stopping = false;
    std::thread thread;
};

}  // namespace device
