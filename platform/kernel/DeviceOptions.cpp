#include "platform/kernel/DeviceOptions.h"

#include "platform/host/Host.h"

namespace device {

DeviceOptions& Options() {
    static DeviceOptions options;
    return options;
}

int ScaleForDpi(int pixelsAt96) { return pixelsAt96 * Options().dpi / 96; }

namespace {

std::unique_ptr<Host>& HostSlot() {
    static std::unique_ptr<Host> host;
    return host;
}

}  // namespace

// The host slot lives with the options because every library of the device links this one last.
// Weak, so that a test binary may bring its own host slot.
__attribute__((weak)) Host& CurrentHost() { return *HostSlot(); }
__attribute__((weak)) void SetCurrentHost(std::unique_ptr<Host> host) { HostSlot() = std::move(host); }

}  // namespace device
