// Rectangles, lines and pixels of the platform API.
#include <algorithm>
#include <cstdlib>

#include "platform/api/gdi.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/GdiObjects.h"
#include "platform/gdi/Raster.h"

using namespace device;

namespace {

// A brush handle, or (HBRUSH)(COLOR_x + 1) for a system colour. False for the hollow brush.
bool BrushPixel(HBRUSH brush, std::uint32_t& pixel) {
    // Values 1 to 64 are taken as a system colour index plus one, so (HBRUSH)6 asks SysColor for
    // index 5, the window's white. A brush whose handle lay in that range would never be looked
    // up.
    const std::uintptr_t value = HandleValue(brush);
    if (value > 0 && value <= 64) {
        bool known = false;
        const COLORREF color = SysColor(static_cast<int>(value) - 1, known);
        pixel = PixelFromColor(color);
        return known;
    }
    // A handle that names no brush and a hollow brush both end as false here, with pixel left as
    // it was. Callers that must tell the two apart look the handle up again.
    const auto* object = GdiObjects::Instance().FindAs<BrushObject>(value);
    if (!object || object->hollow) return false;
    pixel = PixelFromColor(object->color);
    return true;
}

// The pixel is written even for a hollow brush, so it is the result, not the pixel, that says
// whether to paint.
bool SelectedBrushPixel(const DeviceContext& dc, std::uint32_t& pixel) {
    const BrushObject& brush = SelectedBrush(dc);
    pixel = PixelFromColor(brush.color);
    return !brush.hollow;
}

// Steps along a line from (x0,y0) to (x1,y1) in surface coordinates, the end point left out.
void StrokeLine(const DrawTarget& target, const PenObject& pen, int x0, int y0, int x1, int y1) {
    if (pen.style == PS_NULL) return;
    const std::uint32_t pixel = PixelFromColor(pen.color);
    // Bresenham's method: dy is kept negative so that one error term serves both axes. From (0,0)
    // to (4,2) the error starts at 4 - 2 = 2 and the pixels are (0,0), (1,1), (2,1), (3,2); (4,2)
    // ends the loop undrawn.
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // A wide pen stamps a square at each step. Width 3 gives half 1 and covers x0-1 to x0+1; width
    // 4 also gives half 1, so its extra pixel falls to the right and below.
    const int half = (pen.width - 1) / 2;
    int error = dx + dy;
    for (int step = 0; x0 != x1 || y0 != y1; ++step) {
        // A dotted pen draws every other step; the remaining styles draw six steps and skip two.
        // The count starts at zero for each call, so the pattern begins afresh on each segment of
        // a polyline.
        const bool on = pen.style == PS_SOLID || (pen.style == PS_DOT ? step % 2 == 0 : step % 8 < 6);
        if (on) {
            if (pen.width <= 1)
                PutPixel(*target.surface, target.clip, x0, y0, pixel);
            else
                FillPixels(*target.surface, target.clip,
                           RECT{x0 - half, y0 - half, x0 - half + pen.width, y0 - half + pen.width}, pixel);
        }
        // Both tests use this one value, taken before either changes the error. That is what lets
        // a single step move diagonally.
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x0 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y0 += sy;
        }
    }
}

}  // namespace

int FillRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DrawTarget target;
    if (!rect || !ResolveTarget(dc, target)) return 0;
    std::uint32_t pixel = 0;
    // BrushPixel fails for hollow brushes and for unknown handles alike. The second lookup
    // separates them: a hollow brush succeeds with nothing drawn, an unknown handle returns 0.
    if (!BrushPixel(brush, pixel)) return GdiObjects::Instance().FindAs<BrushObject>(HandleValue(brush)) ? 1 : 0;
    FillPixels(*target.surface, target.clip, target.ToSurface(*rect), pixel);
    return 1;
}

// The frame is one pixel thick in the brush's colour, whatever pen is selected. Here a hollow
// brush returns 0, unlike in FillRect.
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush) {
    DrawTarget target;
    if (!rect || !ResolveTarget(dc, target)) return 0;
    std::uint32_t pixel = 0;
    if (!BrushPixel(brush, pixel)) return 0;
    const RECT r = target.ToSurface(*rect);
    // Without this a rectangle of no width at x = 5 would still get the column from 5 to 6 painted
    // by the edge fills below.
    if (IsEmptyArea(r)) return 1;
    Framebuffer& s = *target.surface;
    // Right and bottom are exclusive, so the far edges lie at bottom - 1 and right - 1. The strips
    // overlap in the corners, which is harmless because a fill writes the same pixel twice.
    FillPixels(s, target.clip, RECT{r.left, r.top, r.right, r.top + 1}, pixel);
    FillPixels(s, target.clip, RECT{r.left, r.bottom - 1, r.right, r.bottom}, pixel);
    FillPixels(s, target.clip, RECT{r.left, r.top, r.left + 1, r.bottom}, pixel);
    FillPixels(s, target.clip, RECT{r.right - 1, r.top, r.right, r.bottom}, pixel);
    return 1;
}

