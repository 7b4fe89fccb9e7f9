// Device contexts on the screen, for the window system's GetDC and BeginPaint.
#pragma once

#include "platform/api/types.h"

namespace device {

// Logical (0,0) lies at originOnScreen; drawing is clipped to clipOnScreen (screen coordinates)
// and to the screen itself.
HDC CreateScreenDC(POINT originOnScreen, const RECT& clipOnScreen);
void DestroyScreenDC(HDC dc);

}  // namespace device
