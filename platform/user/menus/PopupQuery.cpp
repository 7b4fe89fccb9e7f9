/*
 * Flattens the tracker's open levels into plain records, joining each menu's items with the
 * rectangles laid out for them. The records are copies, so they show the moment of the call and do
 * not follow later changes.
 */
#include <string>

#include "platform/api/user.h"
#include "platform/host/Inspection.h"
#include "platform/user/menus/MenuTable.h"
#include "platform/user/menus/PopupState.h"

namespace device {

std::vector<PopupItemInfo> OpenPopupItems() {
    std::vector<PopupItemInfo> out;
    const auto& levels = Tracker().levels;
    for (std::size_t l = 0; l < levels.size(); ++l) {
        Menu* menu = FindMenu(levels[l].menu);
        if (!menu) continue;
        // Both bounds are needed: the menu may have gained or lost items since its rectangles were
        // laid out.
        for (std::size_t i = 0; i < menu->items.size() && i < levels[l].itemRects.size(); ++i) {
            const MenuItem& item = menu->items[i];
            PopupItemInfo info;
            info.level = static_cast<int>(l);
            info.position = static_cast<int>(i);
            info.window = levels[l].window;
            info.caption = item.text;
            info.command = item.IsPopup() ? 0 : item.id;
            RECT r = levels[l].itemRects[i];
            // The corner alone is converted; width and height are added back to it unchanged.
            POINT topLeft{r.left, r.top};
            ClientToScreen(levels[l].window, &topLeft);
            info.screenRect = RECT{topLeft.x, topLeft.y, topLeft.x + (r.right - r.left), topLeft.y + (r.bottom - r.top)};
            info.separator = item.IsSeparator();
            info.submenu = item.IsPopup();
            info.grayed = item.IsGrayed();
            info.checked = (item.flags & MF_CHECKED) != 0;
            info.selected = levels[l].selected == static_cast<int>(i);
            out.push_back(std::move(info));
        }
    }
    return out;
}

// OpenPopupItems lists the top level first, so walking backwards meets the deepest level first.
// The result points into the caller's list and lives no longer than it.
const PopupItemInfo* FindPopupItem(const std::vector<PopupItemInfo>& items, const std::u16string& caption) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->separator && it->caption == caption) return &*it;
    }
    return nullptr;
}

// A length of 0 means the class name could not be read, and the window then does not count as a
// popup.
bool IsPopupMenuWindow(HWND window) {
    WCHAR name[256] = {};
    const int length = GetClassNameW(window, name, 256);
    return length > 0 && std::u16string(name, static_cast<std::size_t>(length)) == PopupClassName();
}

}  // namespace device
