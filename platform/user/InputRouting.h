// Turns raw input from the host into messages for the windows it belongs to.
#pragma once

#include <functional>

#include "platform/host/Host.h"
#include "platform/user/MessageQueue.h"

namespace device {

// Queues the messages the event stands for, at the back of the posted queue.
void RouteRawEvent(const RawEvent& event);

// Raw events that are not window input (the input-panel toggle) go to the subsystem that owns them.
void SetRawEventHandler(RawEventKind kind, std::function<void(const RawEvent&)> handler);

// The character a key press types: the host's character for the key, which travels in bits 32-47
// of the key-down message's lParam, or the control character the key types with Ctrl. 0 for none.
WCHAR TypedCharacter(const MSG& keyDown);

// A close request that came while no window was active (the program still starting, activation
// passing between windows) goes to the next window activated.
void DeliverPendingClose();

POINT LastStylusPoint();

void ResetInputState();

}  // namespace device
