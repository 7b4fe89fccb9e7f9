// libFuzzer entry for the device's command line: the input is the arguments, separated by zero bytes.
// An argument list is refused with a reason, or gives options the device can work with.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host/entry/DeviceArguments.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    std::vector<std::string> arguments(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            arguments.emplace_back();
        } else {
            arguments.back() += static_cast<char>(data[i]);
        }
    }
    const device::DeviceArguments parsed = device::ParseDeviceArguments(arguments);
    using Action = device::DeviceArguments::Action;
    if ((parsed.action == Action::Bad) == parsed.error.empty()) std::abort();
    if (parsed.action == Action::Bad) return 0;
    // What is accepted is something the window system and the fonts can work with.
    const device::DeviceOptions& o = parsed.options;
    if (o.screenWidth < 120 || o.screenWidth > 4096 || o.screenHeight < 120 || o.screenHeight > 4096) std::abort();
    if (o.dpi < 48 || o.dpi > 480 || o.zoom < 0 || o.zoom > 16) std::abort();
    if (o.codePage != 0 && o.codePage != 65001 && o.codePage != 1252 && o.codePage != 28591) std::abort();
    return 0;
}
