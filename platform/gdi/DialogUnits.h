// Dialog base units: what dialog templates and dialog-unit tab stops are measured in.
#pragma once

#include "platform/api/types.h"

namespace device {

// cx: the average width of "A".."Z" and "a".."z" in the font, rounded; cy: the font's cell height.
// A null or unknown font measures the system font.
SIZE DialogBaseUnits(HFONT font);

// x * cx / 4 horizontally, y * cy / 8 vertically (rect: left, top, right, bottom in dialog units).
RECT DialogRectToPixels(const RECT& dialogRect, SIZE baseUnits);
int DialogXToPixels(int x, SIZE baseUnits);
int DialogYToPixels(int y, SIZE baseUnits);

}  // namespace device
