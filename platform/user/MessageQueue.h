// The thread's message queue: posted messages, the quit request and raw input not yet routed.
#pragma once

#include "platform/api/user.h"
#include "platform/host/Host.h"

namespace device {

enum class QueueEnd { Back, Front };

void QueuePostedMessage(const MSG& msg, QueueEnd end);
// Raw input is routed (to the focus, the window under the stylus, ...) only when the loop takes it.
void QueueRawInput(const RawEvent& event);

// Milliseconds since the device started: the time of messages.
DWORD DeviceTime();

void ResetMessageQueue();

}  // namespace device
