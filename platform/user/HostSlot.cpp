// The host the device shows itself through. It lives with the window system, the lowest layer that
// talks to it: the message loop waits on it and presents to it, the edit control reaches its clipboard.
#include <chrono>

#include "platform/host/Host.h"

namespace device {

namespace {

std::unique_ptr<Host>& Slot() {
    static std::unique_ptr<Host> host;
    return host;
}

std::uint64_t SteadyNowMs() {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

}  // namespace

std::uint64_t Host::NowMs() const { return SteadyNowMs(); }

Host& CurrentHost() { return *Slot(); }
void SetCurrentHost(std::unique_ptr<Host> host) { Slot() = std::move(host); }
std::uint64_t HostNowMs() { return Slot() ? Slot()->NowMs() : SteadyNowMs(); }

}  // namespace device
