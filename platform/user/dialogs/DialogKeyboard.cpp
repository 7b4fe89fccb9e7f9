// The dialog's keyboard interface: Tab, arrows, Enter and Esc, unless the focused control wants them.
#include "platform/user/dialogs/DialogNavigation.h"

namespace device {

namespace {

// The dialog's own control that holds `window` (a combo box for the edit field inside it, say).
HWND ControlOf(HWND dialog, HWND window) {
    while (window && window != dialog) {
        HWND parent = GetParent(window);
        if (parent == dialog) return window;
        window = parent;
    }
    return nullptr;
}

bool ShiftDown() { return (GetKeyState(VK_SHIFT) & 0x8000) != 0; }

LRESULT CodeOf(HWND control, MSG* msg) {
    return control ? SendMessageW(control, WM_GETDLGCODE, msg->wParam, reinterpret_cast<LPARAM>(msg)) : 0;
}

// A command as the button with that id sends it; none when that button is there but disabled.
void PressButton(HWND dialog, int id) {
    HWND button = GetDlgItem(dialog, id);
    if (button && !IsWindowEnabled(button)) return;
    SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED), HandleValue(button));
}

int EnterTarget(HWND dialog, HWND focus, LRESULT code) {
    if (focus && (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) return GetDlgCtrlID(ControlOf(dialog, focus));
    const LRESULT defaultId = SendMessageW(dialog, DM_GETDEFID, 0, 0);
    return HIWORD(static_cast<WPARAM>(defaultId)) == DC_HASDEFID ? LOWORD(static_cast<WPARAM>(defaultId)) : IDOK;
}

void MoveInGroup(HWND dialog, HWND focus, bool backwards) {
    focus = ControlOf(dialog, focus);
    if (!focus) return;
    HWND next = GetNextDlgGroupItem(dialog, focus, backwards ? TRUE : FALSE);
    if (!next || next == focus) return;
    FocusDialogControl(next);
    // Moving onto an automatic radio button chooses it, as a tap would.
    if ((SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) &&
        (GetWindowLongW(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
        SendMessageW(next, BM_CLICK, 0, 0);
}

// True when the key was the dialog's to handle.
bool HandleKey(HWND dialog, MSG* msg) {
    HWND focus = GetFocus();
    if (focus && focus != dialog && !IsChild(dialog, focus)) focus = nullptr;
    // A control made of windows (a combo box and its edit field) wants a key if either part does.
    HWND control = ControlOf(dialog, focus);
    const LRESULT code = CodeOf(focus, msg) | (control && control != focus ? CodeOf(control, msg) : 0);
    if (code & DLGC_WANTALLKEYS) return false;
    switch (msg->wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB) return false;
            HWND next = GetNextDlgTabItem(dialog, control, ShiftDown() ? TRUE : FALSE);
            if (next) FocusDialogControl(next);
            return true;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
            if (code & DLGC_WANTARROWS) return false;
            MoveInGroup(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
            return true;
        case VK_RETURN: PressButton(dialog, EnterTarget(dialog, focus, code)); return true;
        case VK_ESCAPE: PressButton(dialog, IDCANCEL); return true;
        default: return false;
    }
}

}  // namespace

}  // namespace device

BOOL IsDialogMessageW(HWND dialog, MSG* msg) {
    if (!msg || !IsWindow(dialog)) return FALSE;
    if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
    if (msg->message == WM_KEYDOWN && device::HandleKey(dialog, msg)) return TRUE;
    // The characters of keys handled above never reach a control: TranslateMessage was skipped.
    TranslateMessage(msg);
    DispatchMessageW(msg);
    return TRUE;
}
