// How keys and the stylus edit: the mapping from input messages to the control's operations.
#pragma once

#include "platform/user/edit/EditState.h"

namespace device {

enum class Modifiers : unsigned { None = 0, Shift = 1, Control = 2 };

// A key going down; true when the control used it.
bool OnEditKey(EditState& state, WORD key, Modifiers modifiers);
// A character typed (after TranslateMessage); control characters other than Enter, Tab and
// Backspace are ignored.
void OnEditChar(EditState& state, char16_t ch, Modifiers modifiers);

void OnStylusDown(EditState& state, POINT point, bool shift, bool doubleTap);
void OnStylusMove(EditState& state, POINT point);
void OnStylusUp(EditState& state, POINT point);
void OnWheel(EditState& state, int delta);
// WM_VSCROLL and WM_HSCROLL codes.
void OnScrollCode(EditState& state, bool vertical, WORD code, int position);

}  // namespace device
