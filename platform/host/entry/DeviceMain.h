#pragma once

#include "platform/api/resources.h"
#include "platform/api/types.h"

namespace device {

using ProgramEntry = int (*)(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand);

// Parses the device options, sets up the device and its host, registers the program's resources as
// its instance, calls the program's entry and returns its exit code (or the device's own: 2 for bad
// options, 1 without a display for the window host, 3 when a script line failed). The program is
// passed in, so that test programs can run on the same device.
int DeviceMain(int argc, char** argv, ProgramEntry entry, const ResourceModuleData& resources);

}  // namespace device
