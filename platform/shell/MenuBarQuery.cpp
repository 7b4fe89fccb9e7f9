#include "platform/shell/MenuBarQuery.h"

#include "platform/api/user.h"
#include "platform/shell/MenuBar.h"

namespace device {

namespace {

MenuBarState* Frontmost() {
    auto bars = MenuBars();
    for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
        if (IsWindowVisible((*it)->window)) return *it;
    }
    return nullptr;
}

RECT ToScreen(HWND window, const RECT& r) {
    POINT topLeft{r.left, r.top};
    ClientToScreen(window, &topLeft);
    return RECT{topLeft.x, topLeft.y, topLeft.x + (r.right - r.left), topLeft.y + (r.bottom - r.top)};
}

}  // namespace

std::vector<MenuBarButtonInfo> MenuBarButtons() {
    std::vector<MenuBarButtonInfo> out;
    MenuBarState* bar = Frontmost();
    if (!bar) return out;
    for (const MenuBarButtonState& button : bar->buttons) {
        MenuBarButtonInfo info;
        info.caption = button.caption;
        info.toolTip = button.toolTip;
        info.command = button.command;
        info.screenRect = ToScreen(bar->window, button.rect);
        info.dropDown = (button.style & ButtonStyleDropDown) && button.popupIndex >= 0 &&
                        GetSubMenu(bar->menu, button.popupIndex) != nullptr;
        info.enabled = button.Enabled();
        out.push_back(std::move(info));
    }
    return out;
}

std::optional<MenuBarButtonInfo> FindMenuBarButton(const std::u16string& name) {
    const auto buttons = MenuBarButtons();
    for (const auto& button : buttons) {
        if (!button.caption.empty() && button.caption == name) return button;
    }
    for (const auto& button : buttons) {
        if (!button.toolTip.empty() && button.toolTip == name) return button;
    }
    return std::nullopt;
}

RECT InputPanelButtonRect() {
    MenuBarState* bar = Frontmost();
    return bar ? ToScreen(bar->window, bar->inputPanelButton) : RECT{};
}

std::u16string ShownToolTip() {
    for (MenuBarState* bar : MenuBars()) {
        if (bar->toolTip && bar->toolTipButton >= 0 && bar->toolTipButton < static_cast<int>(bar->buttons.size())) {
            return bar->buttons[bar->toolTipButton].toolTip;
        }
    }
    return {};
}

}  // namespace device
