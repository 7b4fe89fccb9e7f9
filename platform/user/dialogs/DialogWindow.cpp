#include "platform/user/dialogs/DialogWindow.h"

#include "platform/api/gdi.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/dialogs/DialogState.h"

namespace device {

namespace {

// For these the dialog procedure's own result is the answer; for the rest it only says "handled"
// and the answer is in DWL_MSGRESULT.
bool ReturnsDirectly(UINT message) {
    return message == WM_INITDIALOG || (message >= WM_CTLCOLORMSGBOX && message <= WM_CTLCOLORSTATIC);
}

LRESULT HandleDialogMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (create && create->lpCreateParams)
            AttachDialog(dialog, *static_cast<const DialogCreateParams*>(create->lpCreateParams));
    }
    auto procedure = reinterpret_cast<DLGPROC>(GetWindowLongPtrW(dialog, DWL_DLGPROC));
    if (procedure) {
        const INT_PTR handled = procedure(dialog, message, wParam, lParam);
        if (handled) return ReturnsDirectly(message) ? handled : GetWindowLongPtrW(dialog, DWL_MSGRESULT);
    }
    if (!IsWindow(dialog)) return 0;
    return DefDlgProcW(dialog, message, wParam, lParam);
}

LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = HandleDialogMessage(dialog, message, wParam, lParam);
    // Whatever the procedure answered, a modeless dialog's state goes with its window; a modal one's
    // goes when its loop ends.
    if (message == WM_DESTROY) {
        const DialogState* state = FindDialogState(dialog);
        if (state && !state->modal) RemoveDialogState(dialog);
    }
    return result;
}

}  // namespace

void AttachDialog(HWND dialog, const DialogCreateParams& params) {
    SetWindowLongPtrW(dialog, DWL_DLGPROC, reinterpret_cast<LONG_PTR>(params.procedure));
    if (!FindDialogState(dialog)) AddDialogState(dialog).modal = params.modal;
}

void RegisterDialogClass() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DialogWindowProc;
    windowClass.cbWndExtra = DLGWINDOWEXTRA;
    windowClass.lpszClassName = WC_DIALOG;
    RegisterSystemClass(windowClass);
}

}  // namespace device
