// The messages by which a program reads and sets the text, the selection, the lines and the look.
#include "platform/user/edit/EditMessages.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/api/gdi.h"
#include "platform/user/edit/EditInput.h"
#include "platform/user/edit/EditMeasure.h"
#include "platform/user/edit/EditOperations.h"
#include "platform/user/edit/EditPainter.h"

namespace device {

namespace {

// Positions travel as 32-bit values; -1 and anything past the end mean the end.
std::size_t PositionArg(std::uintptr_t value, const EditState& state) {
    // Only the low 32 bits count, read as signed: 0xFFFFFFFF is -1 whether or not the caller
    // widened it with its sign.
    const auto signedValue = static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    if (signedValue < 0) return state.text.Length();
    return std::min<std::size_t>(static_cast<std::size_t>(signedValue), state.text.Length());
}

}  // namespace

// Gives the selection twice: in full through the two pointers, either of which may be null, and
// packed into the result with the start in the low word. The packed halves stop at 0xFFFF, so a
// selection from 70000 to 80000 reads as 0xFFFF in both, and only the pointers tell the real
// positions.
LRESULT OnGetSel(const EditState& state, WPARAM wParam, LPARAM lParam) {
    const auto start = static_cast<DWORD>(SelectionStart(state));
    const auto end = static_cast<DWORD>(SelectionEnd(state));
    if (wParam) *reinterpret_cast<DWORD*>(wParam) = start;
    if (lParam) *reinterpret_cast<DWORD*>(lParam) = end;
    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(std::min<DWORD>(start, 0xFFFF)),
                                         static_cast<WORD>(std::min<DWORD>(end, 0xFFFF))));
}

// The two arguments treat -1 differently: as the end it means the end of the text, so 0 and -1
// select everything, while as the start it drops the selection whatever the end says.
LRESULT OnSetSel(EditState& state, WPARAM wParam, LPARAM lParam) {
    const auto start = static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam));
    const std::size_t end = PositionArg(static_cast<std::uintptr_t>(lParam), state);
    // A start of -1 takes the selection away, leaving the caret where it is.
    if (start < 0) {
        SetSelection(state, state.caret, state.caret);
    } else {
        SetSelection(state, std::min<std::size_t>(static_cast<std::size_t>(start), state.text.Length()), end);
    }
    // The kept column belonged to the old caret; the next Up or Down must measure the new one.
    state.goalX = -1;
    state.text.History().Seal();
    return 0;
}

// A null text counts as an empty one, so the selection is just removed. Unlike the typing path, no
// read-only test is made here, and the caller chooses through wParam whether the change can be
// undone.
LRESULT OnReplaceSel(EditState& state, WPARAM wParam, LPARAM lParam) {
    const auto* text = reinterpret_cast<const char16_t*>(lParam);
    const std::size_t count = text ? TerminatedLength(text) : 0;
    const Undoable undoable = wParam ? Undoable::Yes : Undoable::No;
    ReplaceSelection(state, text, count, undoable);
    return 0;
}

LRESULT OnGetLine(const EditState& state, WPARAM wParam, LPARAM lParam) {
    auto* buffer = reinterpret_cast<char16_t*>(lParam);
    if (!buffer) return 0;
    // The caller passes the buffer's capacity in its first unit, so it must be read before the
    // copy overwrites it. No terminator is written: a line of 12 units with a capacity of 5 gives
    // 5 units and returns 5, and the caller has to go by that count.
    const std::size_t capacity = static_cast<WORD>(buffer[0]);
    // A negative line number becomes a huge unsigned one and is turned away by the count test
    // below; a single-line control ignores the number.
    const std::size_t line = IsMultiLine(state) ? static_cast<std::size_t>(static_cast<std::uint32_t>(wParam)) : 0;
    if (line >= state.text.LineCount()) return 0;
    return static_cast<LRESULT>(state.text.Copy(state.text.LineStart(line),
                                                 std::min(state.text.LineLength(line), capacity), buffer));
}

LRESULT OnGetTextRange(const EditState& state, LPARAM lParam) {
    auto* range = reinterpret_cast<TEXTRANGEW*>(lParam);
    if (!range || !range->lpstrText) return 0;
    const std::size_t start = PositionArg(static_cast<std::uint32_t>(range->cpMin), state);
    // A range that runs backwards becomes empty rather than wrapping round in the subtraction.
    // With cpMin 2 and cpMax 5, three units are copied and the terminator goes to index 3, so the
    // buffer needs one unit more than the range.
    const std::size_t end = std::max(start, PositionArg(static_cast<std::uint32_t>(range->cpMax), state));
    const std::size_t copied = state.text.Copy(start, end - start, range->lpstrText);
    range->lpstrText[copied] = u'\0';
    return static_cast<LRESULT>(copied);
}

LRESULT OnGetText(const EditState& state, WPARAM wParam, LPARAM lParam) {
    auto* buffer = reinterpret_cast<char16_t*>(lParam);
    const auto capacity = static_cast<std::size_t>(static_cast<std::uint32_t>(wParam));
    // A capacity of zero has to leave here, as one unit is set aside for the terminator and the
    // subtraction below would wrap. A capacity of 5 takes at most 4 units of text.
    if (!buffer || capacity == 0) return 0;
    const std::size_t copied = state.text.Copy(0, capacity - 1, buffer);
    buffer[copied] = u'\0';
    return static_cast<LRESULT>(copied);
}

LRESULT OnLineIndex(const EditState& state, WPARAM wParam) {
    const auto line = static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam));
    // A negative number asks for the line of the caret, which may be at either end of the
    // selection; OnLineFromChar goes by the selection's start instead.
    if (line < 0) return static_cast<LRESULT>(state.text.LineStart(state.text.LineFromPosition(state.caret)));
    if (static_cast<std::size_t>(line) >= state.text.LineCount()) return -1;
    return static_cast<LRESULT>(state.text.LineStart(static_cast<std::size_t>(line)));
}

