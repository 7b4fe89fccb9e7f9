/*
 * Measures and draws runs of UTF-16 text with a realized font. MeasureText and DrawGlyphRun both
 * step through the text with CodePointAt, so a surrogate pair counts as one glyph in either.
 * Without caller spacing both add up the font's advances, which keeps measured and drawn widths in
 * step. NextTabStop and PaintOf supply the tab positions and the colour and line flags that
 * callers need around a run.
 */
#include "platform/gdi/TextRender.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/Raster.h"
#include "platform/gdi/RealizedFont.h"

namespace device {

char32_t CodePointAt(const char16_t* text, std::size_t count, std::size_t i, std::size_t& units) {
    const char16_t unit = text[i];
    // i must be below count. The bound on i + 1 comes before the second read, so a high surrogate
    // at the very end is returned by itself.
    if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
        units = 2;
        // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
        return 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    }
    units = 1;
    return unit;
}

int MeasureText(RealizedFont& font, const char16_t* text, std::size_t count, int* extents, int stopAt) {
    int width = 0;
    for (std::size_t i = 0; i < count && width < stopAt;) {
        std::size_t units = 1;
        const char32_t c = CodePointAt(text, count, i, units);
        // The first unit of a pair gets the width before the pair, so the extents never decrease.
        if (extents && units == 2) extents[i] = width;
        width += font.Advance(c);
        if (extents) extents[i + units - 1] = width;
        i += units;
    }
    return width;
}

void DrawGlyphRun(Framebuffer& surface, const RECT& clip, RealizedFont& font, int x, int y, const char16_t* text,
                  std::size_t count, const int* dx, const TextPaint& paint) {
    const int start = x;
    const TEXTMETRICW& metrics = font.Metrics();
    const RECT area = IntersectArea(clip, SurfaceBounds(surface));
    // A run wholly above or below the visible area is skipped, with one extra line height of
    // margin for glyphs that reach beyond the ascent or descent.
    if (IsEmptyArea(area) || y - metrics.tmAscent - metrics.tmHeight >= area.bottom ||
        y + metrics.tmDescent + metrics.tmHeight <= area.top)
        return;
    // A glyph may reach left of its pen position by part of the em (italics), never by more.
    const int stop = area.right + metrics.tmHeight;
    for (std::size_t i = 0; i < count && x < stop;) {
        std::size_t units = 1;
        const char32_t c = CodePointAt(text, count, i, units);
        const Glyph& glyph = font.GlyphOf(c);
        // A glyph without coverage draws nothing but still advances the pen below.
        if (!glyph.coverage.empty())
            BlendCoverage(surface, clip, x + glyph.left, y - glyph.top, glyph.coverage.data(), glyph.width,
                          glyph.height, glyph.width, paint.pixel);
        if (dx) {
            x += dx[i];
            // The caller's spacing has one entry per code unit, so a pair uses up two.
            if (units == 2) x += dx[i + 1];
        } else {
            x += glyph.advance;
        }
        i += units;
    }
    const int thickness = font.LineThickness();
    if (paint.underline) {
        const int top = y + font.UnderlineOffset();
        // The line ends where the pen stopped. If the loop broke off early, that is already past
        // the clip's right edge, so no visible part is lost.
        FillPixels(surface, clip, RECT{start, top, x, top + thickness}, paint.pixel);
    }
    if (paint.strikeOut) {
        // The line lies a third of the ascent above the baseline: 4 pixels for an ascent of 12.
        const int top = y - metrics.tmAscent / 3;
        FillPixels(surface, clip, RECT{start, top, x, top + thickness}, paint.pixel);
    }
}

void DrawUnderline(Framebuffer& surface, const RECT& clip, RealizedFont& font, int x, int y, int width,
                   std::uint32_t pixel) {
    const int top = y + font.UnderlineOffset();
    FillPixels(surface, clip, RECT{x, top, x + width, top + font.LineThickness()}, pixel);
}

int NextTabStop(int pos, int tabCount, const int* tabStops, int defaultWidth) {
    if (tabCount >= 1 && tabStops) {
        if (tabCount == 1) {
            const int every = std::abs(tabStops[0]);
            // A single stop repeats, and the result is strictly after pos: with 16, position 15
            // goes to 16 and position 16 to 32.
            if (every > 0) return (pos / every + 1) * every;
        } else {
            // Several stops are tried in the given order and the first one beyond pos wins. Past
            // the last, the default spacing below takes over.
            for (int i = 0; i < tabCount; ++i)
                if (std::abs(tabStops[i]) > pos) return std::abs(tabStops[i]);
        }
    }
    // The minimum of 1 prevents a division by zero when the default width is 0.
    const int every = std::max(1, defaultWidth);
    return (pos / every + 1) * every;
}

TextPaint PaintOf(const DeviceContext& dc, RealizedFont& font) {
    TextPaint paint;
    paint.pixel = PixelFromColor(dc.state.textColor);
    // The line flags come from the realized font's metrics, and only the colour from the context.
    paint.underline = font.Metrics().tmUnderlined != 0;
    paint.strikeOut = font.Metrics().tmStruckOut != 0;
    return paint;
}

}  // namespace device
