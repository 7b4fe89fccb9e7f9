/*
 * Reads the desktop's Xft.dpi and sets window icons of several sizes through Xlib directly. Both
 * entry points first check that X is in use and otherwise return 0 or false, which sends the
 * window host to the display's dpi or to a single SDL icon.
 */
#include "platform/host/sdl/X11Desktop.h"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstring>
#include <string>

#include "platform/host/sdl/ZoomChoice.h"

namespace device {

namespace {

bool OnX11() {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

}  // namespace

double X11XftDpi() {
    if (!OnX11()) return 0;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return 0;
    // The string belongs to the connection, so it is parsed before XCloseDisplay.
    const char* resources = XResourceManagerString(display);
    const double dpi = resources ? XftDpiFromResources(resources) : 0;
    XCloseDisplay(display);
    return dpi;
}

bool SetX11WindowIcons(SDL_Window* window, const std::vector<HostIconImage>& images) {
    SDL_SysWMinfo info;
    // SDL checks this version to know which layout it may fill, so it must be set before the
    // query.
    SDL_VERSION(&info.version);
    if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    // The property's 32-bit items travel as longs, whatever their width.
    std::vector<unsigned long> data;
    for (const HostIconImage& image : images) {
        // Each image is width, height, then pixels: a 16 x 16 icon adds 2 + 256 = 258 items.
        data.push_back(static_cast<unsigned long>(image.size));
        data.push_back(static_cast<unsigned long>(image.size));
        data.insert(data.end(), image.argb.begin(), image.argb.end());
    }
    Display* display = info.info.x11.display;
    const Atom property = XInternAtom(display, "_NET_WM_ICON", False);
    XChangeProperty(display, info.info.x11.window, property, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    XFlush(display);
    return true;
}

}  // namespace device
