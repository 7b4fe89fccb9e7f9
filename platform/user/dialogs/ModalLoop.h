// The nested message loop a modal dialog runs over its disabled owner.
#pragma once

#include "platform/api/dialogs.h"

namespace device {

// Shows the dialog and runs the loop until EndDialog (or until the quit message, which is posted
// again for the outer loop); then enables `ownerToEnable` (may be null) and destroys the dialog.
// Returns the EndDialog value, 0 if none.
INT_PTR RunModalDialog(HWND dialog, HWND ownerToEnable);

// The window a modal dialog disables: the top-level window of the owner given.
HWND ModalOwner(HWND owner);

}  // namespace device
