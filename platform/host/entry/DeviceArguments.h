// The device's command line: its own options, and the rest, which belongs to the program.
#pragma once

#include <string>
#include <vector>

#include "platform/kernel/DeviceOptions.h"

namespace device {

struct DeviceArguments {
    enum class Action { Run, Help, Version, Bad };
    Action action = Action::Run;
    DeviceOptions options;
    std::u16string programCommandLine;  // everything that is not a device option, as one string
    std::string error;                  // Bad: what was wrong, one line
};

// Options may come anywhere, as "--name value" or "--name=value"; "--" ends them. An argument that
// starts with "--" and is not one of them is an error, so that a mistyped option is not taken for a
// file name.
DeviceArguments ParseDeviceArguments(const std::vector<std::string>& arguments);

// The text --help prints.
std::string DeviceUsage();

}  // namespace device
