// DrawTextW: text laid out in a rectangle, by lines, with word breaks, tabs, prefixes and ellipses.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/api/gdi.h"
#include "platform/gdi/DeviceContext.h"
#include "platform/gdi/Raster.h"
#include "platform/gdi/RealizedFont.h"
#include "platform/gdi/TextRender.h"

using namespace device;

namespace {

// One line to be drawn, with its '&' markers already taken out.
struct Line {
    std::u16string text;
    int prefixAt = -1;  // the character the prefix underlines, an index into text
};

// Lays out text for one DrawTextW call. Lines makes the lines, Ellipsize may then shorten them,
// and Width measures the result with the same tab stops that drawing uses. The font is held by
// reference and must outlive the layout.
class TextLayout {
public:
    TextLayout(RealizedFont& font, UINT format) : font(font), format(format) {
        // With DT_TABSTOP the second byte of the format holds the characters per tab: 4 at an
        // average width of 7 gives stops 28 pixels apart, against 56 for the usual 8. A count of 0
        // is raised to 1.
        const int tabChars = (format & DT_TABSTOP) ? static_cast<int>((format >> 8) & 0xFF) : 8;
        tabWidth = std::max(1, tabChars) * font.Metrics().tmAveCharWidth;
    }

    int Width(const std::u16string& text) const {
        if (!(format & DT_EXPANDTABS)) return MeasureText(font, text.data(), text.size(), nullptr);
        int pen = 0;
        std::size_t start = 0;
        // Runs one step past the end so that the last run, which no tab closes, is measured too.
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != u'\t') continue;
            pen += MeasureText(font, text.data() + start, i - start, nullptr);
            if (i < text.size()) pen = NextTabStop(pen, 0, nullptr, tabWidth);
            start = i + 1;
        }
        return pen;
    }

    // Splits at line ends (unless single-line), strips prefixes, then wraps to maxWidth.
    std::vector<Line> Lines(const char16_t* text, std::size_t count, int maxWidth) const {
        // Starting with one line means that empty text still gives a line and its height. A line
        // end at the very end of the text adds an empty line after it.
        std::vector<Line> paragraphs(1);
        for (std::size_t i = 0; i < count; ++i) {
            const char16_t c = text[i];
            if (!(format & DT_SINGLELINE) && (c == u'\r' || c == u'\n')) {
                if (c == u'\r' && i + 1 < count && text[i + 1] == u'\n') ++i;
                paragraphs.emplace_back();
                continue;
            }
            // In single-line mode line ends vanish without leaving a space: "a", a line feed and
            // "b" become "ab".
            if (c == u'\r' || c == u'\n') continue;
            Line& line = paragraphs.back();
            // "Save &As" becomes "Save As" with prefixAt 5, and "&&" leaves one plain '&'. With
            // several markers the last one wins; a marker at the end of the text is dropped and
            // underlines nothing.
            if (c == u'&' && !(format & DT_NOPREFIX)) {
                if (i + 1 < count && text[i + 1] == u'&') {
                    ++i;
                } else {
                    if (i + 1 < count) line.prefixAt = static_cast<int>(line.text.size());
                    continue;
                }
            }
            line.text += c;
        }
        if (!(format & DT_WORDBREAK) || (format & DT_SINGLELINE)) return paragraphs;
        std::vector<Line> lines;
        for (Line& paragraph : paragraphs) Wrap(paragraph, maxWidth, lines);
        return lines;
    }

    // Width of every prefix of text, each as Width would measure it alone, in one pass. A prefix that
    // ends inside a surrogate pair measures its lone first half, as it would on its own.
    std::vector<int> PrefixWidths(const std::u16string& text) const {
        // Entry k holds the width of the first k code units, so there is one more entry than there
        // are units.
        std::vector<int> widths(text.size() + 1, 0);
        int pen = 0;
        for (std::size_t i = 0; i < text.size();) {
            if (text[i] == u'\t' && (format & DT_EXPANDTABS)) {
                pen = NextTabStop(pen, 0, nullptr, tabWidth);
                widths[++i] = pen;
                continue;
            }
            std::size_t units = 1;
            const char32_t c = CodePointAt(text.data(), text.size(), i, units);
            // Fills the entry inside the pair without moving pen, because the full character's
            // advance, not the half's, counts towards what follows.
            if (units == 2) widths[i + 1] = pen + font.Advance(text[i]);
            pen += font.Advance(c);
            i += units;
            widths[i] = pen;
        }
        return widths;
    }

    // Shortens the text with "..." until it fits: the longest prefix that fits with the dots after it,
    // found from one measure of the line (widths add up, as advances do).
    void Ellipsize(Line& line, int maxWidth) const {
        const std::vector<int> widths = PrefixWidths(line.text);
        if (widths.back() <= maxWidth) return;
        const int dots = Width(u"...");
        std::size_t keep = line.text.size();
        // With widths 0, 7, 14, 21, 28, dots of 9 and a limit of 24, keeping 3 needs 30 but
        // keeping 2 needs 23, so two characters stay. If nothing fits, keep ends at 0 and the dots
        // stand alone, even when they are too wide.
        while (keep > 0) {
            --keep;
            if (widths[keep] + dots <= maxWidth) break;
        }
        line.text.resize(keep);
        line.text += u"...";
        // The marked character was cut off, so the mark goes too; otherwise the underline would
        // fall under the dots.
        if (line.prefixAt >= static_cast<int>(keep)) line.prefixAt = -1;
    }

