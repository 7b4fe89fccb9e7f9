// The sizes of the shell's bars and panel, at 96 dpi and scaled to the device.
#pragma once

#include "platform/api/types.h"

namespace device {

constexpr int NavigationBarHeightAt96 = 26;
constexpr int MenuBarHeightAt96 = 26;
constexpr int InputPanelHeightAt96 = 80;

int NavigationBarHeight();
int MenuBarHeight();
int InputPanelHeight();

RECT NavigationBarRect();
RECT MenuBarRect();
// Just above the menu bar.
RECT InputPanelRect();

}  // namespace device
