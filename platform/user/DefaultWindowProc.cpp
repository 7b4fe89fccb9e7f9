// What a window does with a message its own procedure leaves to the platform.
#include <algorithm>
#include <cstring>

#include "platform/api/gdi.h"
#include "platform/user/Activation.h"
#include "platform/user/Painting.h"
#include "platform/user/Window.h"

namespace device {

namespace {

LRESULT OnSetText(Window& w, LPCWSTR text) {
    w.text = text ? text : u"";
    return TRUE;
}

LRESULT OnGetText(const Window& w, WPARAM capacity, LPWSTR buffer) {
    if (buffer == nullptr || capacity == 0) return 0;
    std::size_t count = std::min(w.text.size(), static_cast<std::size_t>(capacity) - 1);
    std::memcpy(buffer, w.text.data(), count * sizeof(WCHAR));
    buffer[count] = 0;
    return static_cast<LRESULT>(count);
}

// Returns nonzero when the background was erased, as the paint code expects.
LRESULT OnEraseBackground(const Window& w, HDC dc) {
    HBRUSH brush = w.windowClass ? w.windowClass->background : nullptr;
    if (dc == nullptr || brush == nullptr) return 0;
    RECT client = LocalClientRect(w);
    FillRect(dc, &client, brush);
    return 1;
}

LRESULT OnPaint(HWND handle) {
    PAINTSTRUCT paint{};
    if (BeginPaint(handle, &paint)) EndPaint(handle, &paint);
    return 0;
}

// A window that lets the platform handle the position change hears of it as size and move.
LRESULT OnWindowPosChanged(HWND handle, const WINDOWPOS* pos) {
    if (pos == nullptr) return 0;
    Window* w = FindWindowRecord(handle);
    if (w && !(pos->flags & SWP_NOSIZE)) {
        RECT client = LocalClientRect(*w);
        SendMessageW(handle, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    }
    w = FindWindowRecord(handle);
    if (w && !(pos->flags & SWP_NOMOVE)) {
        // Where the client area now starts, in the parent's client coordinates (screen for top-level).
        POINT origin = ClientOrigin(*w);
        if (w->parent) {
            POINT parentOrigin = ClientOrigin(*w->parent);
            origin.x -= parentOrigin.x;
            origin.y -= parentOrigin.y;
        }
        SendMessageW(handle, WM_MOVE, 0,
                     MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(origin.x)),
                                static_cast<WORD>(static_cast<SHORT>(origin.y))));
    }
    return 0;
}

LRESULT OnSetRedraw(Window& w, bool on) {
    if (w.redrawOff == !on) return 0;
    w.redrawOff = !on;
    // Nothing was drawn while it was off: all of it is out of date now.
    if (on) InvalidateWhole(w);
    return 0;
}

}  // namespace

}  // namespace device

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    device::Window* w = device::FindWindowRecord(window);
    if (!w) return 0;
    switch (message) {
        case WM_CLOSE: DestroyWindow(w->handle); return 0;
        case WM_SETTEXT: return device::OnSetText(*w, reinterpret_cast<LPCWSTR>(lParam));
        case WM_GETTEXT: return device::OnGetText(*w, wParam, reinterpret_cast<LPWSTR>(lParam));
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
        case WM_ERASEBKGND: return device::OnEraseBackground(*w, HandleFromValue<HDC>(wParam));
        case WM_PAINT: return device::OnPaint(w->handle);
        case WM_WINDOWPOSCHANGED:
            return device::OnWindowPosChanged(w->handle, reinterpret_cast<const WINDOWPOS*>(lParam));
        case WM_SETREDRAW: return device::OnSetRedraw(*w, wParam != 0);
        case WM_CANCELMODE:
            if (GetCapture() == w->handle) ReleaseCapture();
            return 0;
        // A control-colour message answered with 0 leaves a control its own colours (a read-only
        // edit's face colour, a disabled one's grey text).
        default: return 0;
    }
}
