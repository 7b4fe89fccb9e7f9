// Full-screen dialogs, the Done button and the panel handling for dialogs that take text.
#include <map>

#include "platform/api/kernel.h"
#include "platform/api/shell.h"
#include "platform/api/user.h"
#include "platform/shell/DoneButton.h"
#include "platform/shell/InputPanel.h"
#include "platform/shell/ShellMetrics.h"

namespace {

// Panel state when each input dialog opened, put back when it closes.
std::map<HWND, bool>& PanelAtOpen() {
    static std::map<HWND, bool> states;
    return states;
}

}  // namespace

BOOL SHInitDialog(SHINITDLGINFO* info) {
    if (!info || !(info->dwMask & SHIDIM_FLAGS) || !IsWindow(info->hDlg)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    const DWORD flags = info->dwFlags;
    if (flags & SHIDIF_SIPDOWN) device::SetInputPanel(false);
    if (flags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR)) {
        RECT area = device::VisibleDesktop();
        // Full screen: between the navigation bar and the menu bar (or the bottom with no bar); otherwise
        // the visible desktop above the panel, less the menu bar while the panel is down.
        if (flags & SHIDIF_FULLSCREENNOMENUBAR) {
            area.bottom = device::MenuBarRect().bottom;
        } else if (flags & SHIDIF_SIZEDLGFULLSCREEN) {
            area.bottom = device::MenuBarRect().top;
        } else if (!device::IsInputPanelShown()) {
            area.bottom = device::MenuBarRect().top;
        }
        MoveWindow(info->hDlg, area.left, area.top, area.right - area.left, area.bottom - area.top, TRUE);
    }
    if (flags & SHIDIF_DONEBUTTON) device::SetDoneButton(info->hDlg, true);
    return TRUE;
}

BOOL SHDoneButton(HWND dialog, DWORD state) {
    if (!IsWindow(dialog) || (state != SHDB_SHOW && state != SHDB_HIDE)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    device::SetDoneButton(dialog, state == SHDB_SHOW);
    return TRUE;
}

void SHInputDialog(HWND dialog, UINT message, WPARAM) {
    switch (message) {
        case WM_INITDIALOG: PanelAtOpen()[dialog] = device::IsInputPanelShown(); break;
        case WM_DESTROY: {
            auto it = PanelAtOpen().find(dialog);
            if (it == PanelAtOpen().end()) break;
            const bool wasUp = it->second;
            PanelAtOpen().erase(it);
            device::SetInputPanel(wasUp);
            break;
        }
        default: break;
    }
}
