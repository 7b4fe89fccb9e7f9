/*
 * Keeps two lists of timers in one shared state: those of SetTimer, which become WM_TIMER messages
 * on request, and internal ones whose callbacks run directly. Due times are absolute host
 * milliseconds and nothing fires by itself: a loop has to call TakeDueTimer and
 * RunDueDeviceTimers, and can ask MillisecondsToNextTimer how long to wait. A timer that fires is
 * due again one interval from that moment, so missed intervals are not made up.
 */
#include "platform/user/Timers.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "platform/api/kernel.h"
#include "platform/host/Host.h"
#include "platform/user/InputRouting.h"
#include "platform/user/Window.h"

namespace device {

namespace {

struct WindowTimer {
    HWND window = nullptr;  // null: a thread timer
    UINT_PTR id = 0;
    UINT interval = 0;
    TIMERPROC proc = nullptr;
    std::uint64_t due = 0;
    std::uint64_t order = 0;  // ties on due go to the older timer
};

struct DeviceTimer {
    const void* key = nullptr;
    UINT interval = 0;
    std::function<void()> callback;
    std::uint64_t due = 0;
};

struct TimerState {
    std::vector<WindowTimer> timers;
    std::vector<DeviceTimer> deviceTimers;
    std::uint64_t nextOrder = 0;
    UINT_PTR nextThreadId = 1;
};

TimerState& State() {
    static TimerState state;
    return state;
}

// An interval of 0 is raised to the minimum, so a timer is never due at the moment it is set.
UINT ClampInterval(UINT ms) { return std::clamp<UINT>(ms, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM); }

std::vector<WindowTimer>::iterator Find(HWND window, UINT_PTR id) {
    auto& timers = State().timers;
    return std::find_if(timers.begin(), timers.end(),
                        [&](const WindowTimer& t) { return t.window == window && t.id == id; });
}

UINT_PTR FreeThreadId() {
    TimerState& state = State();
    for (;;) {
        const UINT_PTR id = state.nextThreadId++;
        // 0 is passed over because SetTimer returns it for failure, and a number still in use
        // because it would name two timers.
        if (id != 0 && Find(nullptr, id) == state.timers.end()) return id;
    }
}

// Whether a loop with this filter takes the timer's messages.
bool Passes(const MessageFilter& filter, const WindowTimer& timer) {
    // The filter's range has to include WM_TIMER: a loop that takes only 0x100 to 0x108, the
    // keyboard messages, gets no timer, as WM_TIMER is 0x113.
    if ((filter.first != 0 || filter.last != 0) && (WM_TIMER < filter.first || WM_TIMER > filter.last)) return false;
    if (filter.window == nullptr) return true;
    if (filter.window == reinterpret_cast<HWND>(static_cast<std::intptr_t>(-1))) return timer.window == nullptr;
    Window* wanted = FindWindowRecord(filter.window);
    // A thread timer has no window, so a loop filtered to one window does not take it.
    Window* w = timer.window ? FindWindowRecord(timer.window) : nullptr;
    return wanted && w && IsDescendantOf(*w, *wanted);
}

}  // namespace

bool TakeDueTimer(const MessageFilter& filter, Removal removal, MSG& out) {
    auto& timers = State().timers;
    std::erase_if(timers, [](const WindowTimer& t) { return t.window && !FindWindowRecord(t.window); });
    const std::uint64_t now = HostNowMs();
    WindowTimer* best = nullptr;
    for (WindowTimer& timer : timers) {
        if (timer.due > now || !Passes(filter, timer)) continue;
        // The longest overdue timer wins. Of two due at 1000 with orders 3 and 5, the one with 3
        // is taken.
        if (!best || timer.due < best->due || (timer.due == best->due && timer.order < best->order)) best = &timer;
    }
    if (!best) return false;
    out = MSG{};
    out.hwnd = best->window;
    out.message = WM_TIMER;
    out.wParam = best->id;
    out.lParam = static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(best->proc));
    out.time = static_cast<DWORD>(now);
    out.pt = LastStylusPoint();
    // Counted from now, not from the old due time: a timer of 100 ms due at 1000 but taken at 1350
    // is next due at 1450. With Keep it stays due and the next call finds it again.
    if (removal == Removal::Remove) best->due = now + best->interval;
    return true;
}

