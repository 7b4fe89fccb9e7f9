// The up-down (spin) control: two arrows that step a position within a range and write it into a
// partner ("buddy") window as a number.
#pragma once

#include "platform/api/comctl.h"

namespace device {

// Registers the class once; later calls do nothing. Returns whether the class is available.
bool RegisterUpDownClass();

}  // namespace device