private:
    // Breaks at spaces only. At 7 pixels a character and a limit of 35, "aa bb cc" gives "aa bb"
    // (35) and then "cc", since all three words need 56. An empty paragraph still yields one empty
    // line, as the line is added before the end is tested.
    void Wrap(const Line& paragraph, int maxWidth, std::vector<Line>& out) const {
        const std::u16string& text = paragraph.text;
        std::size_t start = 0;
        while (true) {
            // Take words while they fit; a word wider than the whole line stands alone.
            std::size_t end = start, lastBreak = std::u16string::npos;
            while (end < text.size()) {
                std::size_t next = end;
                while (next < text.size() && text[next] == u' ') ++next;
                while (next < text.size() && text[next] != u' ') ++next;
                // Measures the whole line so far, not just the new word. As lastBreak is unset for
                // a line's first word, at least one word is always taken and the loop moves on.
                if (Width(text.substr(start, next - start)) > maxWidth && lastBreak != std::u16string::npos) break;
                lastBreak = end = next;
            }
            Line line;
            line.text = text.substr(start, end - start);
            while (!line.text.empty() && line.text.back() == u' ') line.text.pop_back();
            // The mark goes to the one line that holds its character, counted from that line's
            // start: 6 in "aa bb cc" becomes 0 in "cc".
            if (paragraph.prefixAt >= static_cast<int>(start) && paragraph.prefixAt < static_cast<int>(end))
                line.prefixAt = paragraph.prefixAt - static_cast<int>(start);
            out.push_back(std::move(line));
            start = end;
            while (start < text.size() && text[start] == u' ') ++start;
            if (start >= text.size()) return;
        }
    }

public:
    RealizedFont& font;
    UINT format;
    int tabWidth = 8;
};

}  // namespace

// Lays the text out, then either reports its size or paints it line by line. Returns 0 for a
// missing rectangle, an unknown context, or null text with a count other than 0. A negative count
// means the text ends at its first zero.
int DrawTextW(HDC dc, LPCWSTR text, int count, RECT* rect, UINT format) {
    DrawTarget target;
    if (!rect || !ResolveTarget(dc, target) || (!text && count != 0)) return 0;
    std::size_t length = 0;
    if (count < 0)
        while (text[length]) ++length;
    else
        length = static_cast<std::size_t>(count);
    DeviceContext& context = *target.dc;
    RealizedFont& font = SelectedFont(context);
    const TEXTMETRICW& metrics = font.Metrics();
    const TextLayout layout(font, format);
    const int boxWidth = rect->right - rect->left;
    std::vector<Line> lines = layout.Lines(text, length, boxWidth);
    // Shortening comes after wrapping and applies to every line, so a single word too wide for the
    // box is cut as well.
    if (format & DT_END_ELLIPSIS)
        for (Line& line : lines) layout.Ellipsize(line, boxWidth);
    const int lineHeight = metrics.tmHeight;
    const int height = lineHeight * static_cast<int>(lines.size());

    // Only the right and bottom edges are rewritten, and nothing is painted.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const Line& line : lines) widest = std::max(widest, layout.Width(line.text));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    // Vertical alignment works for single-line text only. In a box from 20 to 60 with a line
    // height of 16, centring gives 20 + (40 - 16) / 2 = 32.
    int top = rect->top;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER)
            top = rect->top + (rect->bottom - rect->top - lineHeight) / 2;
        else if (format & DT_BOTTOM)
            top = rect->bottom - lineHeight;
    }
    RECT clip = target.clip;
    // DT_NOCLIP lifts the limit of the rectangle alone; the context's own clip still holds.
    if (!(format & DT_NOCLIP)) clip = IntersectArea(clip, target.ToSurface(*rect));
    const TextPaint paint = PaintOf(context, font);
    const std::uint32_t background = PixelFromColor(context.state.bkColor);
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const Line& line = lines[n];
        const int width = layout.Width(line.text);
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (boxWidth - width) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - width;
        const int lineTop = top + static_cast<int>(n) * lineHeight;
        const int sx = x + target.origin.x, sy = lineTop + target.origin.y;
        const int baseline = sy + metrics.tmAscent;
        if (context.state.bkMode == OPAQUE)
            FillPixels(*target.surface, clip, RECT{sx, sy, sx + width, sy + lineHeight}, background);
        // Draw run by run between tabs so expanded tabs land on their stops.
        int pen = 0;
        // The runs are cut just as Width cuts them, so the drawn text ends where the measured
        // width says.
        std::size_t start = 0;
        const std::u16string& s = line.text;
        for (std::size_t i = 0; i <= s.size(); ++i) {
            if (i < s.size() && !(s[i] == u'\t' && (format & DT_EXPANDTABS))) continue;
            DrawGlyphRun(*target.surface, clip, font, sx + pen, baseline, s.data() + start, i - start, nullptr, paint);
            // Only the run holding the marked character draws the underline, placed by measuring
            // the text before it within that run.
            if (line.prefixAt >= static_cast<int>(start) && line.prefixAt < static_cast<int>(i)) {
                const std::size_t at = static_cast<std::size_t>(line.prefixAt);
                const int before = MeasureText(font, s.data() + start, at - start, nullptr);
                const int advance = MeasureText(font, s.data() + at, 1, nullptr);
                DrawUnderline(*target.surface, clip, font, sx + pen + before, baseline, advance, paint.pixel);
            }
            pen += MeasureText(font, s.data() + start, i - start, nullptr);
            if (i < s.size()) pen = NextTabStop(pen, 0, nullptr, layout.tabWidth);
            start = i + 1;
        }
    }
    // For a moved line the result reaches from the top of the rectangle to the bottom of the text:
    // in the centring example, 32 - 20 + 16 = 28.
    if (format & (DT_VCENTER | DT_BOTTOM) && (format & DT_SINGLELINE)) return top - rect->top + height;
    return height;
}
