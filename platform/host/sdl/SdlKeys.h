// SDL key codes as the device's virtual keys, and which modifiers keep a key from typing.
#pragma once

#include <SDL.h>

#include "platform/api/types.h"

namespace device {

// 0 for keys the device has no code for. modifiers are the SDL key modifiers at the key (NumLock
// decides whether the keypad gives digits or moves).
WORD VirtualKeyFromSdl(SDL_Keycode key, Uint16 modifiers = 0);

// Whether text from the desktop's text input is typed while these modifiers are held: not with
// Ctrl, the left Alt or Super (those are chords), but with Shift and with the right Alt, which is
// AltGr on the layouts that type with it.
bool ModifiersLetTextThrough(Uint16 modifiers);

}  // namespace device
