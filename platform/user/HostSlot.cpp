// The host the device shows itself through. It lives with the window system, the lowest layer that
// talks to it: the message loop waits on it and presents to it, the edit control reaches its clipboard.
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
