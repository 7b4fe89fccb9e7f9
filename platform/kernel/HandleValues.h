// Every handle the device gives out comes from here, so values are unique across kinds
// and always keep their lowest bit free.
#pragma once

#include <cstdint>

namespace device {

std::uintptr_t NewHandleValue();

// A handle with the caller's flag bit (bit 0) cleared.
inline std::uintptr_t StripHandleFlag(std::uintptr_t value) { return value & ~std::uintptr_t{1}; }

}  // namespace device
