// What every dialog does unless its procedure handles the message.
#include "platform/api/gdi.h"
#include "platform/user/dialogs/DialogNavigation.h"
#include "platform/user/dialogs/DialogState.h"

namespace device {

namespace {

// The dialog itself is asked for its brush through WM_CTLCOLORDLG, so its procedure can colour the
// background; a null answer falls back to the window colour. Returning 1 reports the background as
// erased.
LRESULT OnEraseBackground(HWND dialog, WPARAM dc) {
    RECT client;
    GetClientRect(dialog, &client);
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(dialog, WM_CTLCOLORDLG, dc, HandleValue(dialog)));
    FillRect(reinterpret_cast<HDC>(dc), &client, brush ? brush : GetSysColorBrush(COLOR_WINDOW));
    return 1;
}

// The close request means Cancel, unless the dialog has a Cancel button that is disabled.
LRESULT OnClose(HWND dialog) {
    HWND cancel = GetDlgItem(dialog, IDCANCEL);
    if (cancel && !IsWindowEnabled(cancel)) return 0;
    // Without a Cancel button the command still goes out, with a null control handle, so a
    // procedure that handles IDCANCEL works either way.
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), HandleValue(cancel));
    return 0;
}

// The remembered control may have been destroyed, disabled or hidden in the meantime; the first
// tab stop then stands in for it.
void RestoreFocus(HWND dialog, DialogState& state) {
    HWND focus = state.focus;
    if (!focus || !IsChild(dialog, focus) || !IsWindowEnabled(focus) || !IsWindowVisible(focus))
        focus = GetNextDlgTabItem(dialog, nullptr, FALSE);
    if (focus) FocusDialogControl(focus);
}

LRESULT OnActivate(HWND dialog, WPARAM wParam) {
    DialogState* state = FindDialogState(dialog);
    if (!state) return 0;
    if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        // Focus that lies outside the dialog leaves the earlier remembered control in place for
        // the next activation.
        if (focus && IsChild(dialog, focus)) state->focus = focus;
    } else {
        RestoreFocus(dialog, *state);
    }
    return 0;
}

LRESULT OnSetFocus(HWND dialog) {
    if (DialogState* state = FindDialogState(dialog)) RestoreFocus(dialog, *state);
    return 0;
}

LRESULT OnGetDefaultId(HWND dialog) {
    DialogState* state = FindDialogState(dialog);
    // The id goes in the low word and DC_HASDEFID in the high word, which is how the Enter key
    // handling tells a real answer from 0 and its fallback to IDOK.
    return state ? static_cast<LRESULT>(MAKELONG(state->defaultId, DC_HASDEFID)) : 0;
}

// The push button with the new id becomes the default one; the old default goes back to plain.
LRESULT OnSetDefaultId(HWND dialog, WPARAM id) {
    DialogState* state = FindDialogState(dialog);
    if (!state) return FALSE;
    HWND old = GetDlgItem(dialog, state->defaultId);
    // Only a button that reports itself as the default is restyled; on another kind of control the
    // BS_ bits would mean something else.
    if (old && (SendMessageW(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
        SendMessageW(old, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
    // The id is kept to 16 bits and recorded even when no control carries it yet.
    state->defaultId = static_cast<WORD>(id);
    HWND now = GetDlgItem(dialog, state->defaultId);
    if (now && (SendMessageW(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        SendMessageW(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
    return TRUE;
}

}  // namespace

}  // namespace device

LRESULT DefDlgProcW(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND: return device::OnEraseBackground(dialog, wParam);
        case WM_CLOSE: return device::OnClose(dialog);
        case WM_ACTIVATE: return device::OnActivate(dialog, wParam);
        case WM_SETFOCUS: return device::OnSetFocus(dialog);
        case WM_GETFONT: {
            device::DialogState* state = device::FindDialogState(dialog);
            return state ? reinterpret_cast<LRESULT>(state->font) : 0;
        }
        case DM_GETDEFID: return device::OnGetDefaultId(dialog);
        case DM_SETDEFID: return device::OnSetDefaultId(dialog, wParam);
        // Answered here with 0, so neither message goes on to DefWindowProcW.
        case WM_INITDIALOG:
        case WM_COMMAND: return 0;
        default: return DefWindowProcW(dialog, message, wParam, lParam);
    }
}
