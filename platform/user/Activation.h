// The active window, the keyboard focus and the stylus capture.
#pragma once

#include "platform/user/Window.h"

namespace device {

enum class Activation : WPARAM { Inactive = WA_INACTIVE, Active = WA_ACTIVE, ClickActive = WA_CLICKACTIVE };

Window* ActiveWindowRecord();
Window* FocusWindowRecord();
Window* CaptureWindowRecord();

// Makes the top-level window of `window` active (null: none), sending the activate messages. Unless the
// activate message put the focus into the window, the focus goes to `focus` (null: the window itself).
void ActivateWindow(Window* window, Activation how, Window* focus = nullptr);

// The window that `leaving` hands activation to: its owner when that can take it, else the frontmost
// shown, enabled top-level window that is neither `leaving` nor owned by it.
Window* NextActivationCandidate(const Window& leaving);

enum class WithOwned { No, Yes };
// Brings a top-level window to the front; owned windows always stay above their owner.
void BringToFront(Window& window, WithOwned withOwned);

// Called while a window is being destroyed or hidden: focus and capture leave it.
void ReleaseInputFrom(Window& window);

void ResetActivation();

}  // namespace device
