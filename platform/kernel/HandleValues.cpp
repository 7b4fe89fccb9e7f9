#include "platform/kernel/HandleValues.h"

#include <atomic>

namespace device {

std::uintptr_t NewHandleValue() {
    // Starts well above small integers so a stray resource id is never mistaken for a handle.
    static std::atomic<std::uintptr_t> next{0x10000};
    return next += 4;
}

}  // namespace device
