// The WM_COMMAND notification a control sends its parent: the control's id and the code in wParam,
// the control's handle in lParam.
#pragma once

#include "platform/api/platform.h"

namespace device {

// Nothing happens for a control without a parent.
void NotifyParent(HWND control, WORD code);

}  // namespace device
