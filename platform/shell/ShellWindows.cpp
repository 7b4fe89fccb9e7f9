/*
 * Separates the shell's windows from the programs' by window class name, and creates and
 * broadcasts on that basis. A new kind of shell window must have its class in ShellClasses, or it
 * will be treated as a program's window.
 */
#include "platform/shell/ShellWindows.h"

#include <string>
#include <vector>

#include "platform/api/menus.h"
#include "platform/user/SystemClasses.h"

namespace device {

bool IsShellWindow(HWND window) {
    WCHAR name[64] = {};
    // A handle whose class name cannot be read counts as not the shell's.
    if (GetClassNameW(window, name, 64) <= 0) return false;
    for (const char16_t* shell : ShellClasses) {
        if (std::u16string(name) == shell) return true;
    }
    return false;
}

void BroadcastSettingChange(WPARAM what) {
    std::vector<HWND> targets;
    EnumWindows(
        [](HWND window, LPARAM list) {
            if (!IsShellWindow(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&targets));
    // A window may close another while it handles the message.
    for (HWND window : targets) {
        if (IsWindow(window)) SendMessageW(window, WM_SETTINGCHANGE, what, 0);
    }
}

HWND CreateShellWindow(LPCWSTR className, const RECT& rect, LPVOID param) {
    // Created without WS_VISIBLE and shown by SetWindowPos below, whose SWP_NOACTIVATE keeps the
    // focus where it was.
    HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, className, u"", WS_POPUP, rect.left, rect.top,
                                  rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, param);
    if (window) {
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    return window;
}

}  // namespace device
