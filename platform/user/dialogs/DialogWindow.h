// The dialog window class: hands each message to the dialog procedure, then to DefDlgProcW.
#pragma once

#include "platform/api/dialogs.h"

namespace device {

void RegisterDialogClass();

// What the dialog manager passes through the create message of a dialog window.
struct DialogCreateParams {
    DLGPROC procedure = nullptr;
    bool modal = false;
};

// Readies a window of another class (a template may name one) for the dialog manager, as the
// dialog class's create message does.
void AttachDialog(HWND dialog, const DialogCreateParams& params);

}  // namespace device
