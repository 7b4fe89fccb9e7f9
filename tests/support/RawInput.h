// Input as a host delivers it, for tests that drive controls the way a person would.
#pragma once

#include "platform/api/platform.h"
#include "platform/host/Host.h"
#include "platform/user/HostInput.h"

namespace test {

// Takes every queued message through the same steps a message loop does.
inline void PumpMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

// Queues one raw event; it becomes a message when a loop (or PumpMessages) takes it.
inline void DeliverRaw(device::RawEventKind kind, int x, int y, WORD key = 0) {
    device::RawEvent event;
    event.kind = kind;
    event.x = x;
    event.y = y;
    event.key = key;
    device::DeliverRawEvent(event);
}

}  // namespace test
