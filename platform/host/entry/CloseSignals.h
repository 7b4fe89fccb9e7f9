// The signals that end a desktop session or a terminal (SIGTERM, SIGHUP, SIGINT) close the program
// the way its close button does, so that what it does before it ends (the silent save) still runs.
// A second such signal while closing ends the process at once. ClosingHost asks in each wait, in
// front of whichever host shows the device.
#pragma once

#include <vector>

#include "platform/host/Host.h"

namespace device {

void InstallCloseSignals();

// True once a close signal arrived.
bool CloseSignalled();
// Readable from the first close signal on (it is never drained), so a host can wait for it
// together with its input.
int CloseSignalDescriptor();
// Waits at most timeoutMs for a close signal; true when one has arrived.
bool WaitForCloseSignal(int timeoutMs);

// While closing: a short sleep (at most timeoutMs, -1 for no limit) for a host that had nothing to add,
// so that a window slow to close is waited for without spinning.
void PauseWhileClosing(int timeoutMs);

// While a close signal is being served: a close request for the window in front, once for each
// window that comes to the front, or Quit when nothing is left to close. False (and nothing
// added) before any signal, when the host takes its input as usual.
bool AddCloseRequests(std::vector<RawEvent>& events);

}  // namespace device
