// How the host's input reaches the window system, and how the message loop waits for the host.
//
// Raw events are kept in arrival order and become messages only when a message loop takes them, so a
// key goes to whichever window has the focus by then (a dialog opened by the previous key, say):
//   KeyDown, KeyUp   WM_KEYDOWN/WM_KEYUP (WM_SYSKEYDOWN/UP while Alt is down without Ctrl) to the focus
//                    window, else the active window. A KeyDown's `ch` is the character the key types,
//                    0 for none; TranslateMessage makes the WM_CHAR from it. Enter, Tab, Backspace and
//                    Esc type their control character even with ch 0; while Ctrl is down a letter
//                    types its control character and any other key nothing, whatever ch says. A key
//                    that types must not also be sent as a Char event.
//   Char             WM_CHAR to the focus window: text that comes without a key (typed text, the
//                    input panel).
//   StylusDown/Move/Up  WM_LBUTTONDOWN/WM_MOUSEMOVE/WM_LBUTTONUP in client coordinates, to the capture
//                    window, else the window the stylus went down on, else the deepest shown, enabled
//                    window under the point. Going down on an inactive top-level window activates it.
//   Wheel            WM_MOUSEWHEEL to the focus window.
//   HorizontalWheel  three WM_HSCROLL (SB_LINEUP left, SB_LINEDOWN right) a notch to the focus window.
//   FocusLost        keys held are let go (without messages) and WM_CANCELMODE goes to the focus
//                    window (else the active window) and each of its parents: an open menu or dropped
//                    list closes.
//   ScreenResize     the handler given to SetRawEventHandler (the shell resizes the screen).
//   CloseRequest     WM_CLOSE posted to the foreground (active) top-level window; with none active (the
//                    program starting, activation passing on), to the next window activated.
//   InputPanelToggle the handler given to SetRawEventHandler (the shell's input panel).
//   Quit             PostQuitMessage(0).
//
// Waiting: when GetMessageW finds nothing queued it
//   1. runs the device timers that are due (the caret's blink);
//   2. sends the pending paint messages, back to front, and goes back to the queue if painting posted
//      anything;
//   3. presents Screen() through Host::Present when something was drawn since the last time;
//   4. takes the WM_TIMER of a due timer, if the filter lets one through;
//   5. runs the idle hooks, and goes back to the queue if they queued anything;
//   6. calls Host::WaitForEvents until the next timer (no time-out without one), also waking for the
//      idle hooks' descriptors, delivers the events it returned, and goes back to the queue.
// PeekMessageW never waits: with nothing queued it sends the pending paint messages, then looks for a
// due timer, and returns FALSE without one.
// So Host::WaitForEvents runs only with the queue empty and the screen composed: a scripted host may
// read the device's state there (window texts, the screen) and answer with the next command's events.
#pragma once

#include "platform/api/user.h"
#include "platform/host/Host.h"

namespace device {

// Queues one raw event for the message loop (the loop itself delivers what WaitForEvents returns).
void DeliverRawEvent(const RawEvent& event);

// Steps 1 to 6 above, once. True when it took a timer message for filter into out; false after the
// host was waited on or something was queued.
struct MessageFilter;
bool WaitForInput(const MessageFilter& filter, MSG& out);

}  // namespace device
