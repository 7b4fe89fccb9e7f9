/*
 * Reports what the menu bars show, as copies taken at the moment of the call. Button queries go to
 * the newest visible bar, while the tooltip query looks through all bars.
 */
#include "platform/shell/MenuBarQuery.h"

#include "platform/api/user.h"
#include "platform/shell/MenuBar.h"

namespace device {

namespace {

// MenuBars lists the oldest first, so the search runs backwards and skips hidden windows.
MenuBarState* Frontmost() {
    auto bars = MenuBars();
    for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
        if (IsWindowVisible((*it)->window)) return *it;
    }
    return nullptr;
}

}  // namespace

std::vector<MenuBarButtonInfo> MenuBarButtons() {
    std::vector<MenuBarButtonInfo> out;
    MenuBarState* bar = Frontmost();
    if (!bar) return out;
    for (std::size_t i = 0; i < bar->buttons.size(); ++i) {
        const MenuBarButtonState& button = bar->buttons[i];
        MenuBarButtonInfo info;
        info.caption = button.caption;
        info.toolTip = button.toolTip;
        info.command = button.command;
        info.screenRect = ScreenRectOf(*bar, button.rect);
        // Asks for the actual popup, so a button with the drop-down style but no submenu counts as
        // a plain one.
        info.dropDown = PopupOf(*bar, static_cast<int>(i)) != nullptr;
        info.enabled = button.Enabled();
        out.push_back(std::move(info));
    }
    return out;
}

std::optional<MenuBarButtonInfo> FindMenuBarButton(const std::u16string& name) {
    const auto buttons = MenuBarButtons();
    // Captions of all buttons are tried before any tooltip, so a caption match wins even if an
    // earlier button has that tooltip. Empty texts are skipped, so an empty name finds nothing.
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
    return bar ? ScreenRectOf(*bar, bar->inputPanelButton) : RECT{};
}

std::u16string ShownToolTip() {
    for (MenuBarState* bar : MenuBars()) {
        // The window is tested as well because toolTipButton is set even when creating the tooltip
        // window failed.
        if (bar->toolTip && bar->toolTipButton >= 0 && bar->toolTipButton < static_cast<int>(bar->buttons.size())) {
            return bar->buttons[bar->toolTipButton].toolTip;
        }
    }
    return {};
}

}  // namespace device
