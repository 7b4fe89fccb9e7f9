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
// The stylus was let go or the capture taken away: no selection drag or auto-scroll goes on.
void EndStylusDrag(EditState& state);
// While a selection drag is held outside the text, the control scrolls on this timer as if the
// stylus moved there again.
constexpr UINT_PTR AutoScrollTimerId = 0x4544;  // private to the edit window
void OnAutoScrollTimer(EditState& state);
void OnWheel(EditState& state, int delta);
// WM_VSCROLL and WM_HSCROLL codes.
void OnScrollCode(EditState& state, bool vertical, WORD code, int position);

}  // namespace device
