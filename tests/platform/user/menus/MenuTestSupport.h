// A host whose answers are computed when the loop waits, so a test can read an open popup and tap it.
#pragma once

#include <functional>
#include <vector>

#include "platform/user/WindowTestSupport.h"

namespace test {

class StepHost : public PlaybackHost {
public:
    using Step = std::function<std::vector<device::RawEvent>()>;
    // Each wait uses up one step, and the step runs only now, so it can look at whatever is open
    // at that moment. Once the steps run out, PlaybackHost answers the waits.
    void WaitForEvents(const device::WaitRequest& request, std::vector<device::RawEvent>& events) override {
        if (!steps.empty()) {
            // Taken out of the list before it is called, so a step may add further steps without
            // disturbing the one that is running.
            Step step = std::move(steps.front());
            steps.erase(steps.begin());
            for (const auto& e : step()) events.push_back(e);
            ++waits;
            return;
        }
        PlaybackHost::WaitForEvents(request, events);
    }
    std::vector<Step> steps;
};

inline std::vector<device::RawEvent> Tap(POINT p) {
    return {Stylus(device::RawEventKind::StylusDown, p.x, p.y), Stylus(device::RawEventKind::StylusUp, p.x, p.y)};
}
inline POINT Centre(const RECT& r) { return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
inline std::vector<device::RawEvent> Keys(std::initializer_list<WORD> keys) {
    std::vector<device::RawEvent> events;
    for (WORD k : keys) {
        events.push_back(Key(device::RawEventKind::KeyDown, k));
        events.push_back(Key(device::RawEventKind::KeyUp, k));
    }
    return events;
}

class StepHostTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        auto owned = std::make_unique<StepHost>();
        // The raw pointers are taken before ownership moves to the current host, and they are
        // valid only while that host stays installed. The inherited pointer is redirected too, so
        // both names reach the same object.
        stepHost = owned.get();
        host = owned.get();
        device::SetCurrentHost(std::move(owned));
    }
    StepHost* stepHost = nullptr;
};

}  // namespace test
