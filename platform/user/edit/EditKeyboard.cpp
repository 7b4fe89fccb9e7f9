/*
 * Turns key presses and typed characters into caret moves, scrolling, clipboard calls and edits of
 * the text. A key comes to OnEditKey, which uses it or returns false; the character it types
 * arrives separately in OnEditChar. Backspace and an unshifted Delete share DeleteOrSelection, and
 * both it and typing change the text through ReplaceSelection inside an undo group. Two fields of
 * the state carry over between calls: goalX, the x that line-wise moves aim at, negative when none
 * is kept, and afterTypedCr, set by a typed CR until another key or character clears it.
 */
#include <algorithm>

#include "platform/user/edit/EditInput.h"
#include "platform/user/edit/EditMeasure.h"
#include "platform/user/edit/EditOperations.h"
#include "platform/user/edit/EditPainter.h"

namespace device {

namespace {

bool Has(Modifiers set, Modifiers one) { return (static_cast<unsigned>(set) & static_cast<unsigned>(one)) != 0; }

Extend ExtendOf(Modifiers modifiers) { return Has(modifiers, Modifiers::Shift) ? Extend::Yes : Extend::No; }

// Up and Down aim at the same x however short the lines they pass.
void MoveLines(EditState& state, long long delta, Extend extend) {
    // A single line has nothing above or below it, so up goes to the start of the text and down to
    // its end.
    if (!IsMultiLine(state)) {
        MoveCaret(state, delta < 0 ? 0 : state.text.Length(), extend);
        return;
    }
    const std::size_t line = state.text.LineFromPosition(state.caret);
    const long long target = std::clamp<long long>(static_cast<long long>(line) + delta, 0,
                                                   static_cast<long long>(state.text.LineCount()) - 1);
    if (state.goalX < 0) state.goalX = PositionX(state, state.caret);
    const int goal = state.goalX;
    const std::size_t pos = PositionAtX(state, static_cast<std::size_t>(target), goal);
    MoveCaret(state, pos, extend);
    // Put back after the move, so that the column outlasts whatever MoveCaret does to it.
    state.goalX = goal;
}

// Removes the selection if there is one, and otherwise [from, to), by making that range the
// selection and replacing it with nothing. The merge rule goes only with the second case. An empty
// range, as for Backspace at the start of the text, returns before a group is opened.
void DeleteOrSelection(EditState& state, std::size_t from, std::size_t to, MergeRule rule) {
    if (IsReadOnly(state)) return;
    UndoHistory& history = state.text.History();
    if (SelectionStart(state) != SelectionEnd(state)) {
        history.BeginGroup();
        ReplaceSelection(state, nullptr, 0, Undoable::Yes);
    } else {
        if (from == to) return;
        history.BeginGroup(rule);
        state.anchor = from;
        state.caret = to;
        ReplaceSelection(state, nullptr, 0, Undoable::Yes);
    }
    history.EndGroup();
}

// Undo, redo and the other commands return true even when a read-only control leaves the text as
// it is; only a key outside this list is reported as unused.
bool OnControlKey(EditState& state, WORD key, Modifiers modifiers) {
    switch (key) {
        case 'A': SetSelection(state, 0, state.text.Length()); return true;
        case 'C': CopySelection(state); return true;
        case 'X': CutSelection(state); return true;
        case 'V': PasteClipboard(state); return true;
        case 'Z':
            if (!IsReadOnly(state)) Has(modifiers, Modifiers::Shift) ? RedoStep(state) : UndoStep(state);
            return true;
        case 'Y':
            if (!IsReadOnly(state)) RedoStep(state);
            return true;
        default: return false;
    }
}

}  // namespace

bool OnEditKey(EditState& state, WORD key, Modifiers modifiers) {
    const bool control = Has(modifiers, Modifiers::Control);
    const Extend extend = ExtendOf(modifiers);
    const std::size_t caret = state.caret;
    const bool hasSelection = SelectionStart(state) != SelectionEnd(state);
    // A modifier pressed on its own moves nothing: Shift pressed again between two Downs keeps the column.
    if (key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU) return false;
    // A key other than Enter ends the wait for the LF of a typed CR LF, so an LF after it makes a
    // line break of its own.
    if (key != VK_RETURN) state.afterTypedCr = false;
    // Pressing a modifier moves nothing: Shift+Down after Down still aims at the same x.
    const bool modifierKey = key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU;
    const bool linewise = key == VK_UP || key == VK_DOWN || key == VK_PRIOR || key == VK_NEXT;
    // Also a key that the control then leaves unused, such as a plain letter, gives up the kept
    // column.
    if (!linewise && !modifierKey) state.goalX = -1;
    switch (key) {
        case VK_LEFT:
            // Without Shift or Ctrl, an arrow only collapses a selection: with 3 to 8 selected,
            // Left puts the caret at 3 and Right at 8, with no further step.
            if (control) MoveCaret(state, WordBack(state, caret), extend);
            else if (hasSelection && extend == Extend::No) MoveCaret(state, SelectionStart(state), extend);
            else MoveCaret(state, StepBack(state, caret), extend);
            return true;
        case VK_RIGHT:
            if (control) MoveCaret(state, WordForward(state, caret), extend);
            else if (hasSelection && extend == Extend::No) MoveCaret(state, SelectionEnd(state), extend);
            else MoveCaret(state, StepForward(state, caret), extend);
            return true;
        case VK_UP: MoveLines(state, -1, extend); return true;
        case VK_DOWN: MoveLines(state, 1, extend); return true;
        case VK_PRIOR:
        case VK_NEXT: {
            const long long page = VisibleLines(state);
            const long long delta = key == VK_PRIOR ? -page : page;
            const long long first = std::clamp<long long>(static_cast<long long>(state.firstLine) + delta, 0,
                                                          static_cast<long long>(state.text.LineCount()) - 1);
            // The view moves first and the caret then by the same number of lines, so away from
            // the ends of the text it keeps its row on the screen.
            ScrollTo(state, static_cast<std::size_t>(first), state.xOffset);
            MoveLines(state, delta, extend);
            return true;
        }
        case VK_HOME: {
            const std::size_t line = state.text.LineFromPosition(caret);
            MoveCaret(state, control ? 0 : state.text.LineStart(line), extend);
            return true;
        }
        case VK_END: {
            const std::size_t line = state.text.LineFromPosition(caret);
            MoveCaret(state, control ? state.text.Length() : state.text.LineEnd(line), extend);
            return true;
        }
        case VK_DELETE:
            // Shift+Delete cuts, but with Ctrl held as well it deletes to the next word like
            // Ctrl+Delete.
            if (Has(modifiers, Modifiers::Shift) && !control) {
                CutSelection(state);
            } else {
                DeleteOrSelection(state, caret, control ? WordForward(state, caret) : StepForward(state, caret),
                                  MergeRule::ForwardDelete);
            }
            return true;
        case VK_INSERT:
            if (control) CopySelection(state);
            else if (Has(modifiers, Modifiers::Shift)) PasteClipboard(state);
            return true;
        default: return control && OnControlKey(state, key, modifiers);
    }
}

void OnEditChar(EditState& state, char16_t ch, Modifiers modifiers) {
    // With Ctrl down a letter types its control character; the key itself was the command.
    if (Has(modifiers, Modifiers::Control) && ch < 0x20) return;
    // Text that arrives as characters (the input panel, a script) may end its lines with CR LF.
    const bool lfOfTypedBreak = ch == u'\n' && state.afterTypedCr;
    // Set anew by each character that gets here: CR LF LF makes two breaks, since the first LF is
    // swallowed and clears the flag, and the second stands alone.
    state.afterTypedCr = ch == u'\r';
    if (lfOfTypedBreak) return;
    if (ch == u'\b') {
        DeleteOrSelection(state, StepBack(state, state.caret), state.caret, MergeRule::Backspace);
        return;
    }
    if (IsReadOnly(state)) return;
    const char16_t* units = &ch;
    std::size_t count = 1;
    static constexpr char16_t LineBreak[] = u"\r\n";
    // Either character alone is stored as the pair CR LF, so a typed break adds two units to the
    // text.
    if (ch == u'\r' || ch == u'\n') {
        if (!IsMultiLine(state)) return;
        units = LineBreak;
        count = 2;
    } else if (ch == u'\t') {
        if (!IsMultiLine(state)) return;
    } else if (ch < 0x20 || ch == 0x7F) {
        return;
    } else if ((state.style & ES_NUMBER) && !(ch >= u'0' && ch <= u'9')) {
        // Tabs and line breaks were dealt with by earlier branches, so a multi-line control with
        // ES_NUMBER still takes them.
        return;
    }
    UndoHistory& history = state.text.History();
    // The group covers the removal of the selection together with the insertion that replaces it.
    history.BeginGroup(MergeRule::Typing);
    ReplaceSelection(state, units, count, Undoable::Yes);
    history.EndGroup();
}

}  // namespace device
