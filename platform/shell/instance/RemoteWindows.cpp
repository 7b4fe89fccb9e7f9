/*
 * Connects the window system to the instance channel in both directions. Outgoing calls turn
 * window handles and messages into channel requests, and failures into a plain zero or FALSE.
 * Incoming requests reach WindowSystemRequests, which repeats them as local messages and calls.
 * ServeInstanceRequests drives that side: it brings the published windows into line with the live
 * ones and then polls, so it has to be called regularly for other processes to find these windows
 * and get answers.
 */
#include "platform/shell/instance/RemoteWindows.h"

#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "platform/host/Host.h"
#include "platform/shell/instance/InstanceChannel.h"
#include "platform/user/Window.h"

namespace device {

namespace {

// A null pointer means no filter, while an empty string is a filter that matches only an empty
// title.
std::optional<std::u16string_view> Argument(LPCWSTR text) {
    if (!text) return std::nullopt;
    return std::u16string_view(text);
}

// Delivers another process's requests as if they came from within: the data lives for the call.
class WindowSystemRequests : public InstanceRequestHandler {
public:
    std::int64_t OnCopyData(std::uintptr_t window, std::uint64_t identifier,
                            std::span<const std::uint8_t> data) override {
        HWND target = HandleFromValue<HWND>(window);
        // An earlier request of the same poll may have closed the window.
        if (!IsWindow(target)) return 0;
        // The receiver may write into the buffer; the frame's bytes stay untouched.
        std::vector<std::uint8_t> copy(data.begin(), data.end());
        COPYDATASTRUCT record{};
        record.dwData = static_cast<ULONG_PTR>(identifier);
        record.cbData = static_cast<DWORD>(copy.size());
        record.lpData = copy.empty() ? nullptr : copy.data();
        return SendMessageW(target, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
    }
    bool OnForeground(std::uintptr_t window, ForegroundScope scope) override {
        // SetForegroundWindow takes the scope in the handle's lowest bit: value 0x10 with owned
        // windows becomes 0x11.
        HWND target = HandleFromValue<HWND>(window | (scope == ForegroundScope::WithOwnedWindows ? 1 : 0));
        if (!SetForegroundWindow(target)) return false;
        CurrentHost().Raise();
        return true;
    }
};

WindowSystemRequests& Handler() {
    static WindowSystemRequests handler;
    return handler;
}

// What each published window was published as.
std::map<std::uintptr_t, std::u16string>& Published() {
    static std::map<std::uintptr_t, std::u16string> titles;
    return titles;
}

// A window being destroyed no longer qualifies, so the next ServeInstanceRequests unpublishes it.
bool IsProgramTopLevel(const Window& window) {
    return !window.destroying && window.windowClass && !window.windowClass->system && IsTopLevel(window);
}

}  // namespace

HWND FindWindowOfAnotherProcess(LPCWSTR className, LPCWSTR windowName) {
    InstanceChannel& channel = Instances();
    return HandleFromValue<HWND>(channel.FindWindow(Argument(className), Argument(windowName)));
}

bool IsWindowOfAnotherProcess(HWND window) { return Instances().IsRemoteWindow(HandleValue(window)); }

LRESULT SendToWindowOfAnotherProcess(HWND window, UINT message, WPARAM, LPARAM lParam) {
    if (message != WM_COPYDATA || !lParam) return 0;
    const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
    if (record->cbData > 0 && !record->lpData) return 0;
    std::span<const std::uint8_t> data(static_cast<const std::uint8_t*>(record->lpData), record->cbData);
    // An unreachable window gives 0, the same as a receiver that returned 0.
    return static_cast<LRESULT>(Instances().SendCopyData(HandleValue(window), record->dwData, data).value_or(0));
}

BOOL BringWindowOfAnotherProcessForward(HWND window) {
    // The reverse of OnForeground: the lowest bit carries the scope, and the channel strips the
    // flag when it looks the handle up.
    const bool withOwned = (HandleValue(window) & 1) != 0;
    return Instances().BringToFront(HandleValue(window),
                                    withOwned ? ForegroundScope::WithOwnedWindows : ForegroundScope::WindowOnly)
               ? TRUE
               : FALSE;
}

void ServeInstanceRequests() {
    InstanceChannel& channel = Instances();
    // Set before Poll, since requests dispatched without a handler are answered with 0.
    channel.SetHandler(&Handler());
    std::set<std::uintptr_t> alive;
    for (Window* window : TopLevelWindows()) {
        if (!IsProgramTopLevel(*window)) continue;
        const std::uintptr_t handle = HandleValue(window->handle);
        alive.insert(handle);
        auto known = Published().find(handle);
        if (known == Published().end()) {
            // Recorded only on success, so a window that could not be published is tried again on
            // the next call.
            if (channel.Publish(handle, window->windowClass->name, window->text)) Published()[handle] = window->text;
        } else if (known->second != window->text) {
            channel.SetTitle(handle, window->text);
            known->second = window->text;
        }
    }
    for (auto it = Published().begin(); it != Published().end();) {
        if (alive.count(it->first)) {
            ++it;
            continue;
        }
        // The channel goes first, because erase invalidates the iterator that supplies the handle.
        channel.Unpublish(it->first);
        it = Published().erase(it);
    }
    // Last, so that queries are answered with the titles just brought up to date.
    channel.Poll();
}

void KeepInstanceRequestLog() { Instances().KeepRequestLog(MaxLoggedInstanceRequests); }
void AppendInstanceDescriptors(std::vector<int>& fds) { Instances().AppendReadable(fds); }

std::vector<std::string> ReceivedInstanceRequests() { return Instances().ReceivedRequests(); }

}  // namespace device
