#include "platform/host/headless/HeadlessHost.h"

#include "platform/host/common/ReadableWait.h"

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
    for (;;) {
        const int scriptWait = input ? input(now, events) : -1;
        if (!events.empty()) return;
        const int wait = Sooner(scriptWait, request.timeoutMs);
        if (wait < 0 && request.readable.empty()) {
            // Nothing can ever arrive: end rather than sleep for good.
            events.push_back(RawEvent{RawEventKind::Quit});
            return;
        }
        // Real time passes too, so that other processes get to answer a sleeping script.
        const int waited = WaitReadable(request.readable, wait);
        if (wait >= 0 && waited < wait) {
            now += static_cast<std::uint64_t>(waited);  // a descriptor woke us
            return;
        }
        if (wait < 0) {
            now += static_cast<std::uint64_t>(waited);
            return;
        }
        now += static_cast<std::uint64_t>(wait);
        if (wait == request.timeoutMs) return;  // a timer is due
    }
}

}  // namespace device
