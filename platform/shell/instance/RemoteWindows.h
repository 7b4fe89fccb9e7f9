// The window system's side of the instance channel: this process's program windows published for
// other processes, and windows of other processes reached through handles of our own.
//
// The window system calls these where a lookup or a message finds no window of this process:
//   FindWindowW          -> FindWindowOfAnotherProcess when no local top-level window matches
//   SendMessageW         -> SendToWindowOfAnotherProcess when IsWindowOfAnotherProcess(window)
//   SetForegroundWindow  -> BringWindowOfAnotherProcessForward when IsWindowOfAnotherProcess(window)
// and ServeInstanceRequests from its idle time, sleeping on AppendInstanceDescriptors meanwhile.
#pragma once

#include "platform/api/user.h"
#include "platform/host/Inspection.h"

namespace device {

HWND FindWindowOfAnotherProcess(LPCWSTR className, LPCWSTR windowName);
// Bit 0 of the handle is ignored.
bool IsWindowOfAnotherProcess(HWND window);
// Only WM_COPYDATA crosses (its record's bytes are copied); anything else, or a window that cannot be
// reached, gives 0.
LRESULT SendToWindowOfAnotherProcess(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Bit 0 set also brings the window's owned windows (an open dialog) forward.
BOOL BringWindowOfAnotherProcessForward(HWND window);

// Publishes new top-level windows of the program's classes, follows their titles, withdraws
// destroyed ones, and delivers what other processes asked of them.
void ServeInstanceRequests();
// The descriptors whose readiness means ServeInstanceRequests has a request to serve.
void AppendInstanceDescriptors(std::vector<int>& fds);

}  // namespace device