// The argument is a position in the text, not a line number; the length is that of the line
// holding it.
LRESULT OnLineLength(const EditState& state, WPARAM wParam) {
    const auto index = static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam));
    if (index < 0) {
        // The unselected rest of the lines the selection touches.
        const std::size_t first = state.text.LineFromPosition(SelectionStart(state));
        const std::size_t last = state.text.LineFromPosition(SelectionEnd(state));
        // With the lines "hello" and "world" parted by CR LF and positions 2 to 9 selected, 2
        // units lie before the selection and 3 after it, so the result is 5.
        const std::size_t before = SelectionStart(state) - state.text.LineStart(first);
        // The selection may end inside the line break, past LineEnd; the minimum then makes the
        // rest zero instead of letting it wrap.
        const std::size_t after = state.text.LineEnd(last) - std::min(state.text.LineEnd(last), SelectionEnd(state));
        return static_cast<LRESULT>(before + after);
    }
    return static_cast<LRESULT>(state.text.LineLength(state.text.LineFromPosition(static_cast<std::size_t>(index))));
}

LRESULT OnLineFromChar(const EditState& state, WPARAM wParam) {
    const auto index = static_cast<std::int32_t>(static_cast<std::uint32_t>(wParam));
    const std::size_t pos = index < 0 ? SelectionStart(state) : static_cast<std::size_t>(index);
    return static_cast<LRESULT>(state.text.LineFromPosition(pos));
}

// The metrics are renewed first, since the caret and the scrolling that follow depend on the new
// font. A null font is allowed: FontObject then falls back to the system font.
LRESULT OnSetFont(EditState& state, WPARAM wParam, LPARAM lParam) {
    state.font = reinterpret_cast<HFONT>(wParam);
    UpdateFontMetrics(state);
    if (state.focused) TakeCaret(state);  // the caret is as tall as a line
    // The offset was measured in the old font's widths: the view is found again from the left.
    state.xOffset = 0;
    if (lParam) InvalidateAll(state);
    else if (state.redraw) InvalidateRect(state.window, nullptr, FALSE);
    // Comes last because the offset was just set to zero, which can leave the caret outside the
    // view.
    ScrollCaretIntoView(state);
    return 0;
}

// Takes a new list of tab stops in template units. The list is checked in a local copy, so a
// refused one leaves the old stops in force. An empty list brings back the default spacing, and
// entries past the first 256 are dropped. Beyond the last stop NextTabStop goes on at the spacing
// of the last two: after 20 and 60 comes 100.
LRESULT OnSetTabStops(EditState& state, WPARAM wParam, LPARAM lParam) {
    if (!IsMultiLine(state)) return FALSE;
    const auto count = static_cast<std::uint32_t>(wParam);
    const auto* distances = reinterpret_cast<const std::int32_t*>(lParam);
    if (count > 0 && !distances) return FALSE;
    std::vector<int> stops;
    for (std::uint32_t i = 0; i < count && i < 256; ++i) {
        if (distances[i] <= 0) return FALSE;
        stops.push_back(distances[i]);
    }
    // A list must climb; a single distance repeats.
    if (!std::is_sorted(stops.begin(), stops.end()) ||
        std::adjacent_find(stops.begin(), stops.end()) != stops.end()) {
        // Equal neighbours are refused too, so the gap between two stops in the list is never
        // zero.
        return FALSE;
    }
    state.tabStops = std::move(stops);
    // The x of whatever follows a tab depends on the stops, so the kept marks and the widest width
    // seen no longer hold.
    ForgetMeasures(state);
    state.widestSeen = 0;
    InvalidateAll(state);
    return TRUE;
}

LRESULT OnSetRedraw(EditState& state, WPARAM wParam) {
    const bool on = wParam != 0;
    // Repeating the current setting causes no repaint.
    if (on == state.redraw) return 0;
    state.redraw = on;
    if (on) {
        // Changes made while drawing was off may not be on the screen, so the whole view is
        // painted again, and a scroll left pending is made up for.
        InvalidateAll(state);
        if (state.scrollPending) ScrollCaretIntoView(state);
    }
    return 0;
}

LRESULT OnLimitText(EditState& state, WPARAM wParam) {
    const auto limit = static_cast<std::size_t>(static_cast<std::uint32_t>(wParam));
    // Zero asks for the largest limit, and larger values are cut down to it. Text already longer
    // than the new limit is not shortened here.
    state.limit = limit == 0 ? TextModel::MaxLength : std::min(limit, TextModel::MaxLength);
    return 0;
}

// The result packs the lines scrolled (negative upwards) with TRUE in the high word.
LRESULT OnScroll(EditState& state, WPARAM code) {
    if (!IsMultiLine(state)) return FALSE;
    const WORD action = LOWORD(code);
    if (action != SB_LINEUP && action != SB_LINEDOWN && action != SB_PAGEUP && action != SB_PAGEDOWN) return FALSE;
    // The result comes from where the view really went, not from what was asked: a page down that
    // can move only 3 lines reports 3.
    const std::size_t before = state.firstLine;
    OnScrollCode(state, true, action, 0);
    const long long moved = static_cast<long long>(state.firstLine) - static_cast<long long>(before);
    // Clamped to what a signed word holds, so a very long move keeps its direction; two lines up
    // are packed as 0xFFFE.
    return static_cast<LRESULT>(MAKELONG(static_cast<WORD>(static_cast<SHORT>(std::clamp<long long>(moved, -32768, 32767))), TRUE));
}

}  // namespace device
