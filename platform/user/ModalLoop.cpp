/*
 * Pumps messages in a nested loop until a caller's condition holds, and keeps the window beneath
 * disabled meanwhile, enabling it again only if this code was what disabled it.
 */
#include "platform/user/ModalLoop.h"

namespace device {

ModalEnd RunModalLoop(const std::function<bool()>& ended, const std::function<bool(MSG&)>& intercept) {
    MSG msg{};
    while (!ended()) {
        const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
        if (got == -1) return ModalEnd::Failed;
        if (!got) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            return ModalEnd::Quit;
        }
        if (intercept && intercept(msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return ModalEnd::Ended;
}

HWND ModalOwner(HWND owner) {
    if (!owner || !IsWindow(owner)) return nullptr;
    while (HWND parent = GetParent(owner)) {
        // GetParent also answers with the owner of a popup window, so the climb ends at the first
        // window without WS_CHILD instead of passing on to its owner.
        if (!(GetWindowLongW(owner, GWL_STYLE) & WS_CHILD)) break;
        owner = parent;
    }
    return owner;
}

DisabledOwner::DisabledOwner(HWND owner) : window(ModalOwner(owner)) {
    if (window && IsWindowEnabled(window)) {
        EnableWindow(window, FALSE);
        disabled = true;
    }
}

void DisabledOwner::Restore() {
    if (disabled && IsWindow(window)) EnableWindow(window, TRUE);
    disabled = false;
}

}  // namespace device