BOOL InvertRect(HDC dc, const RECT* rect) {
    DrawTarget target;
    if (!rect || !ResolveTarget(dc, target)) return FALSE;
    // XOR with 0xFFFFFF flips each colour bit, so inverting the same rectangle a second time
    // brings the old pixels back.
    XorPixels(*target.surface, target.clip, target.ToSurface(*rect), 0xFFFFFF);
    return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
    DrawTarget target;
    if (!ResolveTarget(dc, target)) return FALSE;
    RECT area = target.ToSurface(RECT{x, y, x + width, y + height});
    // Negative sizes extend to the left or upwards: x = 10 with width -4 gives 10 to 6, which is
    // swapped to cover 6 to 10.
    if (area.left > area.right) std::swap(area.left, area.right);
    if (area.top > area.bottom) std::swap(area.top, area.bottom);
    std::uint32_t pixel = 0;
    // Only the two pattern operations use the brush. With a hollow one they draw nothing and still
    // return TRUE, while an operation not listed returns FALSE and leaves the surface alone.
    const bool brush = SelectedBrushPixel(*target.dc, pixel);
    switch (rop) {
    case PATCOPY:
        if (brush) FillPixels(*target.surface, target.clip, area, pixel);
        return TRUE;
    case PATINVERT:
        if (brush) XorPixels(*target.surface, target.clip, area, pixel);
        return TRUE;
    case DSTINVERT: XorPixels(*target.surface, target.clip, area, 0xFFFFFF); return TRUE;
    case BLACKNESS: FillPixels(*target.surface, target.clip, area, 0); return TRUE;
    case WHITENESS: FillPixels(*target.surface, target.clip, area, 0xFFFFFF); return TRUE;
    default: return FALSE;
    }
}

// The position is kept in logical coordinates, and the drawing calls add the origin when they use
// it. No drawing target is needed to change it.
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous) {
    DeviceContext* context = FindDeviceContext(dc);
    if (!context) return FALSE;
    if (previous) *previous = context->state.position;
    context->state.position = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
    DrawTarget target;
    if (!ResolveTarget(dc, target)) return FALSE;
    const POINT from = target.dc->state.position;
    StrokeLine(target, SelectedPen(*target.dc), from.x + target.origin.x, from.y + target.origin.y,
               x + target.origin.x, y + target.origin.y);
    // The position moves even if a null pen drew nothing. As StrokeLine leaves out the end point,
    // the next LineTo starts on that pixel and a joint is drawn once.
    target.dc->state.position = POINT{x, y};
    return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
    DrawTarget target;
    // The current position is neither read nor moved. The last point itself stays undrawn, as with
    // LineTo.
    if (!points || count < 2 || !ResolveTarget(dc, target)) return FALSE;
    const PenObject& pen = SelectedPen(*target.dc);
    for (int i = 1; i < count; ++i)
        StrokeLine(target, pen, points[i - 1].x + target.origin.x, points[i - 1].y + target.origin.y,
                   points[i].x + target.origin.x, points[i].y + target.origin.y);
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    DrawTarget target;
    if (!ResolveTarget(dc, target)) return FALSE;
    // The corners may come in any order; sorting them first means the insets below shrink the
    // rectangle rather than grow it.
    RECT r = target.ToSurface(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right),
                                   std::max(top, bottom)});
    const PenObject& pen = SelectedPen(*target.dc);
    std::uint32_t fill = 0;
    if (pen.style == PS_NULL) {
        // Without an outline the platform's rectangle is a pixel smaller each way.
        if (SelectedBrushPixel(*target.dc, fill))
            FillPixels(*target.surface, target.clip, RECT{r.left, r.top, r.right - 1, r.bottom - 1}, fill);
        return TRUE;
    }
    // The outline lies wholly inside the rectangle and the fill is inset by the pen's width. For 0
    // to 10 with width 1, the fill covers 1 to 8 and the lines take 0 and 9.
    const int w = pen.width;
    if (SelectedBrushPixel(*target.dc, fill))
        FillPixels(*target.surface, target.clip, RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, fill);
    const std::uint32_t line = PixelFromColor(pen.color);
    Framebuffer& s = *target.surface;
    FillPixels(s, target.clip, RECT{r.left, r.top, r.right, r.top + w}, line);
    FillPixels(s, target.clip, RECT{r.left, r.bottom - w, r.right, r.bottom}, line);
    FillPixels(s, target.clip, RECT{r.left, r.top, r.left + w, r.bottom}, line);
    FillPixels(s, target.clip, RECT{r.right - w, r.top, r.right, r.bottom}, line);
    return TRUE;
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
    DrawTarget target;
    if (!ResolveTarget(dc, target)) return CLR_INVALID;
    const int sx = x + target.origin.x, sy = y + target.origin.y;
    // This test must come before Row, because the pixel is then addressed directly. Right and
    // bottom are exclusive.
    if (sx < target.clip.left || sx >= target.clip.right || sy < target.clip.top || sy >= target.clip.bottom)
        return CLR_INVALID;
    target.surface->Row(sy)[sx] = PixelFromColor(color);
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC dc, int x, int y) {
    DrawTarget target;
    if (!ResolveTarget(dc, target)) return CLR_INVALID;
    const int sx = x + target.origin.x, sy = y + target.origin.y;
    // A pixel outside the clip reads as CLR_INVALID, even where the surface has one.
    if (sx < target.clip.left || sx >= target.clip.right || sy < target.clip.top || sy >= target.clip.bottom)
        return CLR_INVALID;
    return ColorFromPixel(target.surface->Row(sy)[sx]);
}
