// Showing a popup menu and running its loop until an item is chosen or the menu is dismissed.
#pragma once

#include <vector>

#include "platform/api/menus.h"
#include "platform/api/user.h"

namespace device {

enum class SideExit { No, Allowed };  // Left/Right on the top level leave the popup (a menu bar's neighbours)

struct TrackRequest {
    HMENU menu = nullptr;
    HWND owner = nullptr;
    POINT at{};            // screen pixels
    UINT flags = 0;        // TPM_ alignment and notification options
    RECT exclude{};        // kept uncovered when the menu would otherwise cover it
    SideExit sideExit = SideExit::No;
    int bottomLimit = 0;   // when not 0, no level reaches below this screen row (a bar's top)
};

enum class TrackEnd {
    Chosen,
    Cancelled,    // Esc, a quit message, the owner gone
    TappedAway,   // a tap outside every popup, at tapPoint
    MovedLeft,
    MovedRight,
};

struct TrackResult {
    TrackEnd end = TrackEnd::Cancelled;
    UINT command = 0;  // when Chosen
    POINT tapPoint{};  // when TappedAway
};

// Runs the popup modally (a nested loop on the thread's queue) and closes it before returning. Sends
// WM_INITMENUPOPUP to the owner before each level opens unless TPM_NONOTIFY; does not send the command.
TrackResult TrackMenu(const TrackRequest& request);

bool IsTrackingMenu();

}  // namespace device
