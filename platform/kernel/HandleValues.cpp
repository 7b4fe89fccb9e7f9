#include "platform/kernel/HandleValues.h"

namespace device {

std::uintptr_t NewHandleValue() {
    // Starts well above small integers so a stray resource id is never mistaken for a handle.
    static std::uintptr_t next = 0x10000;
    next += 4;
    return next;
}

}  // namespace device
