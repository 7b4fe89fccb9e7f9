#include "platform/host/headless/HeadlessHost.h"

#include "platform/host/common/CloseSignals.h"

namespace device {

HeadlessHost::HeadlessHost(ScriptedInput input) : input(std::move(input)) {}

void HeadlessHost::WaitForEvents(int timeoutMs, std::vector<RawEvent>& events) {
    // Once a signal asked the program to close, the script has no more say.
    if (AddCloseRequests(events)) {
        if (events.empty()) PauseWhileClosing(timeoutMs);
        return;
    }
    input(timeoutMs, events);
}

}  // namespace device
