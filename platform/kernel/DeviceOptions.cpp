#include "platform/kernel/DeviceOptions.h"

namespace device {

constinit DeviceOptions deviceOptions;

int ScaleForDpi(int pixelsAt96) { return pixelsAt96 * Options().dpi / 96; }

}  // namespace device
