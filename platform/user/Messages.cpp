// Sending, posting and dispatching messages.
#include <new>
#include <vector>

#include "platform/api/kernel.h"
#include "platform/user/InputRouting.h"
#include "platform/user/MessageQueue.h"
#include "platform/user/ShellHooks.h"
#include "platform/user/Timers.h"
#include "platform/user/Window.h"
#include "platform/user/WindowProcCall.h"

namespace device {

namespace {

std::vector<HWND> TopLevelHandles() {
    std::vector<HWND> handles;
    for (Window* w : TopLevelWindows()) handles.push_back(w->handle);
    return handles;
}

[[gnu::noinline]] LRESULT SendToEveryTopLevel(UINT message, WPARAM wParam, LPARAM lParam) {
    for (HWND top : TopLevelHandles()) {
        if (FindWindowRecord(top)) SendMessageW(top, message, wParam, lParam);
    }
    return TRUE;
}

[[gnu::noinline]] LRESULT SendToNonLocalWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (IsRemoteWindow(window)) return SendToRemoteWindow(window, message, wParam, lParam);
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
}

}  // namespace

}  // namespace device

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The rare cases are out of line, so that a message to a local window saves no more registers
    // than the procedure's call needs.
    if (window == HWND_BROADCAST) [[unlikely]] return device::SendToEveryTopLevel(message, wParam, lParam);
    // Local and remote windows draw their handles from one series, so a local record rules out a
    // remote one; it is looked up first because nearly every message is local.
    device::Window* w = device::FindWindowRecord(window);
    if (!w) [[unlikely]] return device::SendToNonLocalWindow(window, message, wParam, lParam);
    return device::SendToWindow(*w, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (window == HWND_BROADCAST) {
        for (HWND top : device::TopLevelHandles()) PostMessageW(top, message, wParam, lParam);
        return TRUE;
    }
    HWND target = nullptr;
    if (window != nullptr) {
        device::Window* w = device::FindWindowOrFail(window);
        if (!w) return FALSE;
        target = w->handle;
    }
    MSG msg{};
    msg.hwnd = target;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = device::DeviceTime();
    msg.pt = device::LastStylusPoint();
    try {
        device::QueuePostedMessage(msg, device::QueueEnd::Back);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

void PostQuitMessage(int exitCode) { device::RequestQuit(exitCode); }

LRESULT CallWindowProcW(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return device::CallProcedure(proc, window, message, wParam, lParam);
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (msg == nullptr) return 0;
    if (device::CallTimerProcedure(*msg)) return 0;
    if (msg->hwnd == nullptr) return 0;
    device::Window* w = device::FindWindowOrFail(msg->hwnd);
    if (!w) return 0;
    return device::SendToWindow(*w, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    WCHAR typed = device::TypedCharacter(*msg);
    if (typed == 0) return FALSE;
    // The character is the very next message, ahead of anything posted meanwhile, as a keyboard does it.
    MSG character = *msg;
    character.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    character.wParam = typed;
    character.lParam = msg->lParam & 0xFFFFFFFF;
    try {
        device::QueuePostedMessage(character, device::QueueEnd::Front);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    return TRUE;
}

BOOL MessageBeep(UINT) { return TRUE; }
