#include "platform/user/dialogs/ModalDialog.h"

#include "platform/api/kernel.h"

#include "platform/user/dialogs/DialogCreation.h"
#include "platform/user/dialogs/DialogState.h"

namespace device {

namespace {

bool Ended(HWND dialog) {
    const DialogState* state = FindDialogState(dialog);
    return !state || state->ended || !IsWindow(dialog);
}

}  // namespace

HWND ModalOwner(HWND owner) {
    if (!owner || !IsWindow(owner)) return nullptr;
    while (HWND parent = GetParent(owner)) {
        if (!(GetWindowLongW(owner, GWL_STYLE) & WS_CHILD)) break;
        owner = parent;
    }
    return owner;
}

INT_PTR RunModalDialog(HWND dialog, HWND ownerToEnable) {
    if (!Ended(dialog)) {
        ShowWindow(dialog, SW_SHOW);
        if (GetActiveWindow() != dialog) SetActiveWindow(dialog);
    }
    MSG msg{};
    while (!Ended(dialog)) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) break;
        if (!got) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsDialogMessageW(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    const DialogState* state = FindDialogState(dialog);
    const INT_PTR result = state && state->ended ? state->result : 0;
    // The owner takes input again before the dialog is gone, so activation returns to it.
    if (ownerToEnable && IsWindow(ownerToEnable)) EnableWindow(ownerToEnable, TRUE);
    if (IsWindow(dialog)) DestroyWindow(dialog);
    RemoveDialogState(dialog);
    return result;
}

std::optional<INT_PTR> RunModal(HINSTANCE instance, DialogSetup setup, HWND owner, DLGPROC procedure, LPARAM param) {
    HWND disabled = ModalOwner(owner);
    const bool reenable = disabled && IsWindowEnabled(disabled);
    if (reenable) EnableWindow(disabled, FALSE);
    HWND dialog = CreateDialogWindow(instance, std::move(setup), disabled, procedure, param, Modality::Modal);
    if (!dialog) {
        if (reenable && IsWindow(disabled)) EnableWindow(disabled, TRUE);
        return std::nullopt;
    }
    return RunModalDialog(dialog, reenable ? disabled : nullptr);
}

}  // namespace device

INT_PTR DialogBoxIndirectParamW(HINSTANCE instance, const void* dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM initParam) {
    std::optional<device::DialogSetup> setup = device::SetUpFromTemplate(dialogTemplate);
    if (!setup) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    return device::RunModal(instance, std::move(*setup), owner, procedure, initParam).value_or(-1);
}

HWND CreateDialogIndirectParamW(HINSTANCE instance, const void* dialogTemplate, HWND owner, DLGPROC procedure,
                                LPARAM initParam) {
    std::optional<device::DialogSetup> setup = device::SetUpFromTemplate(dialogTemplate);
    if (!setup) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return device::CreateDialogWindow(instance, std::move(*setup), owner, procedure, initParam,
                                      device::Modality::Modeless);
}

BOOL EndDialog(HWND dialog, INT_PTR result) {
    device::DialogState* state = device::FindDialogState(dialog);
    if (!state) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    state->ended = true;
    state->result = result;
    // Wakes the modal loop, which is waiting for a message.
    PostMessageW(dialog, WM_NULL, 0, 0);
    return TRUE;
}
