// The common-controls initialisation the program calls at start.
#include "platform/api/comctl.h"
#include "platform/api/kernel.h"
#include "platform/comctl/UpDownControl.h"

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    if (!init || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Only the up-down bit leads to any work. Other class bits are accepted without effect, so
    // TRUE does not prove that their classes exist.
    if ((init->dwICC & ICC_UPDOWN_CLASS) && !device::RegisterUpDownClass()) return FALSE;
    return TRUE;
}

BOOL CommonControlsExport4(HWND, DWORD) { return TRUE; }
