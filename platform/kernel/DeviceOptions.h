// The device's configuration, set from the command line before the program starts (the screen size
// also when the window host's window is resized).
#pragma once

#include <string>

namespace device {

// Screen sides the window system and the fonts can work with.
constexpr int MinScreenSide = 120;
constexpr int MaxScreenSide = 4096;

struct DeviceOptions {
    int screenWidth = 240;
    int screenHeight = 320;
    int dpi = 96;
    int codePage = 0;  // 0: follow the host locale; otherwise the page that code page 0 means
    bool headless = false;
    std::string scriptPath;  // "-" is standard input
    int zoom = 0;            // 0: the window host chooses
    bool failMenuBar = false;  // test hook: the shell refuses to create menu bars
};

// Read on hot paths (code page 0 resolves through it on every conversion), so it is a plain object
// read without a call. Nothing reads it before main: the host fills it from the command line.
extern DeviceOptions deviceOptions;
inline DeviceOptions& Options() { return deviceOptions; }

// Scale a length given at 96 dpi to the device's dpi (bars, panel, borders).
int ScaleForDpi(int pixelsAt96);

}  // namespace device
