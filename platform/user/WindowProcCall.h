// The one place a window procedure is called: nothing a procedure throws goes past it.
#pragma once

#include "platform/api/user.h"

namespace device {

// Calls the procedure; an exception that escapes it is turned into the message's failure result
// (-1 for WM_CREATE, so the creation fails; 0 otherwise) with the last error set.
LRESULT CallProcedure(WNDPROC proc, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace device
