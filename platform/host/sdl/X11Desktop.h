// What the X desktop offers beyond SDL: its Xft.dpi setting and icons of several sizes.
#pragma once

#include <SDL.h>

#include <vector>

#include "platform/host/Host.h"

namespace device {

// Xft.dpi of the X display SDL uses; 0 when it is not set or SDL does not run on X.
double X11XftDpi();

// Sets every image as the window's icon (_NET_WM_ICON); false when the window is not an X window.
bool SetX11WindowIcons(SDL_Window* window, const std::vector<HostIconImage>& images);

}  // namespace device
