// What the desktop shows for the device's window: the foreground window's title and the icon of the
// program's window class, handed to the host whenever they change.
#pragma once

namespace device {

// Icon sizes handed to the host: the ones desktops ask for in title bars, task bars and switchers.
constexpr int DesktopIconSizes[] = {16, 32, 48, 64, 128};

// Called while idle.
void PublishDesktopLabel();
// Forgets what was published, so that a new host hears everything again.
void ResetDesktopLabel();

}  // namespace device
