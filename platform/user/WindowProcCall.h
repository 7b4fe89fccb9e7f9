// The one place a window procedure is called: nothing a procedure throws goes past it.
#pragma once

#include <new>

#include "platform/api/kernel.h"
#include "platform/api/user.h"
#include "platform/user/Window.h"

namespace device {

// Calls the procedure; an exception that escapes it is turned into the message's failure result
// (-1 for WM_CREATE, so the creation fails; 0 otherwise) with the last error set. Inline, as every
// message sent passes through it.
inline LRESULT CallProcedure(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT failure = message == WM_CREATE ? -1 : 0;
    if (proc == nullptr) return failure;
    try {
        return proc(window, message, wParam, lParam);
    } catch (const std::bad_alloc&) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } catch (...) {
        SetLastError(ERROR_INVALID_FUNCTION);
    }
    return failure;
}

// What SendMessageW does once it holds a local window's record, for callers that already hold it.
// The procedure sees the handle as the device gave it out, without a caller's flag bit.
inline LRESULT SendToWindow(const Window& window, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallProcedure(window.proc, window.handle, message, wParam, lParam);
}

}  // namespace device
