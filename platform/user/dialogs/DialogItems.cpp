// Reaching a dialog's controls by id.
#include <string>

#include "platform/user/dialogs/DialogNumber.h"
#include "platform/user/dialogs/DialogState.h"
#include "platform/gdi/DialogUnits.h"

UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR text, int capacity) {
    if (!text || capacity <= 0) return 0;
    // Emptied before the lookup, so a missing control leaves an empty string and not the buffer's
    // old content.
    text[0] = 0;
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(GetWindowTextW(item, text, capacity)) : 0;
}

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text) {
    HWND item = GetDlgItem(dialog, id);
    // Null text clears the control.
    return item ? SetWindowTextW(item, text ? text : u"") : FALSE;
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    // Cleared first, so the early return for a missing control also reports failure; the 0
    // returned then could otherwise pass for a real number.
    if (translated) *translated = FALSE;
    HWND item = GetDlgItem(dialog, id);
    if (!item) return 0;
    const int length = GetWindowTextLengthW(item);
    // One extra character makes room for the terminator GetWindowTextW writes; the resize then
    // trims the string to the characters actually copied.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(item, text.data(), length + 1)));
    const device::DialogNumber number = device::ParseDialogNumber(text, isSigned != FALSE);
    if (translated) *translated = number.translated ? TRUE : FALSE;
    return number.value;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    return SetDlgItemTextW(dialog, id, device::FormatDialogNumber(value, isSigned != FALSE).c_str());
}

LRESULT SendDlgItemMessageW(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND item = GetDlgItem(dialog, id);
    // A missing control gives 0, which looks the same as a control answering 0.
    return item ? SendMessageW(item, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    HWND item = GetDlgItem(dialog, id);
    if (!item) return FALSE;
    // The button's reply is ignored: TRUE means only that the control exists.
    SendMessageW(item, BM_SETCHECK, check, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item ? static_cast<UINT>(SendMessageW(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL MapDialogRect(HWND dialog, RECT* rect) {
    const device::DialogState* state = device::FindDialogState(dialog);
    // A window without dialog state has no base units to convert with, so the rectangle is left
    // untouched.
    if (!state || !rect) return FALSE;
    *rect = device::DialogRectToPixels(*rect, state->baseUnits);
    return TRUE;
}
