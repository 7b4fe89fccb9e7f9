// The device's one host. Kept alone in its file so that a test may link its own instead.
#include "platform/host/Host.h"

namespace device {

namespace {

std::unique_ptr<Host>& Slot() {
    static std::unique_ptr<Host> host;
    return host;
}

}  // namespace

Host& CurrentHost() { return *Slot(); }
void SetCurrentHost(std::unique_ptr<Host> host) { Slot() = std::move(host); }

}  // namespace device
