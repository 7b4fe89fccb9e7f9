/*
 * Picks a whole-number zoom in two steps: the desktop's hints give a wanted scale, then the work
 * area caps it. The functions share no state, and an unusable hint gives way to the next one.
 */
#include "platform/host/sdl/ZoomChoice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

namespace device {

namespace {

// 144 dpi is 1.5 and gives 2, 120 is 1.25 and gives 1; 40 would round to 0 without the lower
// bound.
int Rounded(double dpi) { return std::max(1, static_cast<int>(std::lround(dpi / 96.0))); }

}  // namespace

int DesktopScale(const char* gdkScale, double xftDpi, double displayDpi) {
    if (gdkScale && *gdkScale) {
        char* end = nullptr;
        const long scale = std::strtol(gdkScale, &end, 10);
        if (*end == 0 && scale >= 1 && scale <= 16) return static_cast<int>(scale);
    }
    if (xftDpi > 0) return Rounded(xftDpi);
    if (displayDpi > 0) return Rounded(displayDpi);
    return 1;
}

int ChooseZoom(int requested, int desktopScale, int screenWidth, int screenHeight, const DesktopArea& area) {
    const int wanted = requested > 0 ? requested : std::max(1, desktopScale);
    if (area.width <= 0 || area.height <= 0 || screenWidth <= 0 || screenHeight <= 0) return requested > 0 ? wanted : 1;
    const int usableHeight = area.height - TitleBarAllowance;
    // For a 240 x 320 screen in a 1920 x 1040 area this is min(1920 / 240, 1000 / 320) = 3, so a
    // wanted 5 becomes 3.
    const int fit = std::min(area.width / screenWidth, usableHeight / screenHeight);
    return std::clamp(wanted, 1, std::max(1, fit));
}

double XftDpiFromResources(const std::string& resources) {
    std::istringstream lines(resources);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos || line.substr(0, colon) != "Xft.dpi") continue;
        const std::string value = line.substr(colon + 1);
        char* end = nullptr;
        const double dpi = std::strtod(value.c_str(), &end);
        while (end && (*end == ' ' || *end == '\t')) ++end;
        // The first Xft.dpi line decides, even when its value is malformed and gives 0.
        return end && *end == 0 && dpi > 0 && dpi < 10000 ? dpi : 0;
    }
    return 0;
}

}  // namespace device
