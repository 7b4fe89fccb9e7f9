// The combo box's keys and stylus.
#include <algorithm>
#include <string>

#include "platform/user/controls/ComboBoxPainter.h"
#include "platform/user/controls/ComboBoxState.h"

namespace device {

namespace {

// Up, Down, PageUp, PageDown, Home and End move the current item (Home and End move the caret in
// a field that takes typing).
bool MoveByKey(HWND combo, ComboState& state, WPARAM key) {
    const int last = ComboCount(state) - 1;
    const int current = ComboCurrent(state);
    // A page is one row less than is visible, so one row stays in view as a reference.
    const int page = std::max(1, IsWindow(state.list) ? ListVisibleRows(state.list) - 1 : 1);
    int target;
    switch (key) {
        // With no current item, the arrow and page keys all start at the first one.
        case VK_UP: target = current < 0 ? 0 : current - 1; break;
        case VK_DOWN: target = current < 0 ? 0 : current + 1; break;
        case VK_PRIOR: target = current < 0 ? 0 : current - page; break;
        case VK_NEXT: target = current < 0 ? 0 : current + page; break;
        case VK_HOME: target = 0; break;
        case VK_END: target = last; break;
        default: return false;
    }
    // An empty list has last at -1, which would be an invalid upper bound for the clamp below.
    if (last < 0) return true;
    // With 10 items, current 8 and a page of 5, PageDown aims at 13 and lands on 9.
    target = std::clamp(target, 0, last);
    // At either end the target equals the current item, so the parent gets no CBN_SELCHANGE.
    if (target != current) ComboChoose(combo, state, target);
    return true;
}

void EditChanged(HWND combo, ComboState& state) {
    // The list follows typing only where the typed text is one of its items.
    const int match = static_cast<int>(
        ComboToList(state, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(state.field.Text().c_str())));
    // A failed search returns -1, which clears the selection, so the list never keeps an item that
    // differs from the typed text.
    ComboToList(state, LB_SETCURSEL, static_cast<WPARAM>(match));
    ComboRedraw(combo);
    ComboNotify(combo, CBN_EDITUPDATE);
    ComboNotify(combo, CBN_EDITCHANGE);
}

}  // namespace

LRESULT OnComboKeyDown(HWND combo, ComboState& state, WPARAM key) {
    const bool alt = GetKeyState(VK_MENU) < 0;
    // Tested before the other keys, so that Alt+Up and Alt+Down open or close the list instead of
    // moving the current item.
    if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
        if (state.dropped) {
            // Closing with these keys keeps the current item, as Return does.
            ComboCloseUp(combo, state, CBN_SELENDOK);
        } else {
            ComboDrop(combo, state);
        }
        return 0;
    }
    if (state.dropped && (key == VK_RETURN || key == VK_ESCAPE)) {
        // Escape restores the item before the notifications go out, so the parent reads the
        // restored one.
        if (key == VK_ESCAPE) ComboToList(state, LB_SETCURSEL, static_cast<WPARAM>(state.currentAtDrop));
        ComboCloseUp(combo, state, key == VK_RETURN ? CBN_SELENDOK : CBN_SELENDCANCEL);
        return 0;
    }
    // Left, Right, Home, End and Delete belong to the text here; Up, Down and the page keys fall
    // through to MoveByKey.
    if (state.kind == ComboKind::Typing) {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        using Move = ComboBoxField::Move;
        switch (key) {
            case VK_LEFT: state.field.MoveCaret(Move::Left, shift); ComboRedraw(combo); return 0;
            case VK_RIGHT: state.field.MoveCaret(Move::Right, shift); ComboRedraw(combo); return 0;
            case VK_HOME: state.field.MoveCaret(Move::Home, shift); ComboRedraw(combo); return 0;
            case VK_END: state.field.MoveCaret(Move::End, shift); ComboRedraw(combo); return 0;
            case VK_DELETE:
                // The parent hears of a change only when something was deleted, not when the caret
                // is at the end.
                if (state.field.DeleteForward()) EditChanged(combo, state);
                return 0;
            default: break;
        }
    }
    MoveByKey(combo, state, key);
    return 0;
}

LRESULT OnComboChar(HWND combo, ComboState& state, WPARAM ch) {
    if (state.kind == ComboKind::ListOnly) {
        if (ch <= u' ') return 0;
        // LB_FINDSTRING starts after the current item and wraps round, so repeating a letter steps
        // through its matches: with matches at 2 and 5 and current 2, it goes to 5, then back to
        // 2.
        const int found = static_cast<int>(ComboToList(state, LB_FINDSTRING, static_cast<WPARAM>(ComboCurrent(state)),
                                                  reinterpret_cast<LPARAM>(std::u16string(1, static_cast<char16_t>(ch)).c_str())));
        if (found >= 0 && found != ComboCurrent(state)) ComboChoose(combo, state, found);
        return 0;
    }
    bool changed = false;
    if (ch == VK_BACK) {
        changed = state.field.Backspace();
    } else if (ch == 1) {  // Ctrl+A
        state.field.SelectAll();
        ComboRedraw(combo);
    } else if (ch >= u' ' && ch != 0x7F) {
        // Control characters and 0x7F are kept out of the text; Backspace and Ctrl+A were handled
        // above.
        changed = state.field.Type(static_cast<char16_t>(ch));
    }
    if (changed) EditChanged(combo, state);
    return 0;
}

LRESULT OnComboButtonDown(HWND combo, ComboState& state, LPARAM lParam) {
    if (GetFocus() != combo) SetFocus(combo);
    if (state.dropped) {
        // A press on the face while the list is open only closes it, and neither moves the caret
        // nor opens it again.
        ComboCloseUp(combo, state, CBN_SELENDCANCEL);
        return 0;
    }
    const int x = GET_X_LPARAM(lParam);
    RECT client;
    GetClientRect(combo, &client);
    if (state.kind == ComboKind::Typing && x < ComboButtonRect(client).left) {
        ComboFace face;
        face.client = client;
        face.font = state.font;
        face.text = state.field.Text();
        // ComboCaretAt needs typing and the current caret to work out the same scroll as the
        // painted text; otherwise a click in a long, shifted text would hit the wrong character.
        face.typing = true;
        face.caret = state.field.Caret();
        const int at = ComboCaretAt(face, x);
        // Equal ends place the caret and drop any selection.
        state.field.Select(at, at);
        ComboRedraw(combo);
        return 0;
    }
    // Reached from the button, or from anywhere on a list-only combo.
    ComboDrop(combo, state);
    return 0;
}

}  // namespace device
