#include "platform/host/headless/HeadlessHost.h"

#include <algorithm>

#include "platform/host/common/CloseSignals.h"

namespace device {

HeadlessHost::HeadlessHost(ScriptedInput input) : input(std::move(input)) {}

namespace {
constexpr int ClosingPause = 20;  // ms, while a window that was asked to close has not closed yet
}

void HeadlessHost::WaitForEvents(int timeoutMs, std::vector<RawEvent>& events) {
    // Once a signal asked the program to close, the script has no more say.
    if (AddCloseRequests(events)) {
        if (events.empty()) WaitForCloseSignal(timeoutMs < 0 ? ClosingPause : std::min(timeoutMs, ClosingPause));
        return;
    }
    input(timeoutMs, events);
}

}  // namespace device
