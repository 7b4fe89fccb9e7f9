/*
 * Keeps track of the active, focus and capture windows and sends the messages that announce their
 * changes. ActivateWindow and SetFocus call each other: focusing a window in an inactive top-level
 * window activates that first, and activation places the focus inside the new active window. Each
 * stores its new handle before sending messages, because handlers may call back in and change the
 * state; the code therefore compares again after sending. Stacking order is the order of
 * TopLevelWindows, with the frontmost window last.
 */
#include "platform/user/Activation.h"

#include <algorithm>

#include "platform/api/kernel.h"
#include "platform/user/InputRouting.h"
#include "platform/user/ShellHooks.h"

namespace device {

namespace {

// Handles rather than pointers: the state is resolved through FindWindowRecord at each use, so a
// window that no longer has a record reads as none.
HWND activeHandle = nullptr;
HWND focusHandle = nullptr;
HWND captureHandle = nullptr;

bool CanBeActivated(const Window& w) {
    return IsTopLevel(w) && !w.destroying && (w.style & WS_VISIBLE) && !(w.style & WS_DISABLED);
}

HWND HandleOf(Window* w) { return w ? w->handle : nullptr; }

void RaiseOwnedAbove(Window& owner) {
    // Collected first, because raising reorders the list being walked. The recursion then lifts
    // dialogs owned by dialogs above their own owners.
    std::vector<Window*> owned;
    for (Window* w : TopLevelWindows()) {
        if (w->owner == &owner) owned.push_back(w);
    }
    for (Window* w : owned) {
        RaiseInSiblings(*w);
        RaiseOwnedAbove(*w);
    }
}

Window* FrontmostOwnedEnabled(Window& owner) {
    auto& tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if (IsOwnedBy(**it, owner) && CanBeActivated(**it)) return *it;
    }
    return nullptr;
}

}  // namespace

Window* ActiveWindowRecord() { return FindWindowRecord(activeHandle); }
Window* FocusWindowRecord() { return FindWindowRecord(focusHandle); }
Window* CaptureWindowRecord() { return FindWindowRecord(captureHandle); }

void BringToFront(Window& window, WithOwned withOwned) {
    Window& top = TopLevelOf(window);
    RaiseInSiblings(top);
    if (withOwned == WithOwned::Yes) {
        RaiseOwnedAbove(top);
        return;
    }
    // Owned windows still stay above their owner, only not ahead of other windows.
    auto& tops = TopLevelWindows();
    std::vector<Window*> owned;
    for (Window* w : tops) {
        if (IsOwnedBy(*w, top)) owned.push_back(w);
    }
    // The owner's position is searched anew for each window, since every erase and insert shifts
    // the list.
    for (Window* w : owned) {
        tops.erase(std::find(tops.begin(), tops.end(), w));
        tops.insert(std::find(tops.begin(), tops.end(), &top) + 1, w);
    }
}

void ActivateWindow(Window* window, Activation how, Window* focusTo) {
    Window* target = window ? &TopLevelOf(*window) : nullptr;
    Window* old = ActiveWindowRecord();
    // Nothing happens for the window that is already active: it is neither raised nor given the
    // focus.
    if (target == old) return;
    activeHandle = HandleOf(target);
    if (target) BringToFront(*target, WithOwned::No);
    if (old && !old->destroying) {
        SendMessageW(old->handle, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), HandleValue(HandleOf(target)));
    }
    // The old window's handler may have activated something else; then this window is not told
    // that it became active.
    if (target && ActiveWindowRecord() == target) {
        SendMessageW(target->handle, WM_ACTIVATE, MAKEWPARAM(static_cast<WORD>(how), 0),
                     HandleValue(HandleOf(old)));
    }
    Window* focus = FocusWindowRecord();
    Window* nowActive = ActiveWindowRecord();
    if (nowActive && nowActive == target) {
        // A focus that already lies inside the new active window, perhaps set by its WM_ACTIVATE
        // handler, is left there.
        if (!focus || &TopLevelOf(*focus) != target) {
            HWND wanted = focusTo && IsDescendantOf(*focusTo, *target) ? focusTo->handle : target->handle;
            SetFocus(wanted);
        }
    } else if (!nowActive && focus) {
        // With no active window left, no window may keep the focus.
        SetFocus(nullptr);
    }
    if (nowActive && nowActive == target) DeliverPendingClose();
}

// Prefers the leaving window's owner, so closing a dialog returns to the window that opened it;
// otherwise takes the frontmost window that qualifies. Windows owned by the leaving one are passed
// over.
Window* NextActivationCandidate(const Window& leaving) {
    auto acceptable = [&](const Window* w) {
        return w && w != &leaving && !IsOwnedBy(*w, leaving) && CanBeActivated(*w) &&
               !(w->exStyle & WS_EX_NOACTIVATE);
    };
    if (acceptable(leaving.owner)) return leaving.owner;
    auto& tops = TopLevelWindows();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        if (acceptable(*it)) return *it;
    }
    return nullptr;
}

