// Measuring and drawing runs of text in a realized font; the text calls of the API build on these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform/api/gdi.h"
#include "platform/gdi/DeviceContext.h"

namespace device {

class RealizedFont;

// The code point starting at text[i] and how many units it takes (a lone surrogate is itself), as the font
// libraries take them.
char32_t CodePointAt(const char16_t* text, std::size_t count, std::size_t i, std::size_t& units);

// Extents from the start to the end of each code unit (a surrogate pair's width counts at its second
// unit). Widths are the sum of the advances: no kerning, so the extent of "ab" is that of "a" plus "b".
// Measuring stops early once the width reaches stopAt (then extents are not filled past that point).
int MeasureText(RealizedFont& font, const char16_t* text, std::size_t count, int* extents,
                int stopAt = std::numeric_limits<int>::max());

struct TextPaint {
    std::uint32_t pixel = 0;  // surface pixel of the text
    bool underline = false;
    bool strikeOut = false;
};

// Draws the glyphs with the pen starting at x and the baseline at y (surface coordinates); dx, when
// given, replaces each unit's advance. Stops at the clip's right edge, so a long line costs only what shows.
void DrawGlyphRun(Framebuffer& surface, const RECT& clip, RealizedFont& font, int x, int y, const char16_t* text,
                 std::size_t count, const int* dx, const TextPaint& paint);

// Underlines one character cell (the prefix character of DrawTextW).
void DrawUnderline(Framebuffer& surface, const RECT& clip, RealizedFont& font, int x, int y, int width,
                   std::uint32_t pixel);

// Tabs: the next stop after pos (pixels from the tab origin).
int NextTabStop(int pos, int tabCount, const int* tabStops, int defaultWidth);

// The paint of a context's text: its colour and the selected font's underline and strike-out.
TextPaint PaintOf(const DeviceContext& dc, RealizedFont& font);

}  // namespace device
