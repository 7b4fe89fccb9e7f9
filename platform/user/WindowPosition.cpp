// Position, size, stacking, visibility and enabled state of windows.
#include <algorithm>

#include "platform/api/kernel.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/Activation.h"
#include "platform/user/Painting.h"
#include "platform/user/Window.h"

namespace device {

namespace {

// Topmost and not-topmost change the style bit before raising, so that RaiseInSiblings sees the
// new state. The other cases leave the bit alone.
void Restack(Window& window, HWND insertAfter) {
    auto& siblings = SiblingList(window);
    if (insertAfter == HWND_TOPMOST) {
        window.exStyle |= WS_EX_TOPMOST;
        RaiseInSiblings(window);
    } else if (insertAfter == HWND_NOTOPMOST) {
        window.exStyle &= ~WS_EX_TOPMOST;
        RaiseInSiblings(window);
    } else if (insertAfter == HWND_TOP) {
        RaiseInSiblings(window);
    } else {
        Window* after = insertAfter == HWND_BOTTOM ? nullptr : FindWindowRecord(insertAfter);
        // Only windows in the same list can be ordered against each other. An unknown handle, or
        // one from another list, leaves the order as it was, and the caller is not told.
        if (insertAfter != HWND_BOTTOM && (!after || &SiblingList(*after) != &siblings)) return;
        // Erasing shifts the elements and invalidates iterators, so the target is searched for
        // afterwards. With the list 1, 2, 3 from back to front, putting 1 after 3 leaves 2, 3 and
        // then inserts before 3, giving 2, 1, 3. HWND_BOTTOM inserts at the very start.
        siblings.erase(std::find(siblings.begin(), siblings.end(), &window));
        // Back to front: "after" a window in the stacking order means just behind it.
        auto at = after ? std::find(siblings.begin(), siblings.end(), after) : siblings.begin();
        siblings.insert(at, &window);
    }
}

void Show(Window& w, int command) {
    HWND handle = w.handle;
    // The message goes out while the window is still hidden. Its handler may destroy the window,
    // hence the look-up before the style is touched.
    SendMessageW(handle, WM_SHOWWINDOW, TRUE, 0);
    Window* shown = FindWindowRecord(handle);
    if (!shown) return;
    shown->style |= WS_VISIBLE;
    // Children made while it was hidden took no invalidation: they appear with it.
    InvalidateTree(*shown);
    // Child windows, SW_SHOWNA, windows with WS_EX_NOACTIVATE and disabled windows appear without
    // taking the activation.
    bool activate = IsTopLevel(*shown) && command != SW_SHOWNA && !(shown->exStyle & WS_EX_NOACTIVATE) &&
                    !(shown->style & WS_DISABLED);
    if (activate) ActivateWindow(shown, Activation::Active);
}

void Hide(Window& w) {
    HWND handle = w.handle;
    SendMessageW(handle, WM_SHOWWINDOW, FALSE, 0);
    Window* hidden = FindWindowRecord(handle);
    if (!hidden) return;
    // Measured after the handler has run, since it may have moved the window, and before the bit
    // is cleared, while the window still counts as shown.
    RECT area = IsShownOnScreen(*hidden) ? VisibleWindowClip(*hidden) : RECT{};
    hidden->style &= ~WS_VISIBLE;
    ExposeScreenArea(area);
    if (IsTopLevel(*hidden) && ActiveWindowRecord() == hidden) {
        ActivateWindow(NextActivationCandidate(*hidden), Activation::Active);
    }
    // Keys and the stylus go nowhere hidden.
    if ((hidden = FindWindowRecord(handle))) ReleaseInputFrom(*hidden);
}

}  // namespace

}  // namespace device

using device::FindWindowRecord;
using device::Window;

