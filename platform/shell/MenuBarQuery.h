// What the frontmost menu bar shows, for the automation script and for tests.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/api/types.h"

namespace device {

struct MenuBarButtonInfo {
    std::u16string caption;
    std::u16string toolTip;
    UINT command = 0;
    RECT screenRect{};
    bool dropDown = false;     // opens a popup
    bool enabled = false;
};

// The buttons of the frontmost bar, left to right, without the input-panel button; empty when no bar.
std::vector<MenuBarButtonInfo> MenuBarButtons();

// The first button whose caption, else whose tooltip, is `name`.
std::optional<MenuBarButtonInfo> FindMenuBarButton(const std::u16string& name);

// The input-panel button of the frontmost bar, on screen (empty rectangle when no bar).
RECT InputPanelButtonRect();

// The tooltip text shown now, empty when none.
std::u16string ShownToolTip();

}  // namespace device
