// Text output and measurement of the platform API.
#include <algorithm>
#include <limits>
#include <vector>

#include "platform/api/gdi.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/RealizedFont.h"
#include "platform/gdi/TextRender.h"

using namespace device;

namespace {

// Where the pen starts and where the baseline lies for a run of the given width, by the alignment.
POINT AlignedStart(const DeviceContext& dc, const TEXTMETRICW& metrics, int x, int y, int width) {
    const UINT align = dc.state.textAlign;
    // The centre value contains the right-align bit, and the baseline value contains the bottom
    // bit. Each must be compared whole and before the single bit, or centred text would be taken
    // as right-aligned.
    if ((align & TA_CENTER) == TA_CENTER)
        x -= width / 2;
    else if (align & TA_RIGHT)
        x -= width;
    // y becomes the baseline: with ascent 12 and descent 3, y = 20 gives 32 for top alignment and
    // 17 for bottom alignment.
    if ((align & TA_BASELINE) != TA_BASELINE) y += (align & TA_BOTTOM) ? -metrics.tmDescent : metrics.tmAscent;
    return POINT{x, y};
}

// Spacing given by the caller replaces the font's advances and is summed in full; stopAt applies
// only when the font is measured.
int RunWidth(RealizedFont& font, LPCWSTR text, std::size_t count, const int* dx, int stopAt) {
    if (!dx) return MeasureText(font, text, count, nullptr, stopAt);
    int width = 0;
    for (std::size_t i = 0; i < count; ++i) width += dx[i];
    return width;
}

// Right and centre alignment shift the start by the width, and TA_UPDATECP moves the position by
// it, so a width cut short at the clip would put text in the wrong place.
bool AlignmentNeedsWidth(UINT align) { return (align & (TA_RIGHT | TA_CENTER | TA_UPDATECP)) != 0; }

}  // namespace

BOOL ExtTextOutW(HDC dc, int x, int y, UINT options, const RECT* rect, LPCWSTR text, UINT count, const int* dx) {
    DrawTarget target;
    if (!ResolveTarget(dc, target)) return FALSE;
    if (count > 0 && !text) return FALSE;
    DeviceContext& context = *target.dc;
    RealizedFont& font = SelectedFont(context);
    const TEXTMETRICW& metrics = font.Metrics();
    if (context.state.textAlign & TA_UPDATECP) {
        x = context.state.position.x;
        y = context.state.position.y;
    }
    RECT clip = target.clip;
    if (rect) {
        const RECT box = target.ToSurface(*rect);
        // The box is filled under the old clip and before the return for an empty text, so a call
        // with no characters can serve as a plain rectangle fill.
        if (options & ETO_OPAQUE) FillPixels(*target.surface, clip, box, PixelFromColor(context.state.bkColor));
        if (options & ETO_CLIPPED) clip = IntersectArea(clip, box);
    }
    if (count == 0) return TRUE;
    const bool needWidth = AlignmentNeedsWidth(context.state.textAlign);
    const POINT origin{x + target.origin.x, y + target.origin.y};
    // Without a full measure, the width only matters as far as the clip reaches.
    const int width = RunWidth(font, text, count, dx, needWidth ? std::numeric_limits<int>::max()
                                                                 : std::max(0, clip.right - origin.x) + 1);
    const POINT pen = AlignedStart(context, metrics, origin.x, origin.y, width);
    if (context.state.bkMode == OPAQUE) {
        // The cell spans ascent to descent around the baseline and must be filled before the
        // glyphs, or it would cover them.
        const RECT cell{pen.x, pen.y - metrics.tmAscent, pen.x + width, pen.y + metrics.tmDescent};
        FillPixels(*target.surface, clip, cell, PixelFromColor(context.state.bkColor));
    }
    DrawGlyphRun(*target.surface, clip, font, pen.x, pen.y, text, count, dx, PaintOf(context, font));
    // Logical and surface coordinates differ only by an offset, so the width can be added as it
    // is.
    if (context.state.textAlign & TA_UPDATECP) context.state.position.x += width;
    return TRUE;
}

// Measuring needs the context's font but no drawing target. An empty text has width 0 and still
// the font's full height.
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
    const DeviceContext* context = FindDeviceContext(dc);
    if (!context || !size || count < 0 || (count > 0 && !text)) return FALSE;
    RealizedFont& font = SelectedFont(*context);
    size->cx = MeasureText(font, text, static_cast<std::size_t>(count), nullptr);
    size->cy = font.Metrics().tmHeight;
    return TRUE;
}

