// The background and text colours a control paints with: the system's by default, or what its parent
// answers to the control-colour message.
#pragma once

#include "platform/api/platform.h"

namespace device {

// Sets the default text and background colours in dc, then lets the parent override them with its
// answer to message (WM_CTLCOLOR...). Returns the brush to fill the background with.
HBRUSH ControlBackground(HWND control, HDC dc, UINT message, int textColour, int backgroundColour);

}  // namespace device
