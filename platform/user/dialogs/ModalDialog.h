// The nested message loop a modal dialog runs over its disabled owner.
#pragma once

#include <optional>

#include "platform/api/dialogs.h"
#include "platform/user/dialogs/DialogCreation.h"

namespace device {

// Shows the dialog and runs the loop until EndDialog (or until the quit message, which is posted
// again for the outer loop); then enables `ownerToEnable` (may be null) and destroys the dialog.
// Returns the EndDialog value, 0 if none.
INT_PTR RunModalDialog(HWND dialog, HWND ownerToEnable);

// The window a modal dialog disables: the top-level window of the owner given.
HWND ModalOwner(HWND owner);

// Disables the owner's top-level window, creates the dialog over it and runs it (RunModalDialog).
// Nothing when the dialog could not be created; the owner is enabled again then.
std::optional<INT_PTR> RunModal(HINSTANCE instance, DialogSetup setup, HWND owner, DLGPROC procedure, LPARAM param);

}  // namespace device
