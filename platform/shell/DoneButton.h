// The Done button: shown in the navigation bar while a window that asked for it is in front.
#pragma once

#include "platform/api/user.h"
#include "platform/host/Inspection.h"

namespace device {

void SetDoneButton(HWND window, bool shown);
bool HasDoneButton(HWND window);
void ResetDoneButtons();

}  // namespace device
