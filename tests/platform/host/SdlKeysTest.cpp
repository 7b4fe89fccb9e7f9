// The window host's key mapping: every key the script can name arrives with the same virtual key
// from the real keyboard, so that accelerators and controls see one keyboard.
#include <gtest/gtest.h>

#include "platform/api/messages.h"
#include "platform/host/sdl/SdlKeys.h"

namespace {

// This calls the mapper with the key alone, so it covers the result for the default modifiers.
// Left and right Ctrl, Shift and Alt each fold into one code, and the main Return shares VK_RETURN
// with the keypad's Enter.
TEST(SdlKeys, KeysMapToTheirVirtualKeys) {
    const std::pair<SDL_Keycode, WORD> cases[] = {
        {SDLK_a, 'A'},           {SDLK_z, 'Z'},          {SDLK_0, '0'},          {SDLK_9, '9'},
        {SDLK_F1, VK_F1},        {SDLK_F12, VK_F12},     {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN},
        {SDLK_TAB, VK_TAB},      {SDLK_ESCAPE, VK_ESCAPE}, {SDLK_BACKSPACE, VK_BACK}, {SDLK_DELETE, VK_DELETE},
        {SDLK_HOME, VK_HOME},    {SDLK_END, VK_END},     {SDLK_LEFT, VK_LEFT},   {SDLK_RIGHT, VK_RIGHT},
        {SDLK_UP, VK_UP},        {SDLK_DOWN, VK_DOWN},   {SDLK_PAGEUP, VK_PRIOR}, {SDLK_PAGEDOWN, VK_NEXT},
        {SDLK_SPACE, VK_SPACE},  {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL}, {SDLK_LSHIFT, VK_SHIFT},
        {SDLK_RSHIFT, VK_SHIFT}, {SDLK_LALT, VK_MENU},   {SDLK_RALT, VK_MENU},   {SDLK_INSERT, VK_INSERT},
    };
    for (const auto& [key, virtualKey] : cases) {
        // A failed row is reported with SDL's own name for the key, since the loop would otherwise
        // not show which pair broke.
        SCOPED_TRACE(SDL_GetKeyName(key));
        EXPECT_EQ(device::VirtualKeyFromSdl(key), virtualKey);
    }
}

TEST(SdlKeys, TheKeypadMovesWithNumLockOffAndGivesDigitsWithItOn) {
    // Zero in a column means the key yields no virtual key in that state. The keypad 5 has no
    // movement to give with Num Lock off, and the period has no code here with it on. Keypad 4
    // gives VK_LEFT under KMOD_NONE and VK_NUMPAD0 + 4 under KMOD_NUM, while Enter ignores the
    // lock.
    const struct {
        SDL_Keycode key;
        WORD off;
        WORD on;
    } cases[] = {
        {SDLK_KP_4, VK_LEFT, VK_NUMPAD0 + 4},   {SDLK_KP_6, VK_RIGHT, VK_NUMPAD0 + 6}, {SDLK_KP_8, VK_UP, VK_NUMPAD0 + 8},
        {SDLK_KP_2, VK_DOWN, VK_NUMPAD0 + 2},   {SDLK_KP_7, VK_HOME, VK_NUMPAD0 + 7},  {SDLK_KP_1, VK_END, VK_NUMPAD0 + 1},
        {SDLK_KP_9, VK_PRIOR, VK_NUMPAD0 + 9},  {SDLK_KP_3, VK_NEXT, VK_NUMPAD0 + 3},  {SDLK_KP_0, VK_INSERT, VK_NUMPAD0},
        {SDLK_KP_PERIOD, VK_DELETE, 0},         {SDLK_KP_5, 0, VK_NUMPAD0 + 5},        {SDLK_KP_ENTER, VK_RETURN, VK_RETURN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(SDL_GetKeyName(c.key));
        EXPECT_EQ(device::VirtualKeyFromSdl(c.key, KMOD_NONE), c.off);
        EXPECT_EQ(device::VirtualKeyFromSdl(c.key, KMOD_NUM), c.on);
    }
}

TEST(SdlKeys, TextIsTypedOnlyWithoutChordModifiers) {
    // The two Alt keys differ: right Alt alone lets text through, left Alt does not. Ctrl or GUI
    // on either side blocks it whatever else is held, so left Ctrl with right Alt is still a
    // chord. Shift and the lock keys don't matter.
    const std::pair<Uint16, bool> cases[] = {
        {KMOD_NONE, true},  {KMOD_LSHIFT, true}, {KMOD_RALT, true},  {KMOD_RALT | KMOD_SHIFT, true},
        {KMOD_MODE, true},  {KMOD_NUM | KMOD_CAPS, true}, {KMOD_LALT, false}, {KMOD_LCTRL, false},
        {KMOD_RCTRL, false}, {KMOD_LGUI, false}, {KMOD_RGUI | KMOD_SHIFT, false}, {KMOD_LCTRL | KMOD_RALT, false},
    };
    for (const auto& [modifiers, typed] : cases) {
        EXPECT_EQ(device::ModifiersLetTextThrough(modifiers), typed) << std::hex << modifiers;
    }
}

TEST(SdlKeys, ShiftTurnsTheWheelSidewaysAndAFlippedWheelTurnsBack) {
    // Flipping negates the turn first, then Shift moves a vertical turn to the horizontal axis
    // with its sign reversed. So y = 1 gives down 1 plain, right -1 with Shift, and right 1 with
    // Shift and flipped. A turn that is already horizontal keeps its sign under Shift, and Ctrl
    // changes nothing.
    const struct {
        int x, y;
        bool flipped;
        Uint16 modifiers;
        int down, right;
    } cases[] = {
        {0, 1, false, KMOD_NONE, 1, 0},    {0, -2, false, KMOD_NONE, -2, 0}, {0, 1, true, KMOD_NONE, -1, 0},
        {1, 0, false, KMOD_NONE, 0, 1},    {-1, 0, true, KMOD_NONE, 0, 1},   {0, 1, false, KMOD_LSHIFT, 0, -1},
        {0, -1, false, KMOD_RSHIFT, 0, 1}, {0, 1, true, KMOD_LSHIFT, 0, 1},  {1, 0, false, KMOD_LSHIFT, 0, 1},
        {1, 1, false, KMOD_NONE, 1, 1},    {0, 1, false, KMOD_LCTRL, 1, 0},
    };
    for (const auto& c : cases) {
        const device::WheelTurn turn = device::WheelFromSdl(c.x, c.y, c.flipped, c.modifiers);
        EXPECT_EQ(turn.down, c.down) << c.x << "," << c.y << (c.flipped ? " flipped" : "") << " mod " << c.modifiers;
        EXPECT_EQ(turn.right, c.right) << c.x << "," << c.y << (c.flipped ? " flipped" : "") << " mod " << c.modifiers;
    }
}

TEST(SdlKeys, KeysWithoutACodeAreDropped) {
    // Zero is the mapper's answer for a key it has no code for, so a caller can test the result
    // before sending a key message.
    for (SDL_Keycode key : {SDLK_F13, SDLK_CAPSLOCK, SDLK_LGUI, SDLK_MENU, SDLK_UNKNOWN}) {
        EXPECT_EQ(device::VirtualKeyFromSdl(key), 0) << SDL_GetKeyName(key);
    }
}

}  // namespace
