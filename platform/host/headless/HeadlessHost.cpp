#include "platform/host/headless/HeadlessHost.h"

namespace device {

HeadlessHost::HeadlessHost(ScriptedInput input) : input(std::move(input)) {}

void HeadlessHost::WaitForEvents(int timeoutMs, std::vector<RawEvent>& events) { input(timeoutMs, events); }

}  // namespace device
