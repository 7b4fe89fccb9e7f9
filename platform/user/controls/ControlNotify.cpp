/*
 * Reports a control's event to its parent as WM_COMMAND, returning only once the parent has
 * handled it.
 */
#include "platform/user/controls/ControlNotify.h"

namespace device {

void NotifyParent(HWND control, WORD code) {
    HWND parent = GetParent(control);
    if (!parent) return;
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(control)), code), HandleValue(control));
}

}  // namespace device
