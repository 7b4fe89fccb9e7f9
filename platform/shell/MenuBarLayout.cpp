/*
 * Places the buttons along the bar and answers two questions about a placed button: where it is on
 * screen and which popup it opens. Layout needs only widths and a size, so it can run before the
 * window exists, while the screen position needs the window.
 */
#include <algorithm>

#include "platform/kernel/DeviceOptions.h"
#include "platform/api/user.h"
#include "platform/shell/MenuBar.h"

namespace device {

void LayOutMenuBar(std::vector<MenuBarButtonState>& buttons, const std::vector<int>& contentWidths, int width,
                   int height, RECT& inputPanelButton) {
    const int panelButtonWidth = ScaleForDpi(28);
    inputPanelButton = RECT{std::max(0, width - panelButtonWidth), 0, width, height};
    const int textPadding = ScaleForDpi(8);
    const int imagePadding = ScaleForDpi(5);
    int x = 0;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const bool text = buttons[i].image == MENUBAR_IMAGE_NONE;
        // A button without a measured width gets its padding alone.
        const int content = i < contentWidths.size() ? contentWidths[i] : 0;
        const int wanted = content + 2 * (text ? textPadding : imagePadding);
        // Buttons that do not fit before the input-panel button are cut, never drawn over it.
        const int right = std::min(x + wanted, static_cast<int>(inputPanelButton.left));
        // With the input-panel button at 212, a button starting at 200 and wanting 46 is cut to
        // 12, and those after it get zero width at 212.
        buttons[i].rect = RECT{x, 0, std::max(x, right), height};
        x = buttons[i].rect.right;
    }
}

RECT ScreenRectOf(const MenuBarState& bar, const RECT& local) {
    POINT topLeft{local.left, local.top};
    ClientToScreen(bar.window, &topLeft);
    return RECT{topLeft.x, topLeft.y, topLeft.x + (local.right - local.left), topLeft.y + (local.bottom - local.top)};
}

// The index is not checked, so callers must pass a valid one.
HMENU PopupOf(const MenuBarState& bar, int index) {
    const MenuBarButtonState& button = bar.buttons[index];
    if (!(button.style & ButtonStyleDropDown) || button.popupIndex < 0) return nullptr;
    return GetSubMenu(bar.menu, button.popupIndex);
}

}  // namespace device
