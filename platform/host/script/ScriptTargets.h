// What the script taps that is drawn by the shell rather than made of windows with ids: the menu
// bar's buttons and a dialog's Done button. The shell registers a provider for each; the script asks
// it at the moment of the tap, so what it finds is never stale. Header-only, so that the shell needs
// no link to the hosts.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/api/types.h"

namespace device {

struct MenuBarButtonTarget {
    std::u16string caption;  // as shown (no mnemonic marks)
    std::u16string tooltip;
    RECT screenRect{};
};

// The buttons of the menu bar that shows now (the foreground window's), in bar order.
using MenuBarButtonsProvider = std::function<std::vector<MenuBarButtonTarget>()>;
// The screen rectangle of the Done button that closes `dialog`, when it shows one.
using DoneButtonProvider = std::function<std::optional<RECT>(HWND dialog)>;

inline MenuBarButtonsProvider& MenuBarButtonsSlot() {
    static MenuBarButtonsProvider provider;
    return provider;
}
inline DoneButtonProvider& DoneButtonSlot() {
    static DoneButtonProvider provider;
    return provider;
}

inline void SetMenuBarButtonsProvider(MenuBarButtonsProvider provider) { MenuBarButtonsSlot() = std::move(provider); }
inline void SetDoneButtonProvider(DoneButtonProvider provider) { DoneButtonSlot() = std::move(provider); }

inline std::vector<MenuBarButtonTarget> MenuBarButtonTargets() {
    return MenuBarButtonsSlot() ? MenuBarButtonsSlot()() : std::vector<MenuBarButtonTarget>{};
}
inline std::optional<RECT> DoneButtonTarget(HWND dialog) {
    return DoneButtonSlot() ? DoneButtonSlot()(dialog) : std::nullopt;
}

}  // namespace device
