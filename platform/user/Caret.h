// The thread's caret: which window owns it, where it stands, and whether it shows at this moment.
//
// The owner draws the caret while it paints (so that it lies under nothing drawn later), asking
// CaretShownNow; the window system keeps the blink, invalidating the caret's rectangle at each
// change of phase. A key, a character or a tap shows it solid again and starts the blink over.
#pragma once

#include "platform/api/user.h"

namespace device {

// True when window owns the caret, it is not hidden, and the blink is in its shown phase.
bool CaretShownNow(HWND window);
// Records where the owner drew (or would draw) the caret, in its client coordinates, without
// invalidating anything: the owner is painting that place already.
void PlaceCaretWhilePainting(HWND window, int x, int y);
void RestartCaretBlink();
// The window that owns the caret; null when there is none.
HWND CaretOwner();
void ResetCaret();

}  // namespace device
