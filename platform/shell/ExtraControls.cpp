// The shell's extra controls: the input-panel preference control a text window creates beside itself.
#include "platform/api/shell.h"
#include "platform/api/user.h"
#include "platform/user/SystemClasses.h"

namespace {

// It never shows and takes no input: the device's panel goes up and down only when the user asks,
// so the preference a window states has nothing further to change.
LRESULT PreferenceProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        ValidateRect(window, nullptr);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

BOOL SHInitExtraControls() {
    return device::EnsureSystemClass(WC_SIPPREF, PreferenceProc);
}
