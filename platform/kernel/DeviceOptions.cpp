#include "platform/kernel/DeviceOptions.h"

#include <chrono>

#include "platform/host/Host.h"

namespace device {

DeviceOptions& Options() {
    static DeviceOptions options;
    return options;
}

int ScaleForDpi(int pixelsAt96) { return pixelsAt96 * Options().dpi / 96; }

namespace {

std::uint64_t SteadyNowMs() {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count());
}

std::unique_ptr<Host>& HostSlot() {
    static std::unique_ptr<Host> host;
    return host;
}

}  // namespace

std::uint64_t Host::NowMs() const { return SteadyNowMs(); }

// The host slot lives with the options because every library of the device links this one last.
// Weak, so that a test binary may bring its own host slot.
__attribute__((weak)) Host& CurrentHost() { return *HostSlot(); }
std::uint64_t HostNowMs() { return HostSlot() ? CurrentHost().NowMs() : SteadyNowMs(); }

__attribute__((weak)) void SetCurrentHost(std::unique_ptr<Host> host) { HostSlot() = std::move(host); }

}  // namespace device
