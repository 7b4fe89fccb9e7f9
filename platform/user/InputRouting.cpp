/*
 * Turns raw events into posted messages, choosing the receiving window at the moment of routing.
 * Keys, characters and wheels follow the focus; the stylus follows the capture, then the window it
 * went down on, then a hit test. Key state, stylus position and stylus owner carry over from one
 * event to the next, so events must be routed in arrival order. TypedCharacter later reads back
 * the character RouteKey packed into a key-down message.
 */
#include "platform/user/InputRouting.h"

#include <array>
#include <cstdlib>
#include <map>

#include "platform/user/Activation.h"
#include "platform/user/Caret.h"
#include "platform/user/Window.h"

namespace device {

namespace {

constexpr int WheelScrollSteps = 3;

std::array<BYTE, 256> keyState{};  // bit 7: down, bit 0: toggled
POINT stylusPoint{};
// A handle rather than a pointer, because the window may be destroyed while the stylus is down;
// the lookup then yields null and hit testing takes over.
HWND stylusOwner = nullptr;
bool closePending = false;

std::map<RawEventKind, std::function<void(const RawEvent&)>>& Handlers() {
    static std::map<RawEventKind, std::function<void(const RawEvent&)>> handlers;
    return handlers;
}

bool Down(int key) { return (keyState[static_cast<std::size_t>(key) & 0xFF] & 0x80) != 0; }

// Time and position are stamped at routing, so even a key message carries the last stylus point.
void Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    MSG msg{};
    msg.hwnd = window;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    msg.time = DeviceTime();
    msg.pt = stylusPoint;
    QueuePostedMessage(msg, QueueEnd::Back);
}

HWND KeyboardTarget() {
    if (Window* focus = FocusWindowRecord()) return focus->handle;
    if (Window* active = ActiveWindowRecord()) return active->handle;
    return nullptr;
}

void RouteKey(const RawEvent& event, bool down) {
    std::size_t key = event.key & 0xFF;
    bool wasDown = (keyState[key] & 0x80) != 0;
    if (down) {
        // Only the first press flips the toggle bit, so auto-repeat leaves it alone. Two full
        // presses take a key from 0x00 through 0x81, 0x01 and 0x80 back to 0x00.
        if (!wasDown) keyState[key] ^= 0x01;
        keyState[key] |= 0x80;
    } else {
        keyState[key] &= static_cast<BYTE>(~0x80);
    }
    // Looked up after the state change, so keys are tracked even when no window can receive them.
    HWND target = KeyboardTarget();
    if (!target) return;
    // The state already includes this event, so pressing Alt by itself gives WM_SYSKEYDOWN.
    bool system = Down(VK_MENU) && !Down(VK_CONTROL);
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
    // Bit 0 is a repeat count of 1, bit 30 says the key was already down, bit 31 marks a release.
    // The character goes above them, which needs a 64-bit LPARAM: a first press typing 'a' gives
    // 0x0000006100000001, and a repeat gives 0x0000006140000001.
    LPARAM lParam = 1 | (wasDown ? (LPARAM{1} << 30) : 0) | (down ? 0 : (LPARAM{1} << 31));
    if (down) lParam |= static_cast<LPARAM>(event.ch) << 32;
    Post(target, message, event.key, lParam);
}

// Stylus messages carry client coordinates of the receiving window.
LPARAM ClientPoint(const Window& w, int x, int y) {
    POINT origin = ClientOrigin(w);
    // The result can be negative while a window holds the stylus outside its client area: x 5 with
    // origin 12 gives -7, packed as 0xFFF9 for the receiver to sign-extend.
    return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x - origin.x)),
                      static_cast<WORD>(static_cast<SHORT>(y - origin.y)));
}

WPARAM StylusKeys(bool buttonDown) {
    return (buttonDown ? MK_LBUTTON : 0) | (Down(VK_SHIFT) ? MK_SHIFT : 0) | (Down(VK_CONTROL) ? MK_CONTROL : 0);
}

void RouteStylus(const RawEvent& event) {
    stylusPoint = POINT{event.x, event.y};
    // While the stylus is down it belongs to the window it went down on, unless a window took the capture.
    Window* target = CaptureWindowRecord();
    // A new press ignores the earlier owner and is hit-tested afresh, unless a window has the
    // capture.
    if (!target && event.kind != RawEventKind::StylusDown) target = FindWindowRecord(stylusOwner);
    if (!target) {
        target = HitTest(stylusPoint);
        if (target && !IsEnabledForInput(*target)) target = nullptr;
    }
    // Comes after the target is chosen, so the release still reaches the window pressed, and
    // before the null check, so the button is let go even without a target.
    if (event.kind == RawEventKind::StylusUp) {
        stylusOwner = nullptr;
        keyState[VK_LBUTTON] &= static_cast<BYTE>(~0x80);
    }
    if (!target) return;
    switch (event.kind) {
        case RawEventKind::StylusDown: {
            Window& top = TopLevelOf(*target);
            // Activation sends messages whose handlers may destroy the target. The handle is kept
            // and looked up again afterwards; if the window is gone, the press leaves no owner and
            // no button state behind.
            HWND handle = target->handle;
            if (ActiveWindowRecord() != &top && !(top.exStyle & WS_EX_NOACTIVATE)) {
                ActivateWindow(&top, Activation::ClickActive);
            }
            if (!(target = FindWindowRecord(handle))) return;
            stylusOwner = handle;
            keyState[VK_LBUTTON] |= 0x80;
            Post(handle, WM_LBUTTONDOWN, StylusKeys(true), ClientPoint(*target, event.x, event.y));
            break;
        }
        case RawEventKind::StylusMove:
            Post(target->handle, WM_MOUSEMOVE, StylusKeys(Down(VK_LBUTTON)), ClientPoint(*target, event.x, event.y));
            break;
        case RawEventKind::StylusUp:
            Post(target->handle, WM_LBUTTONUP, StylusKeys(false), ClientPoint(*target, event.x, event.y));
            break;
        default: break;
    }
}

}  // namespace

