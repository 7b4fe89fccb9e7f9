/*
 * Turns SDL key codes, modifier masks and wheel movement into the virtual keys and notches the
 * window host puts in its raw events. A key is tried against contiguous ranges, then the keypad
 * helper, then a switch; a result of 0 makes the host drop the key. No state is kept between
 * calls, so the modifiers come in as an argument.
 */
#include "platform/host/sdl/SdlKeys.h"

#include "platform/api/messages.h"

namespace device {

namespace {

// With NumLock off the keypad is a second block of moving keys.
WORD KeypadKey(SDL_Keycode key, bool numLock) {
    // SDL orders the keypad 1 to 9 and then 0, so 0 can't share this sum and has its own case:
    // keypad 3 gives VK_NUMPAD0 + 1 + 2.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9 && numLock) return static_cast<WORD>(VK_NUMPAD0 + 1 + (key - SDLK_KP_1));
    switch (key) {
        case SDLK_KP_0: return numLock ? VK_NUMPAD0 : VK_INSERT;
        // With NumLock on, the point has no key code here; its character arrives as text input.
        case SDLK_KP_PERIOD: return numLock ? 0 : VK_DELETE;
        case SDLK_KP_1: return VK_END;
        case SDLK_KP_2: return VK_DOWN;
        case SDLK_KP_3: return VK_NEXT;
        case SDLK_KP_4: return VK_LEFT;
        case SDLK_KP_6: return VK_RIGHT;
        case SDLK_KP_7: return VK_HOME;
        case SDLK_KP_8: return VK_UP;
        case SDLK_KP_9: return VK_PRIOR;
        default: return 0;
    }
}

}  // namespace

WORD VirtualKeyFromSdl(SDL_Keycode key, Uint16 modifiers) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<WORD>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<WORD>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<WORD>(VK_F1 + (key - SDLK_F1));
    if ((key >= SDLK_KP_1 && key <= SDLK_KP_0) || key == SDLK_KP_PERIOD) {
        return KeypadKey(key, (modifiers & KMOD_NUM) != 0);
    }
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_TAB: return VK_TAB;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL:
        case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT:
        case SDLK_RALT: return VK_MENU;
        default: return 0;
    }
}

bool ModifiersLetTextThrough(Uint16 modifiers) { return (modifiers & (KMOD_CTRL | KMOD_LALT | KMOD_GUI)) == 0; }

WheelTurn WheelFromSdl(int x, int y, bool flipped, Uint16 modifiers) {
    const int sign = flipped ? -1 : 1;
    WheelTurn turn{sign * y, sign * x};
    // Shift redirects only a purely vertical turn: y = 2 gives {2, 0}, then {0, -2}. A turn with a
    // sideways part stays as it is.
    if ((modifiers & KMOD_SHIFT) && turn.right == 0) turn = WheelTurn{0, -turn.down};
    return turn;
}

}  // namespace device
