// The open popup levels while a menu is tracked (internal to the menus).
#pragma once

#include <vector>

#include "platform/api/menus.h"
#include "platform/api/user.h"

namespace device {

struct PopupLevel {
    HMENU menu = nullptr;
    HWND window = nullptr;
    std::vector<RECT> itemRects;  // client coordinates, one per item
    int selected = -1;
};

struct PopupTracker {
    std::vector<PopupLevel> levels;
    bool active = false;
};

PopupTracker& Tracker();

// The popup window class, registered on first use.
LPCWSTR PopupClassName();
// Lays the menu's items out; returns the popup's outer size.
SIZE LayOutPopup(HMENU menu, std::vector<RECT>& itemRects);

}  // namespace device
