// What the window system needs from the shell, which sits above it: windows of other processes and
// the dialog's Done button. The shell installs the hooks when it starts; until then no window belongs
// to another process and a dialog shows no Done button.
#pragma once

#include "platform/api/user.h"

namespace device {

struct ShellHooks {
    HWND (*findWindowOfAnotherProcess)(LPCWSTR className, LPCWSTR windowName) = nullptr;
    bool (*isWindowOfAnotherProcess)(HWND window) = nullptr;
    LRESULT (*sendToWindowOfAnotherProcess)(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = nullptr;
    BOOL (*bringWindowOfAnotherProcessForward)(HWND window) = nullptr;
    void (*showDoneButton)(HWND dialog) = nullptr;
};

void InstallShellHooks(const ShellHooks& hooks);

// The window system's calls, each safe before the shell is up.
HWND FindRemoteWindow(LPCWSTR className, LPCWSTR windowName);
bool IsRemoteWindow(HWND window);
LRESULT SendToRemoteWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL BringRemoteWindowForward(HWND window);
void ShowDoneButton(HWND dialog);

}  // namespace device