BOOL GetTextExtentExPointW(HDC dc, LPCWSTR text, int count, int maxExtent, int* fit, int* extents, SIZE* size) {
    const DeviceContext* context = FindDeviceContext(dc);
    if (!context || count < 0 || (count > 0 && !text)) return FALSE;
    RealizedFont& font = SelectedFont(*context);
    // Measured straight into the caller's extents; scratch only when the fit is wanted without them.
    std::vector<int> scratch;
    int* cumulative = extents;
    // If neither fit nor extents is wanted, cumulative stays null and only the total width is
    // measured.
    if (!cumulative && fit) {
        scratch.resize(static_cast<std::size_t>(count));
        cumulative = scratch.data();
    }
    // The whole text is measured, even past maxExtent, so extents and size describe all of it.
    // With extents 6, 12, 18 and a limit of 13, fit is 2.
    const int width = MeasureText(font, text, static_cast<std::size_t>(count), cumulative);
    if (fit) {
        int fitting = 0;
        while (fitting < count && cumulative[fitting] <= maxExtent) ++fitting;
        *fit = fitting;
    }
    if (size) {
        size->cx = width;
        size->cy = font.Metrics().tmHeight;
    }
    return TRUE;
}

namespace {

// Lays out text with tabs from x; calls draw(segmentStart, count, penX) for each run between tabs.
template <typename Draw>
int LayTabbed(RealizedFont& font, LPCWSTR text, int count, int x, int tabCount, const int* tabStops, int tabOrigin,
              Draw draw) {
    // Without usable tab stops, a tab moves to the next multiple of eight average characters.
    const int defaultWidth = 8 * font.Metrics().tmAveCharWidth;
    int pen = x;
    int start = 0;
    // The loop runs one past the end so that the last run is closed like those before a tab.
    // "a\tb" yields the runs (0, 1) and (2, 1); neighbouring tabs yield empty runs.
    for (int i = 0; i <= count; ++i) {
        if (i < count && text[i] != u'\t') continue;
        const auto runLength = static_cast<std::size_t>(i - start);
        const int runWidth = MeasureText(font, text + start, runLength, nullptr);
        draw(start, runLength, pen);
        pen += runWidth;
        // Stops count from tabOrigin, not from x. With the pen at 30, origin 10 and one stop of
        // 16, the offset 20 goes to 32 and the pen to 42.
        if (i < count) pen = tabOrigin + NextTabStop(pen - tabOrigin, tabCount, tabStops, defaultWidth);
        start = i + 1;
    }
    return pen - x;
}

// Width goes in the low word and height in the high word. Clamping keeps a long line at 65535
// instead of letting it wrap to a small number.
LONG PackExtent(int width, int height) {
    return static_cast<LONG>(MAKELONG(static_cast<WORD>(std::clamp(width, 0, 0xFFFF)),
                                      static_cast<WORD>(std::clamp(height, 0, 0xFFFF))));
}

}  // namespace

LONG TabbedTextOutW(HDC dc, int x, int y, LPCWSTR text, int count, int tabCount, const int* tabStops,
                    int tabOrigin) {
    DrawTarget target;
    if (!ResolveTarget(dc, target) || count < 0 || (count > 0 && !text)) return 0;
    DeviceContext& context = *target.dc;
    RealizedFont& font = SelectedFont(context);
    const TEXTMETRICW& metrics = font.Metrics();
    if (context.state.textAlign & TA_UPDATECP) {
        x = context.state.position.x;
        y = context.state.position.y;
    }
    // The first pass only measures, as alignment and background need the total width before
    // anything is drawn. The second pass must get the same arguments, so that both place the runs
    // alike.
    const int width = LayTabbed(font, text, count, x, tabCount, tabStops, tabOrigin, [](int, std::size_t, int) {});
    const POINT pen = AlignedStart(context, metrics, x + target.origin.x, y + target.origin.y, width);
    if (context.state.bkMode == OPAQUE) {
        // One fill covers the whole line, including the gaps that the tabs leave between runs.
        const RECT cell{pen.x, pen.y - metrics.tmAscent, pen.x + width, pen.y + metrics.tmDescent};
        FillPixels(*target.surface, target.clip, cell, PixelFromColor(context.state.bkColor));
    }
    const TextPaint paint = PaintOf(context, font);
    // Tab stops stay where they are measured from, whatever the alignment moved.
    const int shift = pen.x - (x + target.origin.x);
    // Each run moves by the same shift: right-aligned text 60 pixels wide is drawn 60 pixels to
    // the left, with its tab gaps unchanged.
    LayTabbed(font, text, count, x, tabCount, tabStops, tabOrigin, [&](int start, std::size_t length, int penX) {
        DrawGlyphRun(*target.surface, target.clip, font, penX + target.origin.x + shift, pen.y, text + start, length,
                     nullptr, paint);
    });
    if (context.state.textAlign & TA_UPDATECP) context.state.position.x += width;
    return PackExtent(width, metrics.tmHeight);
}

DWORD GetTabbedTextExtentW(HDC dc, LPCWSTR text, int count, int tabCount, const int* tabStops) {
    const DeviceContext* context = FindDeviceContext(dc);
    if (!context || count < 0 || (count > 0 && !text)) return 0;
    RealizedFont& font = SelectedFont(*context);
    // Both the start and the tab origin are 0, so the result matches TabbedTextOutW when its
    // tabOrigin equals its x.
    const int width = LayTabbed(font, text, count, 0, tabCount, tabStops, 0, [](int, std::size_t, int) {});
    return static_cast<DWORD>(PackExtent(width, font.Metrics().tmHeight));
}
