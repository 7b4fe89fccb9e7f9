// Timers, kept by the window system and fired from the message loop's idle time.
//
// Window and thread timers (SetTimer) never sit in the queue: a WM_TIMER is made from a due timer only
// when nothing else is queued and painting is done, so one that fell behind gives one message, not
// many, and posted messages and input always come first. Device timers are the window system's own
// (the caret's blink): a callback run when due, seen by no message loop.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/api/user.h"
#include "platform/user/MessageQueue.h"

namespace device {

// The WM_TIMER of the due timer that passes the filter and fell due first; with Remove its next
// interval starts now. False when none is due.
bool TakeDueTimer(const MessageFilter& filter, Removal removal, MSG& out);
// True when msg is a WM_TIMER of a live timer with that procedure, which then was called.
bool CallTimerProcedure(const MSG& msg);

// Key: anything unique to the owner (its address).
void SetDeviceTimer(const void* key, UINT intervalMs, std::function<void()> callback);
void KillDeviceTimer(const void* key);
// Runs each device timer that is due once, its next interval starting now.
void RunDueDeviceTimers();

// Until the next device timer or window timer the filter lets through falls due: 0 when one is due,
// -1 when there are none. A loop filtered to one window does not wake for another's timers.
int MillisecondsToNextTimer(const MessageFilter& filter = MessageFilter{});

// A destroyed window's timers go with it.
void KillWindowTimers(HWND window);
void ResetTimers();

}  // namespace device
