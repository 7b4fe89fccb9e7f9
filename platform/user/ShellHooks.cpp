/*
 * Passes questions about windows of other processes, and the request for a Done button, to
 * installed function pointers, answering null, false or zero where a pointer is not set.
 */
#include "platform/user/ShellHooks.h"

namespace device {

namespace {

ShellHooks& Hooks() {
    static ShellHooks hooks;
    return hooks;
}

}  // namespace

// The whole set is replaced, so a pointer left null in the new one switches that hook off.
void InstallShellHooks(const ShellHooks& hooks) { Hooks() = hooks; }

HWND FindRemoteWindow(LPCWSTR className, LPCWSTR windowName) {
    auto find = Hooks().findWindowOfAnotherProcess;
    return find ? find(className, windowName) : nullptr;
}

bool IsRemoteWindow(HWND window) {
    auto is = Hooks().isWindowOfAnotherProcess;
    return is && is(window);
}

LRESULT SendToRemoteWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto send = Hooks().sendToWindowOfAnotherProcess;
    return send ? send(window, message, wParam, lParam) : 0;
}

BOOL BringRemoteWindowForward(HWND window) {
    auto bring = Hooks().bringWindowOfAnotherProcessForward;
    return bring ? bring(window) : FALSE;
}

void ShowDoneButton(HWND dialog) {
    if (auto show = Hooks().showDoneButton) show(dialog);
}

}  // namespace device
