#include "platform/host/entry/ClosingHost.h"

#include <algorithm>

#include "platform/host/entry/CloseSignals.h"

namespace device {
namespace {

// How long a signal may wait to be noticed.
constexpr int SignalSlice = 100;  // ms

}  // namespace

void ClosingHost::WaitForEvents(int timeoutMs, std::vector<RawEvent>& events) {
    // Once a signal asked the program to close, the person and the script have no more say.
    if (AddCloseRequests(events)) {
        if (events.empty()) PauseWhileClosing(timeoutMs);
        return;
    }
    shown->WaitForEvents(timeoutMs < 0 ? SignalSlice : std::min(timeoutMs, SignalSlice), events);
}

}  // namespace device
