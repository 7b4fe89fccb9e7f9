// Modal dialogs: created over their disabled owner and run in the modal loop.
#pragma once

#include <optional>

#include "platform/api/dialogs.h"
#include "platform/user/dialogs/DialogCreation.h"

namespace device {

// Creates the dialog over its disabled owner (DisabledOwner), shows it and runs the modal loop until
// EndDialog or the quit message; then enables the owner and destroys the dialog. Returns the EndDialog
// value, 0 if none; nothing when the dialog could not be created.
std::optional<INT_PTR> RunModal(HINSTANCE instance, DialogSetup setup, HWND owner, DLGPROC procedure, LPARAM param);

}  // namespace device
