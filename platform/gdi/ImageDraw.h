// Drawing bitmaps with their transparent pixels left out: for image strips such as the menu bar's
// button pictures, which BitBlt would copy whole.
#pragma once

#include "platform/api/types.h"

namespace device {

// Draws the part of the bitmap (bitmap pixels) with its top-left corner at (x, y) of the context.
bool DrawBitmapTransparent(HDC dc, int x, int y, HBITMAP bitmap, const RECT& part);

}  // namespace device
