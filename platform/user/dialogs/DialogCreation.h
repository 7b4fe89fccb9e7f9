// Creating a dialog window and its controls from a layout in pixels, and reading templates into one.
#pragma once

#include <optional>

#include "platform/user/dialogs/DialogLayout.h"
#include "platform/user/dialogs/DialogState.h"

namespace device {

enum class Modality { Modeless, Modal };

struct DialogSetup {
    DialogLayout layout;  // in pixels
    HFONT font = nullptr;
    FontOwnership fontOwnership = FontOwnership::Shared;
    SIZE baseUnits{};
};

// The template's dialog, laid out in its font (created here and owned by the setup's dialog).
// Nothing when the template cannot be read.
std::optional<DialogSetup> SetUpFromTemplate(const void* dialogTemplate);

// Creates the window and its controls, hands the font to each and sends WM_INITDIALOG; the dialog
// is not shown yet. Null (the font released) when a control cannot be created or the dialog
// procedure destroyed the dialog during its initialisation.
HWND CreateDialogWindow(HINSTANCE instance, DialogSetup setup, HWND owner, DLGPROC procedure, LPARAM initParam,
                        Modality modality);

}  // namespace device
