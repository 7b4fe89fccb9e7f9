#include "platform/gdi/Framebuffer.h"
#include "platform/gdi/Png.h"
#include "platform/host/Inspection.h"
#include "platform/kernel/DeviceOptions.h"

namespace device {

namespace {

bool screenDrawn = true;

}  // namespace

void MarkScreenDrawn() { screenDrawn = true; }

bool TakeScreenDrawn() {
    const bool drawn = screenDrawn;
    screenDrawn = false;
    return drawn;
}

Framebuffer& Screen() {
    static Framebuffer screen;
    // Follows the device options, which are set before anything draws (tests change them between cases).
    const DeviceOptions& options = Options();
    if (screen.width != options.screenWidth || screen.height != options.screenHeight) {
        screen.Resize(options.screenWidth, options.screenHeight);
        screenDrawn = true;
    }
    return screen;
}

bool WriteScreenshot(const std::string& path, std::string& error) { return WritePng(Screen(), path, error); }

}  // namespace device
