#pragma once

namespace device {

// Parses the device options, sets up the device and its host, calls ProgramMain and returns its
// exit code (or the device's own: 2 for bad options, 3 for a failed script line).
int DeviceMain(int argc, char** argv);

}  // namespace device
