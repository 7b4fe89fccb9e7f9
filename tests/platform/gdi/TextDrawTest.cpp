// Drawing text: where the ink lands, the background modes, clipping, alignment and tab stops.
#include <sstream>
#include <string>

#include "GdiTestSupport.h"

using namespace gditest;

namespace {

// Checks where text ink lands for the text output calls, from plain output up to wrapping and
// ellipsis. Glyph shapes depend on the font found, so the tests avoid fixed pixel images: they
// measure the text with the same context, work out the expected cell from that and compare it with
// the bounds of the ink or with colour counts. In opaque mode the background fills the whole cell,
// which makes exact comparisons possible; in transparent mode just the glyphs show, so those tests
// use limits instead. The ellipsis test draws the expected text on a second canvas and compares
// pixel by pixel.
constexpr COLORREF Red = RGB(255, 0, 0);
constexpr COLORREF Blue = RGB(0, 0, 255);

// Shared edges count as inside. Bounds without any ink are {0,0,0,0}, which fails against an outer
// rectangle that starts further right or down, so missing text does not slip through there.
bool Inside(const RECT& inner, const RECT& outer) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

std::string Show(const RECT& r) {
    std::ostringstream out;
    out << '{' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << '}';
    return out.str();
}

// A canvas with a font selected: large enough that stems are solid pixels of the text colour.
class TextCanvas : public Canvas {
public:
    // The base creates the context before the font member is built. The font must be selected
    // before the metrics are read, because they describe the selected font.
    explicit TextCanvas(int width = 200, int height = 60, LONG fontHeight = -24)
        : Canvas(width, height), font(Record(fontHeight, FF_SWISS)) {
        old = SelectObject(dc, font.handle);
        GetTextMetricsW(dc, &metrics);
    }
    // The body runs before the font member and the base are destroyed, so the former font goes
    // back in while both the context and this font still exist.
    ~TextCanvas() { SelectObject(dc, old); }

    // Measures with whatever font is selected now, which is the one the drawing uses, so expected
    // cells stay right for any font.
    SIZE Extent(const std::u16string& text) {
        SIZE size{};
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
        return size;
    }

    Font font;
    TEXTMETRICW metrics{};

private:
    HGDIOBJ old = nullptr;
};

class TextDrawTest : public GdiTest {};

TEST_F(TextDrawTest, TransparentTextInksOnlyInsideItsExtent) {
    TextCanvas canvas;
    SetBkMode(canvas.dc, TRANSPARENT);
    // Red is set although it should not appear: a single red pixel would show that the background
    // was painted after all.
    SetBkColor(canvas.dc, Red);
    SetTextColor(canvas.dc, Blue);
    const std::u16string text = u"Hxg|";
    ASSERT_TRUE(ExtTextOutW(canvas.dc, 10, 5, 0, nullptr, text.c_str(), static_cast<UINT>(text.size()), nullptr));
    const SIZE size = canvas.Extent(text);
    const RECT ink = canvas.InkBounds();
    EXPECT_TRUE(Inside(ink, RECT{10, 5, 10 + size.cx, 5 + size.cy})) << Show(ink);
    // A lower limit of three quarters, because glyphs leave some space at the sides of their
    // cells.
    EXPECT_GT(ink.right - ink.left, size.cx * 3 / 4) << "the text is drawn across its extent";
    EXPECT_GT(canvas.CountOf(canvas.All(), Blue), 10) << "solid stems take the text colour";
    EXPECT_EQ(canvas.CountOf(canvas.All(), Red), 0) << "no background in transparent mode";
}

TEST_F(TextDrawTest, OpaqueTextFillsExactlyItsCell) {
    TextCanvas canvas;
    SetBkColor(canvas.dc, Red);
    SetTextColor(canvas.dc, Blue);
    EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE) << "a fresh context draws opaque";
    ExtTextOutW(canvas.dc, 10, 5, 0, nullptr, u"Hi", 2, nullptr);
    const SIZE size = canvas.Extent(u"Hi");
    const RECT cell{10, 5, 10 + size.cx, 5 + size.cy};
    EXPECT_EQ(canvas.InkBounds(), cell);
    EXPECT_EQ(canvas.CountOther(cell, Red) + canvas.CountOf(cell, Red), size.cx * size.cy);
    // Glyph strokes cover less than half of the cell, so the background must still dominate.
    EXPECT_GT(canvas.CountOf(cell, Red), size.cx * size.cy / 2);
    EXPECT_GT(canvas.CountOf(cell, Blue), 10);
}

