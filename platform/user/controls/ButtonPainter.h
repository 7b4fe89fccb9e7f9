// How a button looks: the handheld's flat style, black on white, inverted while pressed.
#pragma once

#include <string>

#include "platform/user/controls/ButtonControl.h"

namespace device {

struct ButtonLook {
    ButtonKind kind = ButtonKind::Push;
    std::u16string text;
    WPARAM state = 0;  // BST_ bits: check, pushed, focus
    bool enabled = true;
    bool textLeft = false;  // BS_LEFTTEXT: the box after the text
    HFONT font = nullptr;
};

void PaintButton(HDC dc, const RECT& client, const ButtonLook& look, HBRUSH background);

}  // namespace device