// Sets the new rectangle and stacking first, then repaints, then shows, hides or activates, and
// reports the result last. Showing, hiding and activating run handlers that may destroy the
// window, so the handle is kept for the look-up that follows them.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = device::FindWindowOrFail(window);
    if (!w) return FALSE;
    HWND handle = w->handle;
    RECT old = w->rect;
    // This is the screen area the window covers before the change; whatever lay beneath it has to
    // be painted again.
    RECT oldScreen = device::IsShownOnScreen(*w) ? device::VisibleWindowClip(*w) : RECT{};
    RECT next = old;
    // A move keeps the old size, and a resize keeps the corner, moved or not. The rectangle 10,
    // 10, 60, 40 moved to 20, 20 with SWP_NOSIZE becomes 20, 20, 70, 50.
    if (!(flags & SWP_NOMOVE)) next = device::RectFromSize(x, y, old.right - old.left, old.bottom - old.top);
    if (!(flags & SWP_NOSIZE)) next = device::RectFromSize(next.left, next.top, cx, cy);
    bool moved = next.left != old.left || next.top != old.top;
    bool sized = (next.right - next.left) != (old.right - old.left) || (next.bottom - next.top) != (old.bottom - old.top);
    w->rect = next;
    if (!(flags & SWP_NOZORDER)) device::Restack(*w, insertAfter);
    // A call that may restack repaints even if the order turns out the same; only moves and sizes
    // are compared with the old state.
    if (moved || sized || !(flags & SWP_NOZORDER)) {
        device::ExposeScreenArea(oldScreen);
        if (!(flags & SWP_NOREDRAW)) device::InvalidateTree(*w);
    }
    // At most one branch runs. Show decides about activation itself, which is why SWP_NOACTIVATE
    // is passed on as SW_SHOWNA; the last branch serves a window that is already visible.
    if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) {
        device::Show(*w, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    } else if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) {
        device::Hide(*w);
    } else if (!(flags & SWP_NOACTIVATE) && device::IsTopLevel(*w) && (w->style & WS_VISIBLE)) {
        device::ActivateWindow(w, device::Activation::Active);
    }
    if (!(w = FindWindowRecord(handle))) return TRUE;
    WINDOWPOS pos{};
    pos.hwnd = handle;
    pos.hwndInsertAfter = insertAfter;
    // Position and size are read back from the record, because a handler may have changed them
    // since they were set above.
    pos.x = w->rect.left;
    pos.y = w->rect.top;
    pos.cx = w->rect.right - w->rect.left;
    pos.cy = w->rect.bottom - w->rect.top;
    // The flags report what happened, not just what was asked: a move to the place the window
    // already had is reported with SWP_NOMOVE.
    pos.flags = flags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE);
    SendMessageW(handle, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    // SWP_NOZORDER makes the null insertAfter meaningless, so the stacking stays as it is.
    return SetWindowPos(window, nullptr, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND window, int showCommand) {
    Window* w = device::FindWindowOrFail(window);
    if (!w) return FALSE;
    // The result is the window's earlier visibility, not success, and it rests on the window's own
    // style bit without regard to its ancestors.
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    if (showCommand == SW_HIDE) {
        if (wasVisible) device::Hide(*w);
    } else if (!wasVisible) {
        // Any command other than SW_HIDE shows a hidden window; SW_SHOWNA differs only in leaving
        // the activation alone.
        device::Show(*w, showCommand);
    } else if (device::IsTopLevel(*w) && showCommand != SW_SHOWNA && !(w->style & WS_DISABLED)) {
        device::ActivateWindow(w, device::Activation::Active);
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL UpdateWindow(HWND window) {
    Window* w = device::FindWindowOrFail(window);
    if (!w) return FALSE;
    // Paint handlers may create or destroy windows, so the tree is noted as handles first. The
    // order puts each window before its children, so that children paint over their parent.
    std::vector<HWND> order;
    for (Window* each : device::WindowsBackToFront()) {
        if (device::IsDescendantOf(*each, *w)) order.push_back(each->handle);
    }
    for (HWND h : order) {
        Window* each = FindWindowRecord(h);
        if (!each || !device::IsShownOnScreen(*each) || device::IsEmpty(each->invalid)) continue;
        // The flag is cleared before the message to tell whether this handler validates. If it
        // does not, the update rectangle is emptied below, or the same area would stay due for
        // painting. If it does, the rectangle is left alone, so an area invalidated during the
        // painting is kept.
        each->paintValidated = false;
        SendMessageW(h, WM_PAINT, 0, 0);
        if ((each = FindWindowRecord(h)) && !each->paintValidated) each->invalid = RECT{};
    }
    return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
    Window* w = device::FindWindowOrFail(window);
    if (!w) return FALSE;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    // Returns when nothing would change, without sending WM_ENABLE. Enabling an enabled window
    // compares false with false and ends here. As below, the result is whether the window was
    // disabled before.
    if (wasDisabled == !enable) return wasDisabled ? TRUE : FALSE;
    HWND handle = w->handle;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        // A disabled top-level window (the owner of a modal dialog) keeps its focus until the
        // activation moves on, so its deactivation can still note where the user was.
        if (Window* focus = device::FocusWindowRecord();
            focus && w->parent && device::IsDescendantOf(*focus, *w)) {
            SetFocus(nullptr);
        }
        if (Window* capture = device::CaptureWindowRecord(); capture && device::IsDescendantOf(*capture, *w)) {
            ReleaseCapture();
        }
    }
    // Taking away focus or capture can run handlers that destroy the window. The message follows
    // the change, so its handler already sees the new state.
    if (FindWindowRecord(handle)) SendMessageW(handle, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
    Window* w = FindWindowRecord(window);
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
    Window* w = FindWindowRecord(window);
    // Asks whether the window shows on screen, where ShowWindow's result looks at the window's own
    // WS_VISIBLE bit.
    return w && device::IsShownOnScreen(*w) ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
    Window* w = device::FindWindowOrFail(window);
    // A null rectangle fails without setting an error; only an unknown window sets one.
    if (!w || !rect) return FALSE;
    *rect = device::WindowScreenRect(*w);
    return TRUE;
}

BOOL GetClientRect(HWND window, RECT* rect) {
    Window* w = device::FindWindowOrFail(window);
    if (!w || !rect) return FALSE;
    *rect = device::LocalClientRect(*w);
    return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
    Window* w = device::FindWindowOrFail(window);
    if (!w || !point) return FALSE;
    POINT origin = device::ClientOrigin(*w);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
    Window* w = device::FindWindowOrFail(window);
    if (!w || !point) return FALSE;
    // Subtracts the same origin that ClientToScreen adds, so the two calls undo each other while
    // the window stays put.
    POINT origin = device::ClientOrigin(*w);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

HWND WindowFromPoint(POINT screenPoint) {
    Window* hit = device::HitTest(screenPoint);
    return hit ? hit->handle : nullptr;
}

HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
    Window* w = device::FindWindowOrFail(parent);
    if (!w || !device::Contains(device::LocalClientRect(*w), clientPoint)) return nullptr;
    // The list runs back to front, so walking it in reverse finds the front child first. The
    // children's rectangles are already in this window's client coordinates and need no
    // conversion. Hidden and disabled children count too, and deeper descendants are not searched.
    // A point that hits no child gives the parent itself.
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        if (device::Contains((*it)->rect, clientPoint)) return (*it)->handle;
    }
    return parent;
}

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN: return device::Options().screenWidth;
        case SM_CYSCREEN: return device::Options().screenHeight;
        case SM_CXVSCROLL:
        // Scroll bars grow with the screen's density, while the borders and edges below are fixed
        // pixel counts.
        case SM_CYHSCROLL: return device::ScaleForDpi(13);
        case SM_CXBORDER:
        case SM_CYBORDER: return 1;
        case SM_CXEDGE:
        case SM_CYEDGE: return 2;
        // An index not listed gives 0 and sets no error.
        default: return 0;
    }
}
