// Invalidation and the paint pass that composes the screen back to front.
#pragma once

#include "platform/user/Window.h"

namespace device {

enum class Erase { No, Yes };

// Unions a client rectangle (null: the whole client area) into the window's update rectangle.
void InvalidateClient(Window& window, const RECT* clientRect, Erase erase);
// The whole window, its border included.
void InvalidateWhole(Window& window);
// The window and every descendant shown with it: what appears or moves with it is drawn anew.
void InvalidateTree(Window& window);
// Something left this screen area: whatever shows there now is drawn again.
void ExposeScreenArea(const RECT& screenArea);

bool HasPendingPaint();
// Sends the paint messages, back to front, each invalid window once per pass. Returns whether
// anything was drawn.
bool PaintPendingWindows();

void ResetPainting();

}  // namespace device
