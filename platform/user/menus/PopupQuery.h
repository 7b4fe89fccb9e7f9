// What an open popup menu shows, for the automation script and for tests.
#pragma once

#include <string>
#include <vector>

#include "platform/api/types.h"

namespace device {

struct PopupItemInfo {
    int level = 0;            // 0 the popup opened first, 1 its open submenu, ...
    int position = 0;         // within its popup
    HWND window = nullptr;    // the popup window that draws it
    std::u16string caption;   // empty for separators
    UINT command = 0;         // 0 for separators and submenus
    RECT screenRect{};
    bool separator = false;
    bool submenu = false;
    bool grayed = false;
    bool checked = false;
    bool selected = false;
};

// Every item of every open popup level, top level first; empty when no menu is open.
std::vector<PopupItemInfo> OpenPopupItems();

// The first item whose caption is `caption` (deepest level first), or null.
const PopupItemInfo* FindPopupItem(const std::vector<PopupItemInfo>& items, const std::u16string& caption);

}  // namespace device
