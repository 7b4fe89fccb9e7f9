// SDL key codes as the device's virtual keys, which modifiers keep a key from typing, and the wheel.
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

// A wheel turn in notches: down is away from the user, right to the right. Shift turns the vertical
// wheel sideways (away is to the left); a flipped wheel is turned back.
struct WheelTurn {
    int down = 0;
    int right = 0;
};
WheelTurn WheelFromSdl(int x, int y, bool flipped, Uint16 modifiers);

}  // namespace device
