/*
 * Holds posted messages, raw host events and a quit request, and serves them in that order. A raw
 * event is routed only when no posted message passes the filter and no quit is pending, so its
 * target is chosen after earlier messages have been taken.
 */
#include "platform/user/MessageQueue.h"

#include <deque>

#include "platform/user/InputRouting.h"
#include "platform/user/Window.h"

namespace device {

namespace {

struct QueueState {
    std::deque<MSG> posted;
    std::deque<RawEvent> raw;
    bool quitRequested = false;
    int quitCode = 0;
};

QueueState& State() {
    static QueueState state;
    return state;
}

const HWND ThreadMessagesOnly = reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1));

bool WindowPasses(const MessageFilter& filter, HWND target) {
    if (filter.window == nullptr) return true;
    // This filter value selects messages posted to no window.
    if (filter.window == ThreadMessagesOnly) return target == nullptr;
    Window* wanted = FindWindowRecord(filter.window);
    Window* w = FindWindowRecord(target);
    return wanted && w && IsDescendantOf(*w, *wanted);
}

bool NumberPasses(const MessageFilter& filter, UINT message) {
    if (filter.first == 0 && filter.last == 0) return true;
    return message >= filter.first && message <= filter.last;
}

// A message posted to a window is worth keeping only while the window exists.
bool Deliverable(const MSG& msg) { return msg.hwnd == nullptr || FindWindowRecord(msg.hwnd) != nullptr; }

// Takes the oldest match and leaves refused messages in their order. Messages for destroyed
// windows are discarded on the way, even when only peeking.
bool TakePosted(const MessageFilter& filter, Removal removal, MSG& out) {
    auto& posted = State().posted;
    for (auto it = posted.begin(); it != posted.end();) {
        if (!Deliverable(*it)) {
            it = posted.erase(it);
            continue;
        }
        if (WindowPasses(filter, it->hwnd) && NumberPasses(filter, it->message)) {
            // Copied out first, because erasing invalidates the iterator.
            out = *it;
            if (removal == Removal::Remove) posted.erase(it);
            return true;
        }
        ++it;
    }
    return false;
}

bool TakeQuit(Removal removal, MSG& out) {
    QueueState& state = State();
    if (!state.quitRequested) return false;
    out = MSG{};
    out.message = WM_QUIT;
    // Widening through intptr_t keeps the sign, so an exit code of -1 casts back to -1.
    out.wParam = static_cast<WPARAM>(static_cast<std::intptr_t>(state.quitCode));
    out.time = DeviceTime();
    out.pt = LastStylusPoint();
    // A peek that keeps the message leaves the request standing; removal ends it, giving one
    // WM_QUIT per request.
    if (removal == Removal::Remove) state.quitRequested = false;
    return true;
}

}  // namespace

void QueuePostedMessage(const MSG& msg, QueueEnd end) {
    if (end == QueueEnd::Front) {
        State().posted.push_front(msg);
    } else {
        State().posted.push_back(msg);
    }
}

void QueueRawInput(const RawEvent& event) { State().raw.push_back(event); }

void RequestQuit(int exitCode) {
    // A second request before the first is taken just replaces the exit code.
    State().quitRequested = true;
    State().quitCode = exitCode;
}

bool TakeQueuedMessage(const MessageFilter& filter, Removal removal, MSG& out) {
    for (;;) {
        if (TakePosted(filter, removal, out)) return true;
        // The quit request waits behind the posted messages the caller takes, and passes every
        // filter, so a filtered (nested) loop still ends.
        if (TakeQuit(removal, out)) return true;
        if (State().raw.empty()) return false;
        RawEvent event = State().raw.front();
        // Removed before routing, since a stylus press can activate a window and run its handlers;
        // a nested message loop there would otherwise route the same event again.
        State().raw.pop_front();
        // Routing may post nothing, or nothing the filter accepts, so the loop continues until the
        // raw queue is empty.
        RouteRawEvent(event);
    }
}

bool HasQueuedWork() {
    const QueueState& state = State();
    return !state.posted.empty() || state.quitRequested || !state.raw.empty();
}

// Truncation to 32 bits wraps after about 49.7 days, so compare times by unsigned subtraction.
DWORD DeviceTime() { return static_cast<DWORD>(HostNowMs()); }

void ResetMessageQueue() { State() = QueueState{}; }

}  // namespace device
