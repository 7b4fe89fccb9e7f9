// Pixel operations on a surface, each clipped to a rectangle in the surface's coordinates.
#pragma once

#include <cstdint>

#include "platform/api/types.h"
#include "platform/gdi/Framebuffer.h"

namespace device {

// COLORREF is 0x00BBGGRR, a surface pixel 0x00RRGGBB.
constexpr std::uint32_t PixelFromColor(COLORREF c) {
    return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) |
           GetBValue(c);
}
constexpr COLORREF ColorFromPixel(std::uint32_t p) {
    return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
}

RECT IntersectArea(const RECT& a, const RECT& b);
inline bool IsEmptyArea(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT SurfaceBounds(const Framebuffer& surface) { return RECT{0, 0, surface.width, surface.height}; }

void FillPixels(Framebuffer& surface, const RECT& clip, RECT area, std::uint32_t pixel);
void XorPixels(Framebuffer& surface, const RECT& clip, RECT area, std::uint32_t mask);
void PutPixel(Framebuffer& surface, const RECT& clip, int x, int y, std::uint32_t pixel);

// Blends pixel over the surface with 8-bit coverage (255 = fully the pixel), one byte per point,
// rows `pitch` bytes apart, its top-left corner at (x, y).
void BlendCoverage(Framebuffer& surface, const RECT& clip, int x, int y, const std::uint8_t* coverage, int width,
                   int height, int pitch, std::uint32_t pixel);

}  // namespace device
