/*
 * Owns every menu in one table keyed by handle value; items refer to their submenus by handle, so
 * following a submenu is another lookup. Menus are held by pointer, so a Menu* stays valid while
 * other menus are added, until its own is removed. A MenuItem* points into the menu's vector and
 * can go stale as soon as an item is appended.
 */
#include "platform/user/menus/MenuTable.h"

#include <map>
#include <memory>

#include "platform/kernel/HandleValues.h"

namespace device {

namespace {

std::map<std::uintptr_t, std::unique_ptr<Menu>>& Menus() {
    static std::map<std::uintptr_t, std::unique_ptr<Menu>> menus;
    return menus;
}

// Two passes, so an item of this menu wins over one with the same id in a submenu.
MenuItem* FindByCommand(Menu& menu, UINT id, int depth) {
    // Menus are trees, but a program can append a menu into its own submenu; the depth bound keeps
    // such a cycle from looping.
    if (depth > 16) return nullptr;
    for (MenuItem& item : menu.items) {
        if (!item.IsPopup() && !item.IsSeparator() && item.id == id) return &item;
    }
    for (MenuItem& item : menu.items) {
        if (Menu* sub = item.IsPopup() ? FindMenu(item.submenu) : nullptr) {
            if (MenuItem* found = FindByCommand(*sub, id, depth + 1)) return found;
        }
    }
    return nullptr;
}

// The entry leaves the table before its children are visited, so a cycle back to it finds nothing
// and ends there.
void RemoveTree(HMENU handle, int depth) {
    auto it = Menus().find(HandleValue(handle));
    if (it == Menus().end() || depth > 16) return;
    std::unique_ptr<Menu> menu = std::move(it->second);
    Menus().erase(it);
    for (const MenuItem& item : menu->items) {
        if (item.submenu) RemoveTree(item.submenu, depth + 1);
    }
}

}  // namespace

HMENU NewMenu() {
    auto menu = std::make_unique<Menu>();
    menu->handle = HandleFromValue<HMENU>(NewHandleValue());
    HMENU handle = menu->handle;
    Menus()[HandleValue(handle)] = std::move(menu);
    return handle;
}

Menu* FindMenu(HMENU handle) {
    auto it = Menus().find(HandleValue(handle));
    return it == Menus().end() ? nullptr : it->second.get();
}

void RemoveMenu(HMENU handle) { RemoveTree(handle, 0); }

MenuItem* FindMenuItem(HMENU handle, UINT item, UINT flags) {
    Menu* menu = FindMenu(handle);
    if (!menu) return nullptr;
    if (flags & MF_BYPOSITION) return item < menu->items.size() ? &menu->items[item] : nullptr;
    return FindByCommand(*menu, item, 0);
}

void ResetMenus() { Menus().clear(); }

}  // namespace device