void ReleaseInputFrom(Window& window) {
    if (Window* capture = CaptureWindowRecord(); capture && IsDescendantOf(*capture, window)) ReleaseCapture();
    // Looked up after the capture is released, because the WM_CAPTURECHANGED handler may have
    // moved the focus.
    Window* focus = FocusWindowRecord();
    if (focus && IsDescendantOf(*focus, window)) {
        Window* parent = window.parent;
        // Goes to the parent unless that is being destroyed too; otherwise the focus is cleared.
        SetFocus(parent && !parent->destroying ? parent->handle : nullptr);
    }
}

void ResetActivation() {
    activeHandle = nullptr;
    focusHandle = nullptr;
    captureHandle = nullptr;
}

}  // namespace device

using device::FindWindowRecord;
using device::Window;

HWND SetFocus(HWND window) {
    HWND previous = device::focusHandle;
    Window* target = nullptr;
    if (window != nullptr) {
        target = FindWindowRecord(window);
        if (!target || target->destroying || !device::IsEnabledForInput(*target)) {
            if (!target) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
            return nullptr;
        }
        if (device::ActiveWindowRecord() != &device::TopLevelOf(*target)) {
            HWND handle = target->handle;
            device::ActivateWindow(target, device::Activation::Active, target);
            // Activation normally sets the focus through a nested SetFocus call, which has then
            // already sent the messages.
            if (device::focusHandle == handle) return previous;
            // Handlers run during activation may have destroyed the window, so the record is
            // fetched again by handle.
            if (!(target = FindWindowRecord(handle))) return nullptr;
        }
    }
    if (device::focusHandle == (target ? target->handle : nullptr)) return previous;
    HWND old = device::focusHandle;
    device::focusHandle = target ? target->handle : nullptr;
    // A window that has already had its destroy message gets no WM_KILLFOCUS.
    if (Window* oldWindow = FindWindowRecord(old); oldWindow && !oldWindow->destroyMessageSent) {
        SendMessageW(old, WM_KILLFOCUS, HandleValue(device::focusHandle), 0);
    }
    // Skipped when the WM_KILLFOCUS handler moved the focus elsewhere, since that call sent its
    // own messages.
    if (target && device::focusHandle == target->handle) {
        SendMessageW(target->handle, WM_SETFOCUS, HandleValue(old), 0);
    }
    return previous;
}

HWND GetFocus() { return device::FocusWindowRecord() ? device::focusHandle : nullptr; }

HWND SetActiveWindow(HWND window) {
    HWND previous = GetActiveWindow();
    Window* target = FindWindowRecord(window);
    if (window != nullptr && !target) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    device::ActivateWindow(target, device::Activation::Active);
    return previous;
}

HWND GetActiveWindow() { return device::ActiveWindowRecord() ? device::activeHandle : nullptr; }

BOOL SetForegroundWindow(HWND window) {
    if (device::IsRemoteWindow(window)) return device::BringRemoteWindowForward(window);
    Window* target = device::FindWindowOrFail(window);
    if (!target) return FALSE;
    Window& top = device::TopLevelOf(*target);
    // Bit 0 of the handle is a request flag, not part of the window's identity: set, it asks for
    // owned windows to come forward and an enabled one to be activated instead of its owner.
    bool withOwned = (HandleValue(window) & 1) != 0;
    if (withOwned) {
        device::BringToFront(top, device::WithOwned::Yes);
        if (Window* owned = device::FrontmostOwnedEnabled(top)) {
            device::ActivateWindow(owned, device::Activation::Active);
            return TRUE;
        }
    }
    device::ActivateWindow(&top, device::Activation::Active);
    // Needed even after ActivateWindow, which returns without raising when the window is already
    // active.
    device::BringToFront(top, withOwned ? device::WithOwned::Yes : device::WithOwned::No);
    return TRUE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetCapture(HWND window) {
    HWND previous = GetCapture();
    Window* target = FindWindowRecord(window);
    // An unknown window leaves the current capture in place.
    if (!target) return previous;
    device::captureHandle = target->handle;
    // Capturing the same window again sends no message.
    if (previous && previous != target->handle) {
        SendMessageW(previous, WM_CAPTURECHANGED, 0, HandleValue(target->handle));
    }
    return previous;
}

BOOL ReleaseCapture() {
    HWND previous = GetCapture();
    // Cleared before the message goes out, so a handler that asks for the capture sees none.
    device::captureHandle = nullptr;
    if (previous) SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() { return device::CaptureWindowRecord() ? device::captureHandle : nullptr; }
