#include "platform/host/entry/ClosingHost.h"

#include "platform/host/entry/CloseSignals.h"

namespace device {

void ClosingHost::WaitForEvents(const WaitRequest& request, std::vector<RawEvent>& events) {
    // Once a signal asked the program to close, the person and the script have no more say.
    if (AddCloseRequests(events)) {
        if (events.empty()) PauseWhileClosing(request.timeoutMs);
        return;
    }
    // A wait with neither a time-out nor a descriptor is one for which nothing can come (the headless
    // host ends it): a signal is no reason to keep it open.
    const int signals = CloseSignalDescriptor();
    if (signals < 0 || (request.timeoutMs < 0 && request.readable.empty())) {
        shown->WaitForEvents(request, events);
        return;
    }
    WaitRequest withSignals = request;
    withSignals.readable.push_back(signals);
    shown->WaitForEvents(withSignals, events);
}

}  // namespace device
