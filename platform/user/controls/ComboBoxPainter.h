// How a combo box's closed face is drawn: the field with its text and the drop button.
#pragma once

#include <string>

#include "platform/api/gdi.h"

namespace device {

struct ComboFace {
    RECT client{};
    HFONT font = nullptr;
    std::u16string text;
    bool typing = false;   // the field takes typing: show the caret and selection when focused
    bool focused = false;
    bool enabled = true;
    bool dropped = false;
    int selectionStart = 0;
    int selectionEnd = 0;
    int caret = 0;
};

// The drop button's rectangle at the right of the client area.
RECT ComboButtonRect(const RECT& client);

// The caret position nearest to a client x in the field.
int ComboCaretAt(const ComboFace& face, int x);

void PaintComboFace(HDC dc, const ComboFace& face);

}  // namespace device
