/*
 * Runs modal dialogs to their answer and starts modeless ones. Both template functions parse the
 * template first and create the window through CreateDialogWindow; the modal path goes through
 * RunModal, which loops until the dialog counts as ended. EndDialog only records the result and
 * wakes that loop, and RunModal then reads the result and destroys the window.
 */
#include "platform/user/dialogs/ModalDialog.h"

#include "platform/api/kernel.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/dialogs/DialogCreation.h"
#include "platform/user/dialogs/DialogState.h"

namespace device {

namespace {

bool Ended(HWND dialog) {
    // A missing state or window counts as ended, so the loop also stops when the dialog is
    // destroyed without EndDialog.
    const DialogState* state = FindDialogState(dialog);
    return !state || state->ended || !IsWindow(dialog);
}

}  // namespace

std::optional<INT_PTR> RunModal(HINSTANCE instance, DialogSetup setup, HWND owner, DLGPROC procedure, LPARAM param) {
    DisabledOwner disabled(owner);
    HWND dialog = CreateDialogWindow(instance, std::move(setup), disabled.Window(), procedure, param, Modality::Modal);
    if (!dialog) return std::nullopt;
    // The procedure may call EndDialog while the dialog is still being created; such a dialog is
    // not shown at all.
    if (!Ended(dialog)) {
        ShowWindow(dialog, SW_SHOW);
        if (GetActiveWindow() != dialog) SetActiveWindow(dialog);
    }
    RunModalLoop([dialog] { return Ended(dialog); },
                 [dialog](MSG& msg) { return IsDialogMessageW(dialog, &msg) != FALSE; });
    const DialogState* state = FindDialogState(dialog);
    const INT_PTR result = state && state->ended ? state->result : 0;
    // The owner is enabled before the dialog goes, since a disabled window could not take the
    // activation back.
    disabled.Restore();
    if (IsWindow(dialog)) DestroyWindow(dialog);
    // The destroy message leaves a modal dialog's state in place so that the result can still be
    // read above; it is dropped here.
    RemoveDialogState(dialog);
    return result;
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
