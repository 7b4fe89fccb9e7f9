// Taking messages from the queue, and waiting for the host when there are none.
#include <vector>

#include "platform/api/kernel.h"
#include "platform/gdi/Framebuffer.h"
#include "platform/user/HostInput.h"
#include "platform/user/IdleHooks.h"
#include "platform/user/InputRouting.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/Painting.h"
#include "platform/user/Timers.h"
#include "platform/user/Window.h"

namespace device {

namespace {

MSG lastMessage{};

bool FilterValid(const MessageFilter& filter) {
    return filter.window == nullptr || filter.window == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1)) ||
           FindWindowRecord(filter.window) != nullptr;
}

}  // namespace

void DeliverRawEvent(const RawEvent& event) { QueueRawInput(event); }

namespace {

// False when painting queued something to handle first. An unchanged screen is not presented again.
bool Compose() {
    PaintPendingWindows();
    if (HasQueuedWork()) return false;
    const Framebuffer& screen = Screen();  // first, since a screen made to the options' size counts as drawn
    if (TakeScreenDrawn()) CurrentHost().Present(screen);
    return true;
}

}  // namespace

bool WaitForInput(const MessageFilter& filter, MSG& out) {
    // A device timer's work (the caret's blink) is painted in the same pass.
    RunDueDeviceTimers();
    if (HasQueuedWork() || !Compose()) return false;
    if (TakeDueTimer(filter, Removal::Remove, out)) return true;
    if (HasIdleHooks()) {
        RunIdleHooks();
        if (HasQueuedWork()) return false;
        if (HasPendingPaint() && !Compose()) return false;
    }
    WaitRequest request;
    request.timeoutMs = MillisecondsToNextTimer(filter);
    if (request.timeoutMs == 0) return false;
    request.readable = IdleDescriptors();
    std::vector<RawEvent> events;
    CurrentHost().WaitForEvents(request, events);
    for (const RawEvent& event : events) QueueRawInput(event);
    return false;
}

}  // namespace device

BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    device::MessageFilter filter{window, filterMin, filterMax};
    if (msg == nullptr || !device::FilterValid(filter)) {
        SetLastError(msg ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
        return -1;
    }
    while (!device::TakeQueuedMessage(filter, device::Removal::Remove, *msg)) {
        // The filtered window may go while we wait; a loop on it must not wait forever.
        if (!device::FilterValid(filter)) {
            SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return -1;
        }
        if (device::WaitForInput(filter, *msg)) break;
    }
    device::lastMessage = *msg;
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    device::MessageFilter filter{window, filterMin, filterMax};
    if (msg == nullptr || !device::FilterValid(filter)) return FALSE;
    auto removal = (removeFlags & PM_REMOVE) ? device::Removal::Remove : device::Removal::Keep;
    if (device::TakeQueuedMessage(filter, removal, *msg)) {
        device::lastMessage = *msg;
        return TRUE;
    }
    device::RunDueDeviceTimers();
    device::PaintPendingWindows();
    // A paint handler may have posted something; timers come only after that.
    if (device::TakeQueuedMessage(filter, removal, *msg) || device::TakeDueTimer(filter, removal, *msg)) {
        device::lastMessage = *msg;
        return TRUE;
    }
    return FALSE;
}

DWORD GetMessagePos() {
    const POINT& pt = device::lastMessage.pt;
    return MAKELONG(static_cast<WORD>(static_cast<SHORT>(pt.x)), static_cast<WORD>(static_cast<SHORT>(pt.y)));
}

LONG GetMessageTime() { return static_cast<LONG>(device::lastMessage.time); }
