/*
 * Computes where lines stand in the client area, invalidates and scrolls them, and paints the
 * text, selection, caret and bars. TextArea is the base of the geometry: line rectangles, visible
 * line counts, hit testing and scrolling derive from it, together with firstLine, xOffset and
 * lineHeight in the state. Paint walks down from firstLine and hands each line to PaintLine, which
 * lays out only the part near the visible width. Painting also raises widestSeen, from which the
 * horizontal bar takes its range, so that range grows as wider text is shown. UpdateFontMetrics
 * has to run when the font changes, since the other functions use its lineHeight.
 */
#include "platform/user/edit/EditPainter.h"

#include <algorithm>
#include <climits>

#include "platform/api/gdi.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/Caret.h"
#include "platform/user/edit/EditMeasure.h"
#include "platform/user/edit/EditOperations.h"
#include "platform/user/edit/EditScrollBars.h"
#include "platform/user/controls/ControlColours.h"

namespace device {

namespace {

int Margin() { return ScaleForDpi(2); }

// A hidden window takes no invalidation; working out the rectangles would be wasted on every change.
bool TakesInvalidation(const EditState& state) { return state.redraw && IsWindowVisible(state.window); }
int CaretWidth() { return std::max(1, ScaleForDpi(1)); }

// Needs line to be at or after firstLine, as the subtraction is unsigned. InvalidateLines raises
// its first line to firstLine and Paint starts there. The product is taken in long long so that a
// far line does not overflow before the cast.
RECT LineRect(const EditState& state, std::size_t line) {
    const RECT area = TextArea(state);
    const long long top = area.top + static_cast<long long>(line - state.firstLine) * state.lineHeight;
    return RECT{area.left, static_cast<LONG>(top), area.right, static_cast<LONG>(top + state.lineHeight)};
}

// A read-only or disabled control asks with the static control's message and the button-face
// colour, an editable one with the edit message and the window colour.
HBRUSH Background(const EditState& state, HDC dc) {
    const bool readOnly = (state.style & ES_READONLY) != 0 || (state.style & WS_DISABLED) != 0;
    return ControlBackground(state.window, dc, readOnly ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT,
                             (state.style & WS_DISABLED) ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT,
                             readOnly ? COLOR_BTNFACE : COLOR_WINDOW);
}

bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// Draws the tab-free runs of a slice that reach into area; within a run only the units that can show
// are drawn, allowing a line's height of overhang either side for slanted glyphs.
void DrawRuns(HDC dc, const LineSlice& slice, int left, int top, const RECT& area, int overhang) {
    // xs holds one more entry than units: xs[i] is the left edge of unit i and xs[i + 1] its right
    // edge. That is why the loops below may read xs at the end of a run.
    const std::u16string& units = slice.units;
    const std::vector<int>& xs = slice.xs;
    std::size_t i = 0;
    while (i < units.size()) {
        if (units[i] == u'\t') {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < units.size() && units[end] != u'\t') ++end;
        // Skips units whose right edge lies more than overhang left of the area. With area.left 2,
        // left -98 and overhang 16, units ending before document x 84 are passed over.
        std::size_t from = i;
        while (from < end && left + xs[from + 1] < area.left - overhang) ++from;
        if (from > i && IsLowSurrogate(units[from])) --from;  // never half a pair
        std::size_t to = from;
        while (to < end && left + xs[to] < area.right + overhang) ++to;
        if (to > from) {
            ExtTextOutW(dc, left + xs[from], top, 0, nullptr, units.data() + from, static_cast<UINT>(to - from), nullptr);
        }
        i = end;
    }
}

// The x of pos within the slice, or the x just outside the area on the side pos lies.
int SliceX(const LineSlice& slice, std::size_t pos, int before, int after) {
    // Tested before the subtraction below, which would wrap for a position left of the slice. The
    // position just after the last unit still has an entry in xs.
    if (pos < slice.start) return before;
    if (pos - slice.start >= slice.xs.size()) return after;
    return slice.xs[pos - slice.start];
}

void PaintLine(EditState& state, HDC dc, std::size_t line, const RECT& area, LineSlice& slice) {
    const int width = area.right - area.left;
    const int overhang = state.lineHeight;
    // The range is in document x and reaches one line height past both sides, the same allowance
    // DrawRuns makes, so that units drawn for their overhang have been measured.
    LayoutVisible(state, dc, line, state.xOffset - overhang, state.xOffset + width + overhang, slice);
    const std::vector<int>& xs = slice.xs;
    state.widestSeen = std::max(state.widestSeen, xs.back());
    const RECT box = LineRect(state, line);
    // Adding left to a document x gives a client x.
    const int left = area.left - state.xOffset;
    // Kept so that the colour can be put back after the highlighted text, for the lines still to
    // be painted.
    const COLORREF ink = GetTextColor(dc);
    DrawRuns(dc, slice, left, box.top, area, overhang);

    const bool showSelection = state.focused || (state.style & ES_NOHIDESEL);
    const std::size_t start = state.text.LineStart(line);
    const std::size_t end = state.text.LineEnd(line);
    const std::size_t selStart = SelectionStart(state);
    const std::size_t selEnd = SelectionEnd(state);
    // Document x just beyond either side of the area, for what lies outside the slice.
    const int beforeX = state.xOffset - overhang;
    const int afterX = state.xOffset + width + overhang;
    // A selection that ends exactly at this line's start does not mark it. One that starts at the
    // line's end does, and shows only the width given to the line break.
    if (showSelection && selStart < selEnd && selStart <= end && selEnd > start) {
        const std::size_t from = std::max(selStart, start);
        const std::size_t to = std::min(selEnd, end);
        // A selected line break shows as a little room after the line's text.
        const int breakWidth = selEnd > end ? std::max(state.averageWidth / 2, 2) : 0;
        RECT marked{left + SliceX(slice, from, beforeX, afterX), box.top,
                    left + SliceX(slice, to, beforeX, afterX) + breakWidth, box.bottom};
        marked.left = std::max(marked.left, area.left);
        marked.right = std::min(marked.right, area.right);
        if (marked.right > marked.left) {
            FillRect(dc, &marked, GetSysColorBrush(COLOR_HIGHLIGHT));
            // The marked text is drawn a second time over the highlight. The clip makes the colour
            // change exactly at the edge of the mark, even where a glyph reaches across it.
            const int saved = SaveDC(dc);
            IntersectClipRect(dc, marked.left, marked.top, marked.right, marked.bottom);
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            DrawRuns(dc, slice, left, box.top, marked, overhang);
            RestoreDC(dc, saved);
            SetTextColor(dc, ink);
        }
    }
    // LineFromPosition settles which line the caret belongs to, and the slice tests keep the index
    // into xs in range when the caret is scrolled out sideways.
    if (state.focused && state.caret >= start && state.caret <= end && state.text.LineFromPosition(state.caret) == line &&
        state.caret >= slice.start && state.caret - slice.start < xs.size()) {
        const int x = left + xs[state.caret - slice.start];
        const RECT caret{x, box.top, x + CaretWidth(), box.bottom};
        // The caret's place is reported even while the blink has it hidden; only the fill below
        // depends on CaretShownNow.
        PlaceCaretWhilePainting(state.window, caret.left, caret.top);
        if (CaretShownNow(state.window) && caret.right > area.left && caret.left < area.right + CaretWidth()) {
            FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
        }
    }
}

}  // namespace

void TakeCaret(EditState& state) {
    // A new caret starts hidden, so it needs the ShowCaret that follows.
    CreateCaret(state.window, nullptr, CaretWidth(), state.lineHeight);
    ShowCaret(state.window);
}

RECT ClientArea(const EditState& state) {
    RECT client{};
    GetClientRect(state.window, &client);
    return client;
}

RECT TextArea(const EditState& state) {
    RECT area = ClientArea(state);
    if (HasBar(state, Bar::Vertical)) area.right -= GetSystemMetrics(SM_CXVSCROLL);
    if (HasBar(state, Bar::Horizontal)) area.bottom -= GetSystemMetrics(SM_CYHSCROLL);
    area.left += Margin();
    area.right -= Margin();
    // A single line is centred in the height left, or starts at the top when it is taller than
    // that.
    area.top += IsMultiLine(state) ? Margin() / 2 : std::max(0, (area.bottom - area.top - state.lineHeight) / 2);
    // In a window smaller than its margins and bars the area becomes empty, never inverted.
    area.right = std::max(area.right, area.left);
    area.bottom = std::max(area.bottom, area.top);
    return area;
}

int VisibleLines(const EditState& state) {
    if (!IsMultiLine(state)) return 1;
    const RECT area = TextArea(state);
    // The division leaves out a partly shown line; Paint and InvalidateLines allow one more for
    // it.
    return std::max(1, static_cast<int>((area.bottom - area.top) / std::max(state.lineHeight, 1)));
}

void UpdateFontMetrics(EditState& state) {
    // Measures made with the old font go first, even if reading the new metrics fails. In that
    // case the earlier line height and widths stay in use.
    ForgetMeasures(state);
    MeasuringDc dc(state);
    TEXTMETRICW metrics{};
    if (!dc.Get() || !GetTextMetricsW(dc.Get(), &metrics)) return;
    state.lineHeight = std::max<int>(1, metrics.tmHeight + metrics.tmExternalLeading);
    state.averageWidth = std::max<int>(1, metrics.tmAveCharWidth);
    state.baseUnitX = state.averageWidth;
    // The widest line was measured in the old font, so painting has to find it again.
    state.widestSeen = 0;
}

std::size_t PositionFromPoint(const EditState& state, POINT client) {
    const RECT area = TextArea(state);
    const long long row = client.y < area.top ? -1 : (client.y - area.top) / std::max(state.lineHeight, 1);
    long long line = static_cast<long long>(state.firstLine) + row;
    line = std::clamp<long long>(line, 0, static_cast<long long>(state.text.LineCount()) - 1);
    return PositionAtX(state, static_cast<std::size_t>(line), client.x - area.left + state.xOffset);
}

void InvalidateAll(EditState& state) {
    if (state.redraw) InvalidateRect(state.window, nullptr, TRUE);
}

void InvalidateLines(EditState& state, std::size_t first, std::size_t last) {
    if (!TakesInvalidation(state)) return;
    const std::size_t visible = static_cast<std::size_t>(VisibleLines(state));
    if (last < state.firstLine || first > state.firstLine + visible) return;
    const RECT area = TextArea(state);
    const std::size_t from = std::max(first, state.firstLine);
    RECT r = LineRect(state, from);
    // The margins are included because Paint's clip lets glyphs and the caret reach into them.
    r.left = ClientArea(state).left;
    r.right = area.right + Margin();
    // A last line at or below the partly shown one extends the rectangle to the area's bottom, so
    // last may be any large number.
    r.bottom = last >= state.firstLine + visible ? area.bottom : LineRect(state, last).bottom;
    InvalidateRect(state.window, &r, TRUE);
}

void InvalidateBar(EditState& state, Bar bar) {
    if (!TakesInvalidation(state)) return;
    const ScrollBarLayout layout = LayoutBar(state, bar);
    if (layout.shown) InvalidateRect(state.window, &layout.bar, TRUE);
}

void ScrollTo(EditState& state, std::size_t firstLine, int xOffset) {
    const std::size_t count = state.text.LineCount();
    const std::size_t visible = static_cast<std::size_t>(VisibleLines(state));
    const std::size_t maxFirst = count > visible ? count - visible : 0;
    firstLine = std::min(firstLine, IsMultiLine(state) ? maxFirst : 0);
    xOffset = std::max(0, xOffset);
    if (firstLine == state.firstLine && xOffset == state.xOffset) return;
    const bool vertical = firstLine != state.firstLine;
    state.firstLine = firstLine;
    state.xOffset = xOffset;
    InvalidateAll(state);
    // One notification per call: when both directions change, only EN_VSCROLL is sent.
    if (state.redraw) Notify(state, vertical ? EN_VSCROLL : EN_HSCROLL);
}

void BringCaretIntoView(EditState& state) {
    state.scrollPending = false;
    const std::size_t line = state.text.LineFromPosition(state.caret);
    const std::size_t visible = static_cast<std::size_t>(VisibleLines(state));
    std::size_t first = state.firstLine;
    if (line < first) first = line;
    if (line >= first + visible) first = line - visible + 1;

    const RECT area = TextArea(state);
    const int width = std::max<int>(area.right - area.left, 1);
    const int x = CaretX(state, state.caret);
    int offset = state.xOffset;
    // Only as far as brings the caret in: a longer jump would hide text the reader was looking at.
    if (x < offset) offset = x;
    // The caret's own width must fit too: at x 230 with width 200 and a caret 1 wide, the offset
    // becomes 31.
    if (x + CaretWidth() > offset + width) offset = x + CaretWidth() - width;
    ScrollTo(state, first, offset);
}

void Paint(EditState& state) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(state.window, &paint);
    if (!dc) return;
    // BeginPaint and EndPaint run even with redraw off, because they are what marks the area as
    // painted; without them the paint request would keep coming back.
    if (!state.redraw) {
        EndPaint(state.window, &paint);
        return;
    }
    const RECT client = ClientArea(state);
    FillRect(dc, &client, Background(state, dc));
    const RECT area = TextArea(state);
    const int saved = SaveDC(dc);
    IntersectClipRect(dc, area.left - Margin(), area.top, area.right + Margin(), area.bottom);
    HGDIOBJ oldFont = SelectObject(dc, FontObject(state));
    SetBkMode(dc, TRANSPARENT);
    LineSlice slice;
    const std::size_t visible = static_cast<std::size_t>(VisibleLines(state));
    const int widestBefore = state.widestSeen;
    // One partly shown line more, below the whole ones.
    for (std::size_t line = state.firstLine; line < state.text.LineCount() && line <= state.firstLine + visible; ++line) {
        const RECT box = LineRect(state, line);
        // Lines go downward, so the first one below the update rectangle or the area ends the
        // loop, while lines above it are merely skipped.
        if (box.top >= paint.rcPaint.bottom || box.top >= area.bottom) break;
        if (box.bottom <= paint.rcPaint.top) continue;
        PaintLine(state, dc, line, area, slice);
    }
    // The control's font must not stay selected in a device context that is handed back.
    if (oldFont) SelectObject(dc, oldFont);
    RestoreDC(dc, saved);
    // Drawn after RestoreDC, because the text clip would cut the bars off.
    PaintBars(state, dc);
    EndPaint(state.window, &paint);
    // A wider line than any before changes the horizontal range; its bar was maybe outside this paint.
    if (state.widestSeen > widestBefore) InvalidateBar(state, Bar::Horizontal);
}

}  // namespace device
