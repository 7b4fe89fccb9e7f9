// The navigation bar at the top of the screen: the foreground window's title and the Done button.
#pragma once

#include <string>

#include "platform/api/user.h"

namespace device {

HWND CreateNavigationBar();
HWND NavigationBarWindow();
// Repaints the bar when the foreground window, its title or its Done button changed.
void RefreshNavigationBar();
// The title the bar shows now.
std::u16string NavigationBarTitle();

}  // namespace device
