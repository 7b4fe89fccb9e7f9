/*
 * Computes the bar and panel rectangles from the current device options on each call, so a
 * rectangle kept across a screen resize is out of date.
 */
#include "platform/shell/ShellMetrics.h"

#include "platform/kernel/DeviceOptions.h"

namespace device {

int NavigationBarHeight() { return ScaleForDpi(NavigationBarHeightAt96); }
int MenuBarHeight() { return ScaleForDpi(MenuBarHeightAt96); }
int InputPanelHeight() { return ScaleForDpi(InputPanelHeightAt96); }

RECT NavigationBarRect() { return RECT{0, 0, Options().screenWidth, NavigationBarHeight()}; }

RECT MenuBarRect() {
    const int bottom = Options().screenHeight;
    return RECT{0, bottom - MenuBarHeight(), Options().screenWidth, bottom};
}

RECT InputPanelRect() {
    const int bottom = Options().screenHeight - MenuBarHeight();
    // On a 240 by 320 screen at 96 dpi, the menu bar starts at 294 and the panel covers 214 to
    // 294.
    return RECT{0, bottom - InputPanelHeight(), Options().screenWidth, bottom};
}

}  // namespace device