TEST_F(TextDrawTest, ClippedOutputStaysInItsRectangle) {
    TextCanvas canvas;
    SetBkColor(canvas.dc, Red);
    const RECT box{20, 8, 40, 30};
    ExtTextOutW(canvas.dc, 10, 5, ETO_CLIPPED, &box, u"WWWWWW", 6, nullptr);
    EXPECT_TRUE(Inside(canvas.InkBounds(), box)) << Show(canvas.InkBounds());
    EXPECT_EQ(canvas.CountOf(box, White), 0) << "the cell covers the whole box";

    // ETO_OPAQUE fills the rectangle whatever the mode, also with no text at all.
    canvas.Clear(White);
    SetBkMode(canvas.dc, TRANSPARENT);
    // Null text is allowed here because the length is 0; the rectangle alone is painted.
    ExtTextOutW(canvas.dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
    EXPECT_EQ(canvas.InkBounds(), box);
    // 40 - 20 wide and 30 - 8 high, 440 pixels.
    EXPECT_EQ(canvas.CountOf(box, Red), 20 * 22);

    // The context's own clip applies too.
    canvas.Clear(White);
    IntersectClipRect(canvas.dc, 0, 0, 30, 60);
    ExtTextOutW(canvas.dc, 10, 5, 0, nullptr, u"WWWWWW", 6, nullptr);
    EXPECT_EQ(canvas.InkBounds().right, 30);
    // The clip now ends at column 30 and the new rectangle starts at 100. Nothing is left in
    // common, which the return value reports.
    EXPECT_EQ(IntersectClipRect(canvas.dc, 100, 0, 120, 60), NULLREGION);
}

TEST_F(TextDrawTest, AlignmentMovesTheTextAroundTheReferencePoint) {
    TextCanvas canvas;
    SetBkColor(canvas.dc, Red);
    const SIZE size = canvas.Extent(u"Hm");
    // Each case gives the cell in terms of the measured size. The centred one halves with integer
    // division: a width of 25 runs from 100 - 12 = 88 to 113. The baseline one puts the ascent
    // above row 30 and the descent below it.
    struct Case {
        UINT align;
        RECT cell;  // where the opaque cell must land for the reference point (100, 30)
    } cases[] = {
        {TA_LEFT | TA_TOP, {100, 30, 100 + size.cx, 30 + size.cy}},
        {TA_RIGHT | TA_TOP, {100 - size.cx, 30, 100, 30 + size.cy}},
        {TA_CENTER | TA_TOP, {100 - size.cx / 2, 30, 100 - size.cx / 2 + size.cx, 30 + size.cy}},
        {TA_LEFT | TA_BASELINE, {100, 30 - canvas.metrics.tmAscent, 100 + size.cx, 30 + canvas.metrics.tmDescent}},
        {TA_LEFT | TA_BOTTOM, {100, 30 - size.cy, 100 + size.cx, 30}},
    };
    for (const Case& c : cases) {
        canvas.Clear(White);
        SetTextAlign(canvas.dc, c.align);
        ExtTextOutW(canvas.dc, 100, 30, 0, nullptr, u"Hm", 2, nullptr);
        EXPECT_EQ(canvas.InkBounds(), c.cell) << "alignment " << c.align << ": " << Show(canvas.InkBounds());
    }

    // With the current position, consecutive calls continue where the last one ended.
    canvas.Clear(White);
    // From here the coordinates passed to ExtTextOutW are ignored: both calls give (0, 0), yet the
    // first cell starts at (5, 5) and the second at 5 + size.cx, where the first one ended.
    SetTextAlign(canvas.dc, TA_UPDATECP);
    MoveToEx(canvas.dc, 5, 5, nullptr);
    ExtTextOutW(canvas.dc, 0, 0, 0, nullptr, u"Hm", 2, nullptr);
    ExtTextOutW(canvas.dc, 0, 0, 0, nullptr, u"Hm", 2, nullptr);
    EXPECT_EQ(canvas.InkBounds(), (RECT{5, 5, 5 + 2 * size.cx, 5 + size.cy}));
}

TEST_F(TextDrawTest, TabbedTextLandsOnItsStops) {
    TextCanvas canvas(300, 40);
    SetBkMode(canvas.dc, TRANSPARENT);
    const SIZE h = canvas.Extent(u"H");
    const int stops[] = {60, 150};
    // Stops count from the tab origin, the last argument: the two tabs reach 10 + 60 and 10 + 150,
    // so H starts at 160. The low word of the result is the width from the starting x, 150 plus
    // the H.
    const LONG extent = TabbedTextOutW(canvas.dc, 10, 5, u"\t\tH", 3, 2, stops, 10);
    EXPECT_EQ(LOWORD(extent), 150 + h.cx);
    const RECT ink = canvas.InkBounds();
    EXPECT_GE(ink.left, 160);
    EXPECT_LE(ink.right, 160 + h.cx);

    // DrawTextW expands tabs every 8 average characters.
    canvas.Clear(White);
    RECT box{0, 0, 300, 40};
    DrawTextW(canvas.dc, u"\tH", 2, &box, DT_EXPANDTABS | DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GE(canvas.InkBounds().left, 8 * canvas.metrics.tmAveCharWidth);
    EXPECT_LE(canvas.InkBounds().right, 8 * canvas.metrics.tmAveCharWidth + h.cx);
}

TEST_F(TextDrawTest, DrawTextPlacesAndClipsInItsRectangle) {
    TextCanvas canvas;
    SetBkColor(canvas.dc, Red);
    const SIZE size = canvas.Extent(u"Hm");
    RECT box{20, 4, 120, 54};
    // Half of the free height goes above the text. With a height of 28 that is (50 - 28) / 2 = 11,
    // so the text starts at row 15 and the call returns 11 + 28 = 39.
    const int top = 4 + (50 - size.cy) / 2;
    // Centred text reports where its bottom lies below the rectangle's top.
    EXPECT_EQ(DrawTextW(canvas.dc, u"Hm", -1, &box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE), top - 4 + size.cy);
    EXPECT_EQ(canvas.InkBounds(), (RECT{120 - size.cx, top, 120, top + size.cy}));

    RECT measure{0, 0, 0, 0};
    // DT_CALCRECT draws nothing and writes the needed size into the rectangle. The pair \r\n is a
    // single break, so there are two lines, and the longer one sets the width.
    EXPECT_EQ(DrawTextW(canvas.dc, u"Hm\r\nHmHm", -1, &measure, DT_CALCRECT), 2 * size.cy);
    EXPECT_EQ(measure.right, canvas.Extent(u"HmHm").cx);
    EXPECT_EQ(measure.bottom, 2 * size.cy);

    canvas.Clear(White);
    RECT narrow{10, 10, 30, 30};
    DrawTextW(canvas.dc, u"WWWWWW", -1, &narrow, DT_LEFT | DT_TOP);
    EXPECT_TRUE(Inside(canvas.InkBounds(), narrow)) << Show(canvas.InkBounds());
    canvas.Clear(White);
    DrawTextW(canvas.dc, u"WWWWWW", -1, &narrow, DT_NOCLIP);
    // The same text and rectangle as before: without clipping it runs past both the right and the
    // bottom edge.
    EXPECT_GT(canvas.InkBounds().right, 30);
    EXPECT_GT(canvas.InkBounds().bottom, 30);
}

TEST_F(TextDrawTest, WordBreakWrapsAndPrefixUnderlines) {
    TextCanvas canvas(200, 120);
    SetBkMode(canvas.dc, TRANSPARENT);
    const int word = canvas.Extent(u"Hmm Hmm").cx;
    // Room for two words and 2 pixels to spare, but not for a third, so four words make two lines.
    RECT box{0, 0, word + 2, 120};
    const int height = DrawTextW(canvas.dc, u"Hmm Hmm Hmm Hmm", -1, &box, DT_WORDBREAK);
    EXPECT_EQ(height, 2 * canvas.metrics.tmHeight);
    EXPECT_LE(canvas.InkBounds().right, word + 2);

    // "&&" is one ampersand; "&x" underlines x and draws no ampersand.
    RECT calc{0, 0, 0, 0};
    DrawTextW(canvas.dc, u"a&&b", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.right, canvas.Extent(u"a&b").cx);
    DrawTextW(canvas.dc, u"&Hm", -1, &calc, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(calc.right, canvas.Extent(u"Hm").cx);

    // Neither H nor m reaches below the baseline: only the prefix's underline does, under H alone.
    RECT line{0, 0, 200, 40};
    canvas.Clear(White);
    DrawTextW(canvas.dc, u"Hm", -1, &line, DT_SINGLELINE);
    const RECT plain = canvas.InkBounds();
    canvas.Clear(White);
    DrawTextW(canvas.dc, u"&Hm", -1, &line, DT_SINGLELINE);
    const RECT marked = canvas.InkBounds();
    EXPECT_GT(marked.bottom, plain.bottom);
    // The rows that the marked text reaches and the plain text does not, so any ink here belongs
    // to the underline.
    const RECT below{0, plain.bottom, 200, marked.bottom};
    EXPECT_GT(canvas.CountOther(below, White), 0);
    // One column of tolerance past the H, then nothing up to the right edge: the line must not
    // continue under the m.
    EXPECT_EQ(canvas.CountOther(RECT{canvas.Extent(u"H").cx + 1, plain.bottom, 200, marked.bottom}, White), 0);
    canvas.Clear(White);
    DrawTextW(canvas.dc, u"&Hm", -1, &line, DT_SINGLELINE | DT_NOPREFIX);
    EXPECT_GT(canvas.InkBounds().right, plain.right) << "without prefixes the ampersand is drawn";
}

// The width DrawTextW gives a single line, tabs expanded when the format says so.
int LineWidth(HDC dc, const std::u16string& text, UINT format) {
    RECT calc{0, 0, 0, 0};
    // With a left edge of 0 the calculated right edge is the width. DT_NOPREFIX keeps an ampersand
    // an ordinary character.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &calc, format | DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return calc.right;
}

// Walks the size of the first canvas, so the second must be at least as large. Comparing exact
// colours also catches glyphs shifted by a single pixel.
bool SameInk(const Canvas& a, const Canvas& b) {
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            if (a.Pixel(x, y) != b.Pixel(x, y)) return false;
    return true;
}

// Cuts the text in the call under test, then draws the expected result as ordinary text on a
// second canvas of the same size. Equal pixels mean that the cut came at the right character and
// that the dots follow it directly.
TEST_F(TextDrawTest, EndEllipsisKeepsTheLongestPrefixThatFitsWithTheDots) {
    struct Case {
        std::u16string text;
        UINT format;
        std::u16string boxOf;  // the box is as wide as this text, less `narrower`
        // Tests the exact limit: a box as wide as "Hello..." keeps the o, and one pixel less gives
        // "Hell...".
        int narrower;
        std::u16string shown;
    };
    // Besides plain cuts: a box too small even for the dots still gets all three, clipped by the
    // box; a cut may fall right after a tab; and a character made of two UTF-16 units stays whole
    // before the dots.
    const Case cases[] = {
        {u"Hello world", 0, u"Hello world", 0, u"Hello world"},
        {u"Hello world", 0, u"Hello...", 0, u"Hello..."},
        {u"Hello world", 0, u"Hello...", 1, u"Hell..."},
        {u"Hello", 0, u"..", 0, u"..."},
        {u"a\tbc\tdef", DT_EXPANDTABS, u"a\tbc\t...", 0, u"a\tbc\t..."},
        {u"a\tbc\tdef", DT_EXPANDTABS, u"a\tbc...", 0, u"a\tbc..."},
        {u"x\U0001F600yz", 0, u"x\U0001F600...", 0, u"x\U0001F600..."},
    };
    for (const Case& c : cases) {
        TextCanvas drawn(300, 40), expected(300, 40);
        const RECT box{0, 0, LineWidth(drawn.dc, c.boxOf, c.format) - c.narrower, 40};
        // A copy, because DT_CALCRECT overwrites the rectangle while the drawing below needs the
        // original box.
        RECT calc = box;
        DrawTextW(drawn.dc, c.text.c_str(), -1, &calc, c.format | DT_END_ELLIPSIS | DT_SINGLELINE | DT_NOPREFIX |
                                                           DT_CALCRECT);
        // The calculated width is that of the shortened text, not of the full text or of the box.
        EXPECT_EQ(calc.right, LineWidth(drawn.dc, c.shown, c.format)) << c.boxOf.size();
        RECT area = box;
        DrawTextW(drawn.dc, c.text.c_str(), -1, &area, c.format | DT_END_ELLIPSIS | DT_SINGLELINE | DT_NOPREFIX);
        area = box;
        // Uses the same box but no ellipsis flag, so both canvases are clipped alike and the text
        // appears exactly as listed.
        DrawTextW(expected.dc, c.shown.c_str(), -1, &area, c.format | DT_SINGLELINE | DT_NOPREFIX);
        EXPECT_TRUE(SameInk(drawn, expected)) << c.boxOf.size() << " " << c.narrower;
    }
}

TEST_F(TextDrawTest, NothingToDrawIsNotAFailure) {
    TextCanvas canvas;
    EXPECT_TRUE(ExtTextOutW(canvas.dc, 0, 0, 0, nullptr, u"", 0, nullptr));
    // A null pointer is an error once the length claims characters, unlike the empty string above.
    EXPECT_FALSE(ExtTextOutW(canvas.dc, 0, 0, 0, nullptr, nullptr, 3, nullptr));
    EXPECT_FALSE(ExtTextOutW(nullptr, 0, 0, 0, nullptr, u"a", 1, nullptr));
    RECT box{0, 0, 10, 10};
    EXPECT_EQ(DrawTextW(nullptr, u"a", 1, &box, 0), 0);
    // With no ink the bounds are all zero, so the failed and the empty calls have left the canvas
    // untouched.
    EXPECT_EQ(canvas.InkBounds(), (RECT{0, 0, 0, 0}));
    // Text far outside the surface is cut, not crashed on.
    EXPECT_TRUE(ExtTextOutW(canvas.dc, -100000, 100000, 0, nullptr, u"Hm", 2, nullptr));
    // 1 << 29 is 536870912: far beyond any surface, yet with room left in 32 bits to add the
    // text's size. Both calls succeed, since drawing out of view is not an error.
    EXPECT_TRUE(ExtTextOutW(canvas.dc, 1 << 29, -(1 << 29), 0, nullptr, u"Hm", 2, nullptr));
    EXPECT_EQ(canvas.InkBounds(), (RECT{0, 0, 0, 0}));
}

}  // namespace
