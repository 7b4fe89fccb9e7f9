// The common-controls initialisation the program calls at start.
#include "platform/api/comctl.h"
#include "platform/comctl/UpDownControl.h"
#include "platform/user/LastError.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        device::SetDeviceLastError(device::ErrorInvalidParameter);
        return FALSE;
    }
    if ((init->dwICC & ICC_UPDOWN_CLASS) && !device::RegisterUpDownClass()) return FALSE;
    return TRUE;
}

BOOL CommonControlsExport4(HWND, DWORD) { return TRUE; }
