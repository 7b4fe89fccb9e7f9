// The current-host slot for this test binary, weak so the device's own definition wins once linked.
#include "platform/host/Host.h"

namespace device {

namespace {

std::unique_ptr<Host>& Slot() {
    static std::unique_ptr<Host> host;
    return host;
}

}  // namespace

__attribute__((weak)) Host& CurrentHost() { return *Slot(); }
__attribute__((weak)) void SetCurrentHost(std::unique_ptr<Host> host) { Slot() = std::move(host); }

}  // namespace device
