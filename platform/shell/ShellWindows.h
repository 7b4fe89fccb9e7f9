// The shell's own top-level windows (bars, panel, popups), which programs never see as theirs.
#pragma once

#include "platform/api/user.h"

namespace device {

bool IsShellWindow(HWND window);

// Sends WM_SETTINGCHANGE to every top-level window that is not the shell's.
void BroadcastSettingChange(WPARAM what);

// Creates one of the shell's bars: a top-level window that never takes activation and stays in front.
HWND CreateShellWindow(LPCWSTR className, const RECT& rect, LPVOID param);

}  // namespace device