bool CallTimerProcedure(const MSG& msg) {
    if (msg.message != WM_TIMER || msg.lParam == 0) return false;
    // Only a procedure the timer was set with is called: a posted WM_TIMER names no code to run.
    auto found = Find(msg.hwnd, msg.wParam);
    if (found == State().timers.end() ||
        static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(found->proc)) != msg.lParam) {
        return false;
    }
    // The procedure may set or kill timers, which can invalidate the iterator, so it is not used
    // after the call.
    found->proc(msg.hwnd, WM_TIMER, msg.wParam, static_cast<DWORD>(HostNowMs()));
    return true;
}

void SetDeviceTimer(const void* key, UINT intervalMs, std::function<void()> callback) {
    auto& timers = State().deviceTimers;
    const UINT interval = ClampInterval(intervalMs);
    DeviceTimer timer{key, interval, std::move(callback), HostNowMs() + interval};
    auto found = std::find_if(timers.begin(), timers.end(), [&](const DeviceTimer& t) { return t.key == key; });
    // Setting a key again replaces its callback and interval and starts the wait anew; a key has
    // one timer at most.
    if (found != timers.end()) {
        *found = std::move(timer);
    } else {
        timers.push_back(std::move(timer));
    }
}

void KillDeviceTimer(const void* key) {
    std::erase_if(State().deviceTimers, [&](const DeviceTimer& t) { return t.key == key; });
}

void RunDueDeviceTimers() {
    const std::uint64_t now = HostNowMs();
    // Keys are gathered first because callbacks can change the list while it is being walked.
    std::vector<const void*> due;
    for (const DeviceTimer& timer : State().deviceTimers) {
        if (timer.due <= now) due.push_back(timer.key);
    }
    // A callback may set or kill timers, its own included; each is looked up again.
    for (const void* key : due) {
        auto& timers = State().deviceTimers;
        auto found = std::find_if(timers.begin(), timers.end(), [&](const DeviceTimer& t) { return t.key == key; });
        // Skips a timer that an earlier callback in this run killed or set anew.
        if (found == timers.end() || found->due > now) continue;
        // Rescheduled before the call, so that a callback which sets or kills its own timer has
        // the last word. The function is copied because such a change destroys the stored one
        // while it runs.
        found->due = now + found->interval;
        std::function<void()> callback = found->callback;
        callback();
    }
}

int MillisecondsToNextTimer(const MessageFilter& filter) {
    std::uint64_t next = std::numeric_limits<std::uint64_t>::max();
    for (const WindowTimer& timer : State().timers) {
        // Timers of windows that are gone are passed over here but not removed; counting them
        // would end the wait with no message to take.
        if ((!timer.window || FindWindowRecord(timer.window)) && Passes(filter, timer)) next = std::min(next, timer.due);
    }
    for (const DeviceTimer& timer : State().deviceTimers) next = std::min(next, timer.due);
    if (next == std::numeric_limits<std::uint64_t>::max()) return -1;
    const std::uint64_t now = HostNowMs();
    // The cap keeps the result within an int; a loop that wakes early just asks again.
    return next <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(next - now, USER_TIMER_MAXIMUM));
}

void KillWindowTimers(HWND window) {
    std::erase_if(State().timers, [&](const WindowTimer& t) { return t.window == window; });
}

void ResetTimers() { State() = TimerState{}; }

}  // namespace device

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC proc) {
    using namespace device;
    if (window && !FindWindowRecord(window)) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    auto& timers = State().timers;
    auto found = Find(window, id);
    // A thread timer keeps the number given only if it names an existing thread timer. Otherwise
    // it gets a fresh one: asking for 7 when there is no 7 may return 1, and the caller has to use
    // the returned number.
    if (!window && (id == 0 || found == timers.end())) {
        id = FreeThreadId();
        found = timers.end();
    }
    const UINT interval = ClampInterval(elapse);
    const std::uint64_t due = HostNowMs() + interval;
    if (found != timers.end()) {
        // Setting an existing timer again restarts its wait but keeps its order, so it still
        // counts as the older one in a tie.
        found->interval = interval;
        found->proc = proc;
        found->due = due;
    } else {
        timers.push_back(WindowTimer{window, id, interval, proc, due, State().nextOrder++});
    }
    // A window timer may have the number 0, which as a result would look like failure, so 1 is
    // returned. The timer is still stored, reported and killed as 0.
    return window && id == 0 ? 1 : id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    using namespace device;
    auto found = Find(window, id);
    if (found == State().timers.end()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    State().timers.erase(found);
    return TRUE;
}
