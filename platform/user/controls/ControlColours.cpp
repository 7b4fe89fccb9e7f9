/*
 * Puts the default colours in the DC before asking the parent, so whatever the parent does not
 * change stays in force.
 */
#include "platform/user/controls/ControlColours.h"

namespace device {

HBRUSH ControlBackground(HWND control, HDC dc, UINT message, int textColour, int backgroundColour) {
    SetTextColor(dc, GetSysColor(textColour));
    SetBkColor(dc, GetSysColor(backgroundColour));
    if (HWND parent = GetParent(control)) {
        const LRESULT brush = SendMessageW(parent, message, HandleValue(dc), HandleValue(control));
        // A zero answer, like having no parent, falls back to the system brush.
        if (brush) return reinterpret_cast<HBRUSH>(brush);
    }
    return GetSysColorBrush(backgroundColour);
}

}  // namespace device
