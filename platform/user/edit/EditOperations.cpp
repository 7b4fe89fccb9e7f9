/*
 * Carries out the edit control's selection, editing, clipboard, undo and word-finding work on an
 * EditState. Text changes go through state.text, and the caret and anchor are then set to
 * positions inside the new text. ReplaceSelection, SetWholeText, UndoStep and RedoStep report
 * failure by returning false. ReplaceSelection does not test ES_READONLY itself: clear, cut and
 * paste do so before they reach it, and a new caller has to decide likewise. The step and word
 * functions only compute positions and leave the state alone.
 */
#include "platform/user/edit/EditOperations.h"

#include <algorithm>
#include <cwctype>

#include "platform/host/Host.h"
#include "platform/user/WindowProcCall.h"
#include "platform/user/edit/EditPainter.h"

namespace device {

namespace {

enum class CharClass { Space, Break, Word, Mark };

// Everything from 0x80 up counts as Word, whatever iswalnum says of it, so both halves of a
// surrogate pair fall in the same run and a word search does not stop between them. ASCII
// punctuation other than the underscore is Mark.
CharClass ClassOf(char16_t c) {
    if (c == u' ' || c == u'\t') return CharClass::Space;
    if (c == u'\r' || c == u'\n') return CharClass::Break;
    if (c == u'_' || std::iswalnum(static_cast<wint_t>(c)) || c >= 0x80) return CharClass::Word;
    return CharClass::Mark;
}

// Takes the ends in either order and repaints whole lines, from the line holding the lower
// position to the one holding the higher.
void InvalidateSpan(EditState& state, std::size_t from, std::size_t to) {
    if (from > to) std::swap(from, to);
    InvalidateLines(state, state.text.LineFromPosition(from), state.text.LineFromPosition(to));
}

}  // namespace

bool IsReadOnly(const EditState& state) { return (state.style & ES_READONLY) != 0; }

// Every change sends two of these: one look-up of the parent serves both the check that it is still
// there and the call (a parent that has gone is skipped without touching the last error).
void Notify(const EditState& state, WORD code) {
    if (const Window* parent = FindWindowRecord(state.parent)) {
        SendToWindow(*parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(state.id), code),
                     static_cast<LPARAM>(HandleValue(state.window)));
    }
}

void SetSelection(EditState& state, std::size_t anchor, std::size_t caret) {
    const std::size_t length = state.text.Length();
    anchor = std::min(anchor, length);
    caret = std::min(caret, length);
    // Compared after clamping, so a request past the end that lands on the present selection
    // repaints nothing.
    if (anchor == state.anchor && caret == state.caret) return;
    // Both the old and the new marking, and both carets.
    InvalidateSpan(state, SelectionStart(state), SelectionEnd(state));
    state.anchor = anchor;
    state.caret = caret;
    InvalidateSpan(state, SelectionStart(state), SelectionEnd(state));
}

void MoveCaret(EditState& state, std::size_t caret, Extend extend) {
    // SetSelection may return early when nothing moves, but the history is still sealed and the
    // caret still scrolled into view.
    SetSelection(state, extend == Extend::Yes ? state.anchor : caret, caret);
    state.text.History().Seal();
    ScrollCaretIntoView(state);
}

bool ReplaceSelection(EditState& state, const char16_t* units, std::size_t count, Undoable undoable) {
    const std::size_t start = SelectionStart(state);
    const std::size_t end = SelectionEnd(state);
    const std::size_t kept = state.text.Length() - (end - start);
    // The selected text is about to go, so it does not count against the limit. With a limit of
    // 10, a text of 8 and 3 selected, kept is 5 and room is 5. A text already over the limit gives
    // room 0 rather than an unsigned wrap.
    const std::size_t room = state.limit > kept ? state.limit - kept : 0;
    if (count > room) {
        Notify(state, EN_MAXTEXT);
        // The count was larger than room, so units[count] in the test below is still inside the
        // caller's buffer.
        count = room;
        // Never keep half of a CR LF.
        if (count > 0 && units[count - 1] == u'\r' && units[count] == u'\n') --count;
        // With a selection present, a count of 0 still goes on and deletes the selected text.
        if (count == 0 && end == start) return false;
    }
    if (!state.text.Replace(start, end, units, count, undoable)) {
        Notify(state, EN_ERRSPACE);
        return false;
    }
    state.anchor = state.caret = start + count;
    state.goalX = -1;
    ScrollCaretIntoView(state);
    return true;
}

bool SetWholeText(EditState& state, const char16_t* units, std::size_t count) {
    count = std::min(count, state.limit);
    if (!state.text.SetText(units, count)) {
        Notify(state, EN_ERRSPACE);
        return false;
    }
    // Positions, scroll offsets and the widest line all described the old text, so they start
    // again from zero.
    state.anchor = state.caret = 0;
    state.firstLine = 0;
    state.xOffset = 0;
    state.widestSeen = 0;
    state.goalX = -1;
    InvalidateAll(state);
    return true;
}

bool UndoStep(EditState& state) {
    std::size_t caret = state.caret;
    if (!state.text.Undo(caret)) return false;
    // Asked of the history afresh after each step, so undoing back to the saved point clears the
    // flag and undoing past it sets it again. RedoStep does the same.
    state.modified = !state.text.History().AtSaved();
    state.anchor = state.caret = std::min(caret, state.text.Length());
    ScrollCaretIntoView(state);
    return true;
}

