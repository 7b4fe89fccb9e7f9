#include "platform/shell/DesktopLabel.h"

#include <string>

#include "platform/gdi/IconPixels.h"
#include "platform/host/Host.h"
#include "platform/shell/NavigationBar.h"
#include "platform/shell/ShellWindows.h"
#include "platform/user/Window.h"
#include "platform/user/WindowClass.h"

namespace device {

namespace {

struct Published {
    std::u16string title;
    HICON icon = nullptr;
};

Published& State() {
    static Published published;
    return published;
}

// The icon of the front window's class, else of the window that owns it (a dialog's program).
HICON FrontIcon() {
    HWND front = GetForegroundWindow();
    for (Window* window = front && !IsShellWindow(front) ? FindWindowRecord(front) : nullptr; window;
         window = window->owner) {
        if (window->windowClass && window->windowClass->icon) return window->windowClass->icon;
    }
    return nullptr;
}

}  // namespace

void PublishDesktopLabel() {
    Published& state = State();
    const std::u16string title = NavigationBarTitle();
    // Between windows (one closed, the next not yet active) the last title stays.
    if (!title.empty() && title != state.title) {
        state.title = title;
        CurrentHost().SetTitle(title);
    }
    const HICON icon = FrontIcon();
    if (!icon || icon == state.icon) return;
    state.icon = icon;
    std::vector<HostIconImage> images;
    for (int size : DesktopIconSizes) {
        HostIconImage image{size, IconPixels(icon, size)};
        if (!image.argb.empty()) images.push_back(std::move(image));
    }
    if (!images.empty()) CurrentHost().SetIcon(images);
}

void ResetDesktopLabel() { State() = Published{}; }

}  // namespace device
