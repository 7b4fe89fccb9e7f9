// The window classes the device itself provides, registered once at device start.
#pragma once

#include "platform/api/user.h"

namespace device {

// A class every instance can create windows of. Returns 0 when the name is taken.
ATOM RegisterSystemClass(const WNDCLASSW& windowClass);

// Registers every system class (each subsystem adds its registration call here).
void RegisterSystemClasses();

}  // namespace device
