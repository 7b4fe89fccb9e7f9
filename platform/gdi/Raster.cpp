/*
 * Fills, inverts, sets and blends pixels directly in the rows of a framebuffer. Each operation
 * first cuts its area to both the clip and the surface, and that cut is what keeps the row
 * pointers within bounds. Right and bottom edges are exclusive.
 */
#include "platform/gdi/Raster.h"

#include <algorithm>

namespace device {

// Rectangles that do not meet give an inverted result rather than zeros: spans 0 to 10 and 20 to
// 30 give left 20, right 10. Callers must test it with IsEmptyArea before use.
RECT IntersectArea(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}

void FillPixels(Framebuffer& surface, const RECT& clip, RECT area, std::uint32_t pixel) {
    area = IntersectArea(IntersectArea(area, clip), SurfaceBounds(surface));
    if (IsEmptyArea(area)) return;
    for (int y = area.top; y < area.bottom; ++y) std::fill(surface.Row(y) + area.left, surface.Row(y) + area.right, pixel);
}

// Applying the same mask to the same area twice restores the pixels.
void XorPixels(Framebuffer& surface, const RECT& clip, RECT area, std::uint32_t mask) {
    area = IntersectArea(IntersectArea(area, clip), SurfaceBounds(surface));
    if (IsEmptyArea(area)) return;
    for (int y = area.top; y < area.bottom; ++y) {
        std::uint32_t* row = surface.Row(y);
        for (int x = area.left; x < area.right; ++x) row[x] ^= mask;
    }
}

void PutPixel(Framebuffer& surface, const RECT& clip, int x, int y, std::uint32_t pixel) {
    const RECT area = IntersectArea(clip, SurfaceBounds(surface));
    if (x < area.left || x >= area.right || y < area.top || y >= area.bottom) return;
    surface.Row(y)[x] = pixel;
}

void BlendCoverage(Framebuffer& surface, const RECT& clip, int x, int y, const std::uint8_t* coverage, int width,
                   int height, int pitch, std::uint32_t pixel) {
    const RECT area = IntersectArea(IntersectArea(RECT{x, y, x + width, y + height}, clip), SurfaceBounds(surface));
    if (IsEmptyArea(area)) return;
    const std::uint32_t fr = (pixel >> 16) & 0xFF, fg = (pixel >> 8) & 0xFF, fb = pixel & 0xFF;
    for (int row = area.top; row < area.bottom; ++row) {
        // Skips the coverage that was clipped away: with x at -3 and area.left at 0, reading
        // starts at column 3.
        const std::uint8_t* src = coverage + static_cast<std::ptrdiff_t>(row - y) * pitch + (area.left - x);
        std::uint32_t* dst = surface.Row(row) + area.left;
        for (int col = area.left; col < area.right; ++col, ++src, ++dst) {
            const std::uint32_t a = *src;
            if (a == 0) continue;
            if (a == 255) {
                *dst = pixel;
                continue;
            }
            const std::uint32_t d = *dst, inv = 255 - a;
            // Rounded to nearest: 200 over 100 with a 128 gives 38427 / 255 = 150.
            const std::uint32_t r = (fr * a + ((d >> 16) & 0xFF) * inv + 127) / 255;
            const std::uint32_t g = (fg * a + ((d >> 8) & 0xFF) * inv + 127) / 255;
            const std::uint32_t b = (fb * a + (d & 0xFF) * inv + 127) / 255;
            *dst = (r << 16) | (g << 8) | b;
        }
    }
}

}  // namespace device
