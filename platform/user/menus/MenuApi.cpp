// Building and reading menus.
#include <algorithm>

#include "platform/api/kernel.h"
#include "platform/api/resources.h"
#include "platform/kernel/resources/ResourceFormat.h"
#include "platform/user/menus/MenuTable.h"

namespace device {

namespace {

// Returned where a lookup fails. With every bit set it cannot equal a result masked down to a few
// state flags.
constexpr DWORD NoSuchItem = 0xFFFFFFFF;
// The state bits a caller may set on an item. AppendMenuW masks with them, so other bits of its
// flags argument do not end up stored.
constexpr UINT StateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED;

// Works depth first: a popup's new menu is filled with its children before the item that holds it
// is appended to the parent.
void AddTemplateItems(HMENU menu, const std::vector<MenuItemTemplate>& items) {
    for (const MenuItemTemplate& source : items) {
        MenuItem item;
        item.flags = source.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_SEPARATOR);
        // An item with neither text nor id is how the template spells a separator.
        if (!source.IsPopup() && source.id == 0 && source.text.empty()) item.flags |= MF_SEPARATOR;
        // The & binds tighter than the ?:, so this tests the separator bit; a separator gets id 0
        // even if the template gave it another.
        item.id = item.flags & MF_SEPARATOR ? 0 : source.id;
        item.text = source.text;
        if (source.IsPopup()) {
            item.submenu = NewMenu();
            item.flags |= MF_POPUP;
            item.id = 0;
            AddTemplateItems(item.submenu, source.children);
        }
        FindMenu(menu)->items.push_back(std::move(item));
    }
}

// Sets the last error only on a failed lookup, so a successful call leaves the caller's earlier
// error alone.
Menu* MenuOrError(HMENU handle) {
    Menu* menu = FindMenu(handle);
    if (!menu) SetLastError(ERROR_INVALID_MENU_HANDLE);
    return menu;
}

}  // namespace

}  // namespace device

using device::FindMenu;
using device::FindMenuItem;

// The last error tells the failures apart: no bytes gives ERROR_FILE_NOT_FOUND, bytes that do not
// parse give ERROR_INVALID_PARAMETER. The menu is created after both tests, so neither failure
// leaves an entry in the table.
HMENU LoadMenuW(HINSTANCE instance, LPCWSTR name) {
    HRSRC resource = FindResourceW(instance, name, RT_MENU);
    HGLOBAL loaded = resource ? LoadResource(instance, resource) : nullptr;
    const auto* bytes = static_cast<const BYTE*>(LockResource(loaded));
    if (!bytes) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return nullptr;
    }
    auto parsed = device::ReadMenu(bytes, SizeofResource(instance, resource));
    if (!parsed) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HMENU menu = device::NewMenu();
    device::AddTemplateItems(menu, parsed->items);
    return menu;
}

// Bars and popups are the same kind of record; how a menu is used makes the difference.
HMENU CreateMenu() { return device::NewMenu(); }
HMENU CreatePopupMenu() { return device::NewMenu(); }

// Submenus go with their parent, so their handles stop working too.
BOOL DestroyMenu(HMENU menu) {
    if (!device::MenuOrError(menu)) return FALSE;
    device::RemoveMenu(menu);
    return TRUE;
}

// The item argument has two readings: with MF_POPUP it is a submenu handle, otherwise a command
// id, narrowed to UINT.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text) {
    device::Menu* target = device::MenuOrError(menu);
    if (!target) return FALSE;
    device::MenuItem added;
    added.flags = flags & (device::StateFlags | MF_SEPARATOR);
    if (flags & MF_POPUP) {
        HMENU sub = HandleFromValue<HMENU>(item);
        // A menu may not hold itself: the tree must stay a tree.
        if (!FindMenu(sub) || sub == menu) {
            SetLastError(ERROR_INVALID_MENU_HANDLE);
            return FALSE;
        }
        // From here the parent owns the submenu, and destroying the parent removes it.
        added.submenu = sub;
        added.flags |= MF_POPUP;
    } else if (!(flags & MF_SEPARATOR)) {
        added.id = static_cast<UINT>(item);
    }
    if (text && !(flags & MF_SEPARATOR)) added.text = text;
    target->items.push_back(std::move(added));
    return TRUE;
}

// Here flags does two jobs: MF_BYPOSITION decides how item is read, and the two state bits replace
// the stored pair. An item stored as MF_GRAYED | MF_CHECKED and given neither state bit keeps
// MF_CHECKED, and the call returns MF_GRAYED.
DWORD EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    device::MenuItem* found = FindMenuItem(menu, item, flags);
    if (!found) return device::NoSuchItem;
    DWORD previous = found->flags & (MF_GRAYED | MF_DISABLED);
    found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    device::MenuItem* found = FindMenuItem(menu, item, flags);
    if (!found) return device::NoSuchItem;
    DWORD previous = found->flags & MF_CHECKED;
    found->flags = (found->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return previous;
}

HMENU GetSubMenu(HMENU menu, int position) {
    device::MenuItem* found = position < 0 ? nullptr : FindMenuItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
    return found ? found->submenu : nullptr;
}

// An empty menu gives 0, an unknown handle -1.
int GetMenuItemCount(HMENU menu) {
    device::Menu* found = device::MenuOrError(menu);
    return found ? static_cast<int>(found->items.size()) : -1;
}

// A submenu item has no command, so it answers like a missing one; a separator answers 0.
UINT GetMenuItemID(HMENU menu, int position) {
    device::MenuItem* found = position < 0 ? nullptr : FindMenuItem(menu, static_cast<UINT>(position), MF_BYPOSITION);
    if (!found || found->IsPopup()) return device::NoSuchItem;
    return found->id;
}

// Without a usable buffer this measures and returns the full length. Otherwise it truncates:
// "Paste" into a buffer of 4 stores "Pas" and the terminator and returns 3.
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int bufferLength, UINT flags) {
    device::MenuItem* found = FindMenuItem(menu, item, flags);
    if (!found) return 0;
    const int length = static_cast<int>(found->text.size());
    if (!buffer || bufferLength <= 0) return length;
    const int copied = std::min(length, bufferLength - 1);
    std::copy_n(found->text.data(), copied, buffer);
    buffer[copied] = 0;
    return copied;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    device::MenuItem* found = FindMenuItem(menu, item, flags);
    if (!found) return device::NoSuchItem;
    return found->flags & (device::StateFlags | MF_SEPARATOR | MF_POPUP);
}