void RouteRawEvent(const RawEvent& event) {
    if (event.kind == RawEventKind::KeyDown || event.kind == RawEventKind::Char ||
        event.kind == RawEventKind::StylusDown) {
        RestartCaretBlink();
    }
    switch (event.kind) {
        case RawEventKind::KeyDown: RouteKey(event, true); break;
        case RawEventKind::KeyUp: RouteKey(event, false); break;
        case RawEventKind::Char:
            // The character is posted directly, without touching the key state or passing through
            // TypedCharacter.
            if (HWND target = KeyboardTarget()) Post(target, WM_CHAR, event.ch, 1);
            break;
        case RawEventKind::StylusDown:
        case RawEventKind::StylusMove:
        case RawEventKind::StylusUp: RouteStylus(event); break;
        case RawEventKind::Wheel:
            if (HWND target = KeyboardTarget()) {
                // The signed delta sits in the high word. The position is passed on as the host
                // gave it, not converted to client coordinates as for the stylus.
                Post(target, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<WORD>(StylusKeys(false)),
                                                       static_cast<WORD>(static_cast<SHORT>(event.wheelDelta))),
                     MAKELPARAM(static_cast<WORD>(event.x), static_cast<WORD>(event.y)));
            }
            break;
        case RawEventKind::HorizontalWheel:
            if (HWND target = KeyboardTarget()) {
                // Three columns a notch, as the vertical wheel moves three lines.
                const WORD code = event.wheelDelta > 0 ? SB_LINEDOWN : SB_LINEUP;
                // Integer division drops fractions: a delta of 120 gives 3 steps, 60 gives 1, and
                // anything under 40 gives none.
                const int steps = std::abs(event.wheelDelta) * WheelScrollSteps / WHEEL_DELTA;
                for (int i = 0; i < steps; ++i) Post(target, WM_HSCROLL, code, 0);
            }
            break;
        case RawEventKind::FocusLost:
            // Keys let go elsewhere never come back up here (Alt of Alt+Tab): forget them, keep the locks.
            for (BYTE& state : keyState) state &= 0x01;
            // The focus window and each window around it end their modes (a combo box's list while its
            // edit field has the focus).
            for (Window* w = FocusWindowRecord() ? FocusWindowRecord() : ActiveWindowRecord(); w; w = w->parent) {
                Post(w->handle, WM_CANCELMODE, 0, 0);
            }
            break;
        case RawEventKind::CloseRequest:
            // A flag rather than a count, so several requests made while no window is active end
            // as one WM_CLOSE.
            closePending = true;
            DeliverPendingClose();
            break;
        case RawEventKind::InputPanelToggle:
        case RawEventKind::ScreenResize:
            // Without a handler the event is dropped.
            if (auto it = Handlers().find(event.kind); it != Handlers().end() && it->second) it->second(event);
            break;
        case RawEventKind::Quit: PostQuitMessage(0); break;
    }
}

void SetRawEventHandler(RawEventKind kind, std::function<void(const RawEvent&)> handler) {
    // Replaces any earlier handler for the kind; an empty function turns the event off.
    Handlers()[kind] = std::move(handler);
}

WCHAR TypedCharacter(const MSG& keyDown) {
    // Keys whose character does not depend on the keyboard layout, with or without Ctrl.
    switch (keyDown.wParam) {
        case VK_BACK: return 0x08;
        case VK_TAB: return 0x09;
        case VK_RETURN: return 0x0D;
        case VK_ESCAPE: return 0x1B;
        default: break;
    }
    // With Ctrl a letter types its control character and any other key nothing, whatever the
    // host's layout said the key would type.
    if (Down(VK_CONTROL) && !Down(VK_MENU)) {
        // Ctrl with Alt does not get here, so characters typed with AltGr keep the host's value.
        // Ctrl+C gives 0x43 - 0x41 + 1 = 3.
        bool letter = keyDown.wParam >= 'A' && keyDown.wParam <= 'Z';
        return letter ? static_cast<WCHAR>(keyDown.wParam - 'A' + 1) : 0;
    }
    // Undoes the shift by 32 that RouteKey applied.
    return static_cast<WCHAR>((static_cast<std::uint64_t>(keyDown.lParam) >> 32) & 0xFFFF);
}

void DeliverPendingClose() {
    if (!closePending) return;
    if (Window* active = ActiveWindowRecord()) {
        // Cleared only once a window is found; until then the request waits for the next call.
        closePending = false;
        Post(active->handle, WM_CLOSE, 0, 0);
    }
}

POINT LastStylusPoint() { return stylusPoint; }

void ResetInputState() {
    // The registered raw event handlers are not part of this state and stay in place.
    keyState.fill(0);
    stylusPoint = POINT{};
    stylusOwner = nullptr;
    closePending = false;
}

}  // namespace device

SHORT GetKeyState(int virtualKey) {
    BYTE state = device::keyState[static_cast<std::size_t>(virtualKey) & 0xFF];
    // 0x8000 becomes the sign bit, so a key that is down reads as negative.
    return static_cast<SHORT>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

// Key state changes only as events are routed, so both calls give the same answer and neither sees
// raw events still queued.
SHORT GetAsyncKeyState(int virtualKey) { return GetKeyState(virtualKey); }