bool RedoStep(EditState& state) {
    std::size_t caret = state.caret;
    if (!state.text.Redo(caret)) return false;
    state.modified = !state.text.History().AtSaved();
    state.anchor = state.caret = std::min(caret, state.text.Length());
    ScrollCaretIntoView(state);
    return true;
}

void CopySelection(const EditState& state) {
    // A password field leaves the clipboard as it was, and so does an empty selection.
    if (state.style & ES_PASSWORD) return;
    const std::size_t start = SelectionStart(state);
    const std::size_t end = SelectionEnd(state);
    if (start == end) return;
    CurrentHost().SetClipboardText(state.text.Text(start, end - start));
}

void ClearSelection(EditState& state) {
    if (IsReadOnly(state) || SelectionStart(state) == SelectionEnd(state)) return;
    ReplaceSelection(state, nullptr, 0, Undoable::Yes);
}

void CutSelection(EditState& state) {
    if (IsReadOnly(state)) return;
    // The copy has to come first, because clearing removes the text it reads.
    CopySelection(state);
    ClearSelection(state);
}

void PasteClipboard(EditState& state) {
    if (IsReadOnly(state)) return;
    std::u16string text = CurrentHost().ClipboardText();
    // A single-line field takes the first line only.
    if (!IsMultiLine(state)) text = text.substr(0, text.find_first_of(u"\r\n"));
    // Returning here keeps the selection: replacing it with nothing would delete it. A single-line
    // field gets here too when the clipboard text starts with a line break.
    if (text.empty()) return;
    ReplaceSelection(state, text.data(), text.size(), Undoable::Yes);
}

// In "a\r\nb" a step back from 3 lands on 1, and StepForward takes 1 to 3.
std::size_t StepBack(const EditState& state, std::size_t pos) {
    pos = std::min(pos, state.text.Length());
    if (pos == 0) return 0;
    if (pos >= 2 && state.text.CharAt(pos - 1) == u'\n' && state.text.CharAt(pos - 2) == u'\r') return pos - 2;
    return pos - 1;
}

std::size_t StepForward(const EditState& state, std::size_t pos) {
    const std::size_t length = state.text.Length();
    if (pos >= length) return length;
    if (pos + 1 < length && state.text.CharAt(pos) == u'\r' && state.text.CharAt(pos + 1) == u'\n') return pos + 2;
    return pos + 1;
}

// Goes past the run under pos and then the spaces after it, so it lands on the start of the next
// run: in "foo  bar" 0 goes to 5. From a space only the spaces are skipped. A line break is a stop
// of its own, crossed in one step.
std::size_t WordForward(const EditState& state, std::size_t pos) {
    const std::size_t length = state.text.Length();
    if (pos >= length) return length;
    const CharClass first = ClassOf(state.text.CharAt(pos));
    if (first == CharClass::Break) return StepForward(state, pos);
    if (first != CharClass::Space) {
        while (pos < length && ClassOf(state.text.CharAt(pos)) == first) ++pos;
    }
    while (pos < length && ClassOf(state.text.CharAt(pos)) == CharClass::Space) ++pos;
    return pos;
}

// The mirror of WordForward: spaces before pos go first, then the run before them. In "foo  bar" 8
// goes to 5, and 5 goes to 0.
std::size_t WordBack(const EditState& state, std::size_t pos) {
    pos = std::min(pos, state.text.Length());
    while (pos > 0 && ClassOf(state.text.CharAt(pos - 1)) == CharClass::Space) --pos;
    if (pos == 0) return 0;
    const CharClass kind = ClassOf(state.text.CharAt(pos - 1));
    if (kind == CharClass::Break) return StepBack(state, pos);
    while (pos > 0 && ClassOf(state.text.CharAt(pos - 1)) == kind) --pos;
    return pos;
}

TextRange WordAround(const EditState& state, std::size_t pos) {
    const std::size_t length = state.text.Length();
    pos = std::min(pos, length);
    const std::size_t line = state.text.LineFromPosition(pos);
    const std::size_t lineStart = state.text.LineStart(line);
    const std::size_t lineEnd = state.text.LineEnd(line);
    // An empty line has no unit to classify, so the answer is an empty range at pos.
    if (lineStart == lineEnd) return {pos, pos};
    // A tap just after a word's last letter still means that word.
    std::size_t probe = pos < lineEnd ? pos : pos - 1;
    if (probe > lineStart && pos == lineEnd) probe = lineEnd - 1;
    // The unit at probe sets the class, and the range grows both ways while the class holds,
    // without leaving the line. In a line "foo bar", pos 7 is the line end, so probe is 6 and the
    // result is {4, 7}.
    const CharClass kind = ClassOf(state.text.CharAt(probe));
    std::size_t start = probe;
    std::size_t end = probe + 1;
    while (start > lineStart && ClassOf(state.text.CharAt(start - 1)) == kind) --start;
    while (end < lineEnd && ClassOf(state.text.CharAt(end)) == kind) ++end;
    return {start, end};
}

}  // namespace device
