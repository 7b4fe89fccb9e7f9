#include "platform/kernel/DeviceOptions.h"

namespace device {

DeviceOptions& Options() {
    static DeviceOptions options;
    return options;
}

int ScaleForDpi(int pixelsAt96) { return pixelsAt96 * Options().dpi / 96; }

}  // namespace device
