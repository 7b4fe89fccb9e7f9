// Failures of the window system are reported through the kernel's last-error code.
#pragma once

#include "platform/api/kernel.h"
#include "platform/api/user.h"

namespace device {

constexpr DWORD ErrorInvalidParameter = ERROR_INVALID_PARAMETER;
constexpr DWORD ErrorNotEnoughMemory = ERROR_NOT_ENOUGH_MEMORY;

inline void SetDeviceLastError(DWORD code) { SetLastError(code); }

}  // namespace device
