// The Done button: shown in the navigation bar while a window that asked for it is in front.
#pragma once

#include "platform/api/user.h"

namespace device {

void SetDoneButton(HWND window, bool shown);
bool HasDoneButton(HWND window);
// The button's place on screen while it shows, else an empty rectangle.
RECT DoneButtonRect();
// The window the Done button would close now, else null.
HWND DoneButtonTarget();
void ResetDoneButtons();

}  // namespace device
