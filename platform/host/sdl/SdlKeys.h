// SDL key codes as the device's virtual keys.
#pragma once

#include <SDL.h>

#include "platform/api/types.h"

namespace device {

// 0 for keys the device has no code for.
WORD VirtualKeyFromSdl(SDL_Keycode key);

}  // namespace device
