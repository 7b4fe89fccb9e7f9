// TEMPORARY until the host area defines these.
#include "platform/host/Host.h"
namespace device {
namespace { std::unique_ptr<Host>& Slot() { static std::unique_ptr<Host> h; return h; } }
Host& CurrentHost() { return *Slot(); }
void SetCurrentHost(std::unique_ptr<Host> host) { Slot() = std::move(host); }
}
