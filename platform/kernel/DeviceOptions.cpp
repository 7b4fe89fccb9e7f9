#include "platform/kernel/DeviceOptions.h"

namespace device {

// Not constinit: clang cannot yet build a std::string at compile time.
DeviceOptions deviceOptions;

int ScaleForDpi(int pixelsAt96) { return pixelsAt96 * Options().dpi / 96; }

}  // namespace device
