#include "platform/host/headless/HeadlessHost.h"

#include "platform/host/headless/ReadableWait.h"

namespace device {

namespace {

// The shorter of two waits, -1 being none.
int Sooner(int a, int b) {
    if (a < 0) return b;
    if (b < 0) return a;
    return a < b ? a : b;
}

}  // namespace

HeadlessHost::HeadlessHost(ScriptedInput input) : input(std::move(input)) {}

void HeadlessHost::WaitForEvents(const WaitRequest& request, std::vector<RawEvent>& events) {
    const std::uint64_t timerDue = now + static_cast<std::uint64_t>(request.timeoutMs < 0 ? 0 : request.timeoutMs);
    for (;;) {
        const int scriptWait = input ? input(now, events) : -1;
        if (!events.empty()) return;
        const int timerWait = request.timeoutMs < 0 ? -1 : static_cast<int>(timerDue - now);
        const int wait = Sooner(scriptWait, timerWait);
        if (wait < 0 && request.readable.empty()) {
            // Nothing can ever arrive: end rather than sleep for good.
            events.push_back(RawEvent{RawEventKind::Quit});
            return;
        }
        // Real time passes too, so that other processes get to answer a sleeping script.
        const int waited = WaitReadable(request.readable, wait);
        if (wait < 0 || waited < wait) {
            now += static_cast<std::uint64_t>(waited);  // a descriptor woke us
            return;
        }
        now += static_cast<std::uint64_t>(wait);
        if (wait == timerWait) return;  // the timer is due
    }
}

}  // namespace device
