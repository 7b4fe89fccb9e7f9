// Bringing the shell up with the device and taking it down again.
#pragma once

#include "platform/host/Host.h"

namespace device {

// Gives the window system what it needs of the shell: windows of other processes and the dialog's
// Done button. StartShell does it first; a test that runs dialogs or other processes' windows without
// the rest of the shell calls it itself.
void ConnectShellToWindowSystem();

// Shows the navigation bar, takes the input-panel raw events, and does the shell's idle work
// (menu-bar tidying, the navigation bar's title, the instance channel). Call once the host is set.
void StartShell();

// Closes the shell's windows and forgets its state (device shutdown, tests).
void ResetShell();

}  // namespace device
