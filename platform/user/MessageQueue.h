// The thread's message queue: posted messages, the quit request and raw input not yet routed.
#pragma once

#include "platform/api/user.h"
#include "platform/host/Host.h"

namespace device {

enum class QueueEnd { Back, Front };

void QueuePostedMessage(const MSG& msg, QueueEnd end);
// Raw input is routed (to the focus, the window under the stylus, ...) only when the loop takes it.
void QueueRawInput(const RawEvent& event);
void RequestQuit(int exitCode);

// What GetMessageW and PeekMessageW ask for. A null window takes every message; (HWND)-1 only
// messages posted to no window; any other window its own messages and its descendants'.
// first == last == 0 takes every number.
struct MessageFilter {
    HWND window = nullptr;
    UINT first = 0;
    UINT last = 0;
};

enum class Removal { Keep, Remove };

// The next message the filter lets through, in the platform's order: posted messages, then the quit
// request (only once nothing posted is left), then raw input, routed one event at a time. Posted
// messages for windows that are gone are dropped. False when nothing is there.
bool TakeQueuedMessage(const MessageFilter& filter, Removal removal, MSG& out);
// Anything posted, a quit request or raw input waiting, whatever a filter would say.
bool HasQueuedWork();

// The host's clock in milliseconds: the time of messages.
DWORD DeviceTime();

void ResetMessageQueue();

}  // namespace device
