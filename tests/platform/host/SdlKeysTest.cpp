// The window host's key mapping: every key the script can name arrives with the same virtual key
// from the real keyboard, so that accelerators and controls see one keyboard.
#include <gtest/gtest.h>

#include "platform/api/messages.h"
#include "platform/host/sdl/SdlKeys.h"

namespace {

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
        SCOPED_TRACE(SDL_GetKeyName(key));
        EXPECT_EQ(device::VirtualKeyFromSdl(key), virtualKey);
    }
}

TEST(SdlKeys, KeysWithoutACodeAreDropped) {
    for (SDL_Keycode key : {SDLK_F13, SDLK_CAPSLOCK, SDLK_LGUI, SDLK_MENU, SDLK_UNKNOWN}) {
        EXPECT_EQ(device::VirtualKeyFromSdl(key), 0) << SDL_GetKeyName(key);
    }
}

}  // namespace
