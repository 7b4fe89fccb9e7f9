// Activation and setting-change handling: the shell keeps each window's focus and panel state in
// the program's activation record across deactivation.
#include "platform/api/kernel.h"
#include "platform/api/shell.h"
#include "platform/api/user.h"
#include "platform/shell/InputPanel.h"

namespace {

// Bit of SHACTIVATEINFO::flags: the panel was up when the window was last told about it.
constexpr DWORD PanelWasUp = 0x0001;

bool ValidRecord(const SHACTIVATEINFO* info) { return info && info->cbSize == sizeof(SHACTIVATEINFO); }

}  // namespace

BOOL SHHandleWMActivate(HWND window, WPARAM wParam, LPARAM, SHACTIVATEINFO* info, DWORD) {
    if (!ValidRecord(info) || !IsWindow(window)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (LOWORD(wParam) == WA_INACTIVE) {
        // Remember where the focus was inside the window, so reactivation puts it back there.
        HWND focus = GetFocus();
        info->hwndLastFocus = focus && IsChild(window, focus) ? focus : nullptr;
        info->flags = device::IsInputPanelShown() ? (info->flags | PanelWasUp) : (info->flags & ~PanelWasUp);
        return TRUE;
    }
    HWND last = info->hwndLastFocus;
    if (last && IsWindow(last) && IsChild(window, last) && IsWindowVisible(last)) SetFocus(last);
    return TRUE;
}

BOOL SHHandleWMSettingChange(HWND window, WPARAM wParam, LPARAM, SHACTIVATEINFO* info) {
    if (!ValidRecord(info) || !IsWindow(window)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (wParam == SPI_SETSIPINFO) {
        info->flags = device::IsInputPanelShown() ? (info->flags | PanelWasUp) : (info->flags & ~PanelWasUp);
    }
    return TRUE;
}
