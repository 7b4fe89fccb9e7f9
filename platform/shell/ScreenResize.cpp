/*
 * Applies a new screen size to the shell and then tells the programs. The size goes into the
 * device options first, because the bar rectangles are computed from them; then the bars move, an
 * open input panel is reopened, and the setting change is broadcast last, when programs can
 * already measure the new layout.
 */
#include "platform/shell/ScreenResize.h"

#include <algorithm>

#include "platform/api/shell.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/shell/InputPanel.h"
#include "platform/shell/MenuBar.h"
#include "platform/shell/NavigationBar.h"
#include "platform/shell/ShellMetrics.h"
#include "platform/shell/ShellWindows.h"
#include "platform/user/Painting.h"

namespace device {

void ResizeScreen(int width, int height) {
    width = std::clamp(width, MinScreenSide, MaxScreenSide);
    height = std::clamp(height, MinScreenSide, MaxScreenSide);
    DeviceOptions& options = Options();
    // Compared after clamping, so a request beyond the limit changes nothing when the screen is
    // already at that limit.
    if (width == options.screenWidth && height == options.screenHeight) return;
    options.screenWidth = width;
    options.screenHeight = height;
    if (HWND navigation = NavigationBarWindow()) {
        const RECT bar = NavigationBarRect();
        MoveWindow(navigation, bar.left, bar.top, bar.right - bar.left, bar.bottom - bar.top, TRUE);
    }
    const RECT bottom = MenuBarRect();
    for (MenuBarState* bar : MenuBars()) {
        MoveWindow(bar->window, bottom.left, bottom.top, bottom.right - bottom.left, bottom.bottom - bottom.top, TRUE);
    }
    // The panel lays its keys out for its width when it opens.
    if (IsInputPanelShown()) {
        SetInputPanel(false);
        SetInputPanel(true);
    }
    ExposeScreenArea(RECT{0, 0, width, height});
    BroadcastSettingChange(SPI_SETWORKAREA);
}

}  // namespace device
