// The shared parts of the combo box, and its dropped list: where it goes, opening, closing, choosing.
#include <algorithm>

#include "platform/user/controls/ComboBoxState.h"
#include "platform/user/controls/ListBoxPainter.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/controls/ControlNotify.h"

namespace device {

ComboState* ComboStateOf(HWND combo) { return reinterpret_cast<ComboState*>(GetWindowLongPtrW(combo, ComboStateSlot)); }
DWORD ComboStyle(HWND combo) { return static_cast<DWORD>(GetWindowLongW(combo, GWL_STYLE)); }

LRESULT ComboToList(const ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    // CB_ERR is -1, the same value as LB_ERR, so callers can test for a negative result whether
    // the list refused the message or is gone.
    return IsWindow(state.list) ? SendMessageW(state.list, message, wParam, lParam) : CB_ERR;
}

int ComboCurrent(const ComboState& state) { return static_cast<int>(ComboToList(state, LB_GETCURSEL)); }
// An error becomes 0, so a missing list counts as an empty one.
int ComboCount(const ComboState& state) { return std::max(0, static_cast<int>(ComboToList(state, LB_GETCOUNT))); }

std::u16string ComboItemText(const ComboState& state, int index) {
    const LRESULT length = ComboToList(state, LB_GETTEXTLEN, static_cast<WPARAM>(index));
    // An index of -1, meaning no current item, ends here with an empty text.
    if (length < 0) return {};
    // LB_GETTEXT also writes a terminating null, so a text of 5 characters needs room for 6; the
    // resize then drops the extra one.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    ComboToList(state, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::u16string ComboShownText(const ComboState& state) {
    return state.kind == ComboKind::Typing ? state.field.Text() : ComboItemText(state, ComboCurrent(state));
}

void ComboNotify(HWND combo, WORD code) { NotifyParent(combo, code); }

void ComboRedraw(HWND combo) { InvalidateRect(combo, nullptr, TRUE); }

int ComboFieldHeight(const ComboState& state) { return ListRowHeight(state.font) + ScaleForDpi(6); }

// Below the field, or above it when the screen has no room below.
RECT ComboDropRect(HWND combo, const ComboState& state) {
    RECT face;
    GetWindowRect(combo, &face);
    const int rowHeight = ListRowHeight(state.font);
    const int border = 2 * GetSystemMetrics(SM_CYBORDER);
    // At least one row fits, even when fullHeight leaves nothing below the field.
    const int room = std::max(rowHeight + border, state.fullHeight - ComboFieldHeight(state));
    // With 16-pixel rows, a border of 2 and a room of 98, roomRows is 6. Three items then give a
    // height of 50, ten items stop at 98, and an empty list still shows one blank row.
    const int roomRows = std::max(1, (room - border) / rowHeight);
    const int height = std::clamp(ComboCount(state), 1, roomRows) * rowHeight + border;
    RECT drop{face.left, face.bottom, face.right, face.bottom + height};
    // Both tests must hold: when the list would not fit above either, it stays below the field.
    if (drop.bottom > GetSystemMetrics(SM_CYSCREEN) && face.top - height >= 0) {
        drop.top = face.top - height;
        drop.bottom = face.top;
    }
    return drop;
}

void ComboSetFieldText(ComboState& state, std::u16string text) {
    // The list-only kind keeps no text of its own; ComboShownText reads its item from the list
    // each time.
    if (state.kind == ComboKind::Typing) state.field.SetText(std::move(text));
}

void ComboChoose(HWND combo, ComboState& state, int index) {
    ComboToList(state, LB_SETCURSEL, static_cast<WPARAM>(index));
    ComboSetFieldText(state, ComboItemText(state, index));
    // Moving currentAtDrop along means that a cancel after arrow keys in an open list returns to
    // the last item chosen this way.
    state.currentAtDrop = ComboCurrent(state);
    ComboRedraw(combo);
    // The parent's handler runs before this returns, so the list, field and state must already
    // agree.
    ComboNotify(combo, CBN_SELCHANGE);
}

void ComboCloseUp(HWND combo, ComboState& state, WORD ending) {
    if (!state.dropped) return;
    // Cleared before the capture and window calls, so a list event that arrives during them is
    // ignored by OnComboDropListEvent, and a nested call returns at once.
    state.dropped = false;
    if (IsWindow(state.list)) {
        if (GetCapture() == state.list) ReleaseCapture();
        ShowWindow(state.list, SW_HIDE);
    }
    ComboRedraw(combo);
    // From here on only the window handle is used, not the state, because the parent may destroy
    // the combo while handling a notification.
    ComboNotify(combo, ending);
    ComboNotify(combo, CBN_CLOSEUP);
}

void ComboDrop(HWND combo, ComboState& state) {
    if (state.dropped || !IsWindow(state.list)) return;
    ComboNotify(combo, CBN_DROPDOWN);  // the parent may fill the list now
    // The parent's handler may have destroyed the combo, so its state is looked up again before
    // any further use.
    if (!ComboStateOf(combo)) return;
    if (state.kind == ComboKind::Typing && !state.field.Text().empty()) {
        // Searching from -1 covers the whole list for an item that begins with the typed text.
        // Without a match the result is -1, which clears the list's selection.
        const int match = static_cast<int>(
            ComboToList(state, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(state.field.Text().c_str())));
        ComboToList(state, LB_SETCURSEL, static_cast<WPARAM>(match));
    }
    state.currentAtDrop = ComboCurrent(state);
    const RECT drop = ComboDropRect(combo, state);
    // SWP_NOACTIVATE leaves the active window as it is, so opening the list does not take the
    // keyboard from the combo.
    SetWindowPos(state.list, HWND_TOP, drop.left, drop.top, drop.right - drop.left, drop.bottom - drop.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The current item opens at the top of the list where it can, as the platform shows it.
    if (state.currentAtDrop >= 0) ComboToList(state, LB_SETTOPINDEX, static_cast<WPARAM>(state.currentAtDrop));
    state.dropped = true;
    // With the capture, clicks outside the list reach it too, until ComboCloseUp releases it.
    SetCapture(state.list);
    ComboRedraw(combo);
}

void OnComboDropListEvent(HWND combo, DropListEvent event, int index) {
    ComboState* state = ComboStateOf(combo);
    if (!state || !state->dropped) return;
    if (event == DropListEvent::Chosen) {
        ComboCloseUp(combo, *state, CBN_SELENDOK);
        // Closing has notified the parent twice, so the state is fetched again before the choice
        // is applied.
        if ((state = ComboStateOf(combo))) ComboChoose(combo, *state, index);
        return;
    }
    // A cancelled list puts back the item that was current when it opened.
    ComboToList(*state, LB_SETCURSEL, static_cast<WPARAM>(state->currentAtDrop));
    // The old item is put back before closing, so the parent already finds it when
    // CBN_SELENDCANCEL arrives.
    ComboCloseUp(combo, *state, CBN_SELENDCANCEL);
}

}  // namespace device
