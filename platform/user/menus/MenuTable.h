// The device's record of every menu, by handle.
#pragma once

#include <string>
#include <vector>

#include "platform/api/menus.h"

namespace device {

struct MenuItem {
    UINT flags = 0;          // MF_GRAYED, MF_CHECKED, MF_POPUP, MF_SEPARATOR
    UINT id = 0;             // command id; 0 for separators and submenus
    std::u16string text;
    HMENU submenu = nullptr; // owned by the menu that holds the item

    bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
    bool IsGrayed() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
    bool IsPopup() const { return submenu != nullptr; }
};

struct Menu {
    HMENU handle = nullptr;
    std::vector<MenuItem> items;
};

HMENU NewMenu();
Menu* FindMenu(HMENU handle);
// Removes the menu and every submenu it owns.
void RemoveMenu(HMENU handle);
// The item `item` names under `flags` (MF_BYPOSITION or by command id, searching submenus too), or null.
MenuItem* FindMenuItem(HMENU menu, UINT item, UINT flags);
// Forgets every menu (device shutdown, tests).
void ResetMenus();

}  // namespace device
