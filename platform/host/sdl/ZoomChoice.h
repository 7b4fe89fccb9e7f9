// How large the window host shows the screen: whole-number zoom steps that suit the desktop.
#pragma once

#include <string>

namespace device {

struct DesktopArea {
    int width = 0;   // the work area (the desktop without its panels), pixels
    int height = 0;
};

// Kept free below the work area's top for the window's title bar.
constexpr int TitleBarAllowance = 40;

// The desktop's own scale: GDK_SCALE when it is a whole number from 1, else Xft.dpi (0: not set),
// else the display's dpi (0: unknown), each against 96 dpi and rounded; 1 when nothing says.
int DesktopScale(const char* gdkScale, double xftDpi, double displayDpi);

// The zoom asked for (0: the desktop's scale), reduced to the largest at which the window fits the
// work area; 1 when even that does not fit, or the area is unknown (0 x 0) and no zoom was asked for.
int ChooseZoom(int requested, int desktopScale, int screenWidth, int screenHeight, const DesktopArea& area);

// Xft.dpi from an X resource database string ("Xft.dpi:\t192\n..."); 0 when absent or not a number.
double XftDpiFromResources(const std::string& resources);

}  // namespace device
