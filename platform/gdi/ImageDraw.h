// Drawing bitmaps with their transparent pixels left out: for image strips such as the menu bar's
// button pictures, which BitBlt would copy whole.
#pragma once

#include "platform/api/types.h"

namespace device {

// Draws the part of the bitmap (bitmap pixels) scaled into the destination (context coordinates).
bool DrawBitmapTransparent(HDC dc, const RECT& destination, HBITMAP bitmap, const RECT& part);

}  // namespace device
