// Moving through a dialog's controls: tab stops and groups, in the order of the template.
#pragma once

#include <vector>

#include "platform/api/dialogs.h"

namespace device {

// The controls of the group `control` belongs to, in order: from the nearest WS_GROUP item at or
// before it up to the next one. Hidden and disabled members are included.
std::vector<HWND> DialogGroupOf(HWND control);

// Moves the focus to a control as the keyboard does; an edit field then has all its text selected.
void FocusDialogControl(HWND control);

}  // namespace device
