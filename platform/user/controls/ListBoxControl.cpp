/*
 * Runs the list box window: list messages and key, stylus and timer input pass through one switch
 * that changes the item model, takes its geometry from the painter's layout and invalidates the
 * window so that the next WM_PAINT shows the result. The state is made at WM_CREATE, hangs in a
 * window slot and is handed to the handlers by ControlProc. Moves made by the user share one path
 * that scrolls, selects and then notifies, while selections set by message notify nobody. With a
 * drop hook attached, the same window reports choices and cancellations through the hook and sends
 * no parent notifications.
 */
#include "platform/user/controls/ListBoxControl.h"

#include <algorithm>
#include <new>
#include <string>

#include "platform/api/gdi.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/controls/ListBoxModel.h"
#include "platform/user/Window.h"
#include "platform/user/controls/ListBoxPainter.h"
#include "platform/user/controls/ControlNotify.h"
#include "platform/user/controls/ControlProc.h"

namespace device {

namespace {

constexpr int StateSlot = 0;
constexpr int ExtraBytes = 4;
// A drag held above or below the rows moves one row a tick, scrolling the list.
constexpr UINT_PTR AutoScrollTimerId = 0x4C42;
constexpr UINT AutoScrollMs = 60;

struct ListBoxState {
    ListBoxModel model;
    // Borrowed from whoever sent WM_SETFONT and not deleted here; null makes the painter fall back
    // to the system font.
    HFONT font = nullptr;
    DropListHook dropHook;  // set for a combo box's dropped list
    // Set by a press outside the scroll column and cleared by the release. A plain list follows
    // the stylus only while it is set, so a press on a scroll arrow never turns into a drag.
    bool pressedInRows = false;
    ControlLife life;
    POINT dragPoint{};           // where the held stylus last was
    bool autoScrolling = false;  // it is held above or below the rows: the timer runs
    explicit ListBoxState(ListOrder order) : model(order) {}
};

// For the functions called from outside the window procedure. Null before WM_CREATE and after
// WM_DESTROY, so callers must test it; the handle must be a list box's, since the slot is cast
// without a check.
ListBoxState* StateOf(HWND list) { return reinterpret_cast<ListBoxState*>(GetWindowLongPtrW(list, StateSlot)); }
DWORD StyleOf(HWND list) { return static_cast<DWORD>(GetWindowLongW(list, GWL_STYLE)); }

// Worked out afresh on each call from the client size, font, item count and style. Nothing is
// cached, so a handler that changes one of these has no layout to update, but a layout taken
// before the change is stale.
ListLayout LayoutOf(HWND list, const ListBoxState& state) {
    RECT client;
    GetClientRect(list, &client);
    return LayOutList(client, state.font, state.model.Count(), (StyleOf(list) & WS_VSCROLL) != 0);
}

// A null pointer counts as an empty text. The copy may throw std::bad_alloc, which ControlProc
// turns into LB_ERRSPACE.
std::u16string TextArgument(LPARAM lParam) {
    auto text = reinterpret_cast<LPCWSTR>(lParam);
    return text ? std::u16string(text) : std::u16string();
}

// A dropped list stays silent here whatever its style, so Return and double-clicks on it report
// nothing.
void Notify(HWND list, const ListBoxState& state, WORD code) {
    if (state.dropHook || !(StyleOf(list) & LBS_NOTIFY)) return;
    NotifyParent(list, code);
}

void Redraw(HWND list) { InvalidateRect(list, nullptr, TRUE); }

// Makes `index` current as the user does: shown, redrawn and reported when it changed.
void MoveTo(HWND list, ListBoxState& state, int index) {
    if (!state.model.Valid(index)) return;
    state.model.ScrollIntoView(index, LayoutOf(list, state).visibleRows);
    // Compared before SetCurrent overwrites the old index. The notification comes last, so a
    // parent that asks for the selection from inside it already gets the new one.
    const bool changed = index != state.model.Current();
    state.model.SetCurrent(index);
    Redraw(list);
    if (changed) Notify(list, state, LBN_SELCHANGE);
}

// Moves only the view: the current item stays as it is, even when it leaves the shown rows. SetTop
// keeps the result in range, so callers may pass any step.
void Scroll(HWND list, ListBoxState& state, int rows) {
    const ListLayout layout = LayoutOf(list, state);
    state.model.SetTop(state.model.Top() + rows, layout.visibleRows);
    Redraw(list);
}

// Each key gives a raw target that is clamped afterwards. With no current item, the arrow and page
// keys go to item 0. A page is one row less than what is shown, so one row stays in sight: with 5
// rows and item 10 current, VK_NEXT aims at 14, and a list of 12 items clamps that to 11.
LRESULT OnKeyDown(HWND list, ListBoxState& state, WPARAM key) {
    const int rows = LayoutOf(list, state).visibleRows;
    const int last = state.model.Count() - 1;
    const int current = state.model.Current();
    int target;
    switch (key) {
        case VK_UP: target = current < 0 ? 0 : current - 1; break;
        case VK_DOWN: target = current < 0 ? 0 : current + 1; break;
        case VK_PRIOR: target = current < 0 ? 0 : current - (rows - 1); break;
        case VK_NEXT: target = current < 0 ? 0 : current + (rows - 1); break;
        case VK_HOME: target = 0; break;
        case VK_END: target = last; break;
        case VK_RETURN:
            if (current >= 0) Notify(list, state, LBN_DBLCLK);
            return 0;
        default: return 0;
    }
    // An empty list has last == -1, and std::clamp needs its low bound not above its high one,
    // hence the test.
    if (last >= 0) MoveTo(list, state, std::clamp(target, 0, last));
    return 0;
}

// The search starts after the current item and wraps, so typing the same letter again walks
// through the items that begin with it. Space and control characters are ignored.
LRESULT OnChar(HWND list, ListBoxState& state, WPARAM ch) {
    if (ch <= u' ') return 0;
    const int found = state.model.FindInitial(state.model.Current(), static_cast<char16_t>(ch));
    if (found >= 0) MoveTo(list, state, found);
    return 0;
}

// The macros keep the sign: under capture a point above or left of the window has negative
// coordinates, which StepOutsideRows relies on.
POINT PointOf(LPARAM lParam) {
    return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

LRESULT OnButtonDown(HWND list, ListBoxState& state, LPARAM lParam) {
    const POINT point = PointOf(lParam);
    const ListLayout layout = LayoutOf(list, state);
    RECT client;
    GetClientRect(list, &client);
    // A press outside a dropped list dismisses it, and must be caught before the scroll and row
    // tests, which assume a point in the client area.
    if (state.dropHook && !Contains(client, point)) {
        state.dropHook(DropListEvent::Cancelled, -1);
        return 0;
    }
    // A dropped list takes neither the focus nor, below, the capture; a plain list takes both, the
    // capture so that a drag leaving the window still sends its moves and release here.
    if (!state.dropHook && GetFocus() != list) SetFocus(list);
    switch (ListScrollPartAt(layout, state.model, point)) {
        case ListScrollPart::LineUp: Scroll(list, state, -1); return 0;
        case ListScrollPart::LineDown: Scroll(list, state, 1); return 0;
        case ListScrollPart::PageUp: Scroll(list, state, -(layout.visibleRows - 1)); return 0;
        case ListScrollPart::PageDown: Scroll(list, state, layout.visibleRows - 1); return 0;
        case ListScrollPart::None: break;
    }
    state.pressedInRows = true;
    const int index = ListRowAt(layout, state.model, point);
    if (index >= 0) MoveTo(list, state, index);
    if (!state.dropHook) SetCapture(list);
    return 0;
}

void StopAutoScroll(HWND list, ListBoxState& state) {
    if (state.autoScrolling) KillTimer(list, AutoScrollTimerId);
    state.autoScrolling = false;
}

// Above the rows the item before the top one becomes current, below them the one after the
// bottom one; true when the point is there.
bool StepOutsideRows(HWND list, ListBoxState& state, POINT point) {
    const ListLayout layout = LayoutOf(list, state);
    const bool above = point.y < layout.rows.top;
    const bool below = point.y >= layout.rows.bottom;
    if (!above && !below) return false;
    const int top = state.model.Top();
    // With top 3 and 5 visible rows, the target is item 2 above and item 8 below; MoveTo then
    // scrolls by one row to show it. At either end of the list the clamp makes the step stay put.
    const int target = above ? top - 1 : top + layout.visibleRows;
    MoveTo(list, state, std::clamp(target, 0, state.model.Count() - 1));
    return true;
}

void Drag(HWND list, ListBoxState& state, POINT point) {
    // Kept for the timer, which repeats the step while the stylus rests and sends no moves.
    state.dragPoint = point;
    const int index = ListRowAt(LayoutOf(list, state), state.model, point);
    if (index >= 0) MoveTo(list, state, index);
    const bool outside = state.model.Count() > 0 && StepOutsideRows(list, state, point);
    if (outside && !state.autoScrolling) {
        // If no timer could be had the flag stays false, so the next move outside the rows tries
        // again.
        state.autoScrolling = SetTimer(list, AutoScrollTimerId, AutoScrollMs, nullptr) != 0;
    } else if (!outside) {
        StopAutoScroll(list, state);
    }
}

LRESULT OnMouseMove(HWND list, ListBoxState& state, WPARAM keys, LPARAM lParam) {
    if (!(keys & MK_LBUTTON)) return 0;
    // A dropped list follows the stylus without a press of its own, since the drag may have begun
    // before it was shown.
    if (state.pressedInRows || state.dropHook) Drag(list, state, PointOf(lParam));
    return 0;
}

void OnAutoScrollTimer(HWND list, ListBoxState& state) {
    if (!state.pressedInRows && !state.dropHook) return StopAutoScroll(list, state);
    // Ends the scrolling when the button is already up, in case its release never reached this
    // window.
    if (!(GetKeyState(VK_LBUTTON) & 0x8000)) return StopAutoScroll(list, state);
    if (!StepOutsideRows(list, state, state.dragPoint)) StopAutoScroll(list, state);
}

LRESULT OnButtonUp(HWND list, ListBoxState& state, LPARAM lParam) {
    const bool pressed = state.pressedInRows;
    // Cleared before ReleaseCapture and the hook, which can bring further messages to this window
    // while this one is being handled.
    state.pressedInRows = false;
    StopAutoScroll(list, state);
    if (!state.dropHook) {
        if (GetCapture() == list) ReleaseCapture();
        return 0;
    }
    // The release of the tap that opened the list lands here too; only a release on an item chooses.
    const int index = ListRowAt(LayoutOf(list, state), state.model, PointOf(lParam));
    if (index >= 0) {
        // The hook may destroy the list. It is stored in the state, which ControlProc keeps until
        // this handler has returned, so the running function object is not freed under itself.
        state.dropHook(DropListEvent::Chosen, index);
    } else if (pressed) {
        RECT client;
        GetClientRect(list, &client);
        // Letting go outside cancels only if the press began in the rows; otherwise the release
        // that ends the opening tap would close the list at once.
        if (!Contains(client, PointOf(lParam))) state.dropHook(DropListEvent::Cancelled, -1);
    }
    return 0;
}

void Paint(HWND list, ListBoxState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(list, &paint);
    if (!dc) return;
    PaintListRows(dc, LayoutOf(list, state), state.model, state.font, !(StyleOf(list) & WS_DISABLED));
    EndPaint(list, &paint);
}

LRESULT Add(HWND list, ListBoxState& state, int index, LPARAM text, bool sorted) {
    const int at = sorted ? state.model.Add(TextArgument(text)) : state.model.Insert(index, TextArgument(text));
    if (at >= 0) Redraw(list);
    return at >= 0 ? at : LB_ERR;
}

LRESULT CopyText(const ListBoxState& state, WPARAM index, LPARAM buffer) {
    const int i = static_cast<int>(index);
    if (!state.model.Valid(i)) return LB_ERR;
    const std::u16string& text = state.model.Text(i);
    // Copies the terminator as well, so the buffer needs room for one character more than the
    // length returned. A null buffer just gets the length.
    if (auto out = reinterpret_cast<LPWSTR>(buffer)) std::copy(text.c_str(), text.c_str() + text.size() + 1, out);
    return static_cast<LRESULT>(text.size());
}

LRESULT OnItemRect(HWND list, const ListBoxState& state, WPARAM index, LPARAM out) {
    const int i = static_cast<int>(index);
    auto rect = reinterpret_cast<RECT*>(out);
    if (!rect || !state.model.Valid(i)) return LB_ERR;
    const ListLayout layout = LayoutOf(list, state);
    // An item scrolled out of view gets a rectangle outside the client area: with top 3 and rows
    // 16 high, item 1 starts at -32.
    const LONG top = layout.rows.top + (i - state.model.Top()) * layout.rowHeight;
    *rect = RECT{layout.rows.left, top, layout.rows.right, top + layout.rowHeight};
    return 0;
}

LRESULT Dispatch(HWND list, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    ListBoxModel& model = state.model;
    switch (message) {
        case LB_ADDSTRING: return Add(list, state, -1, lParam, true);
        case LB_INSERTSTRING: return Add(list, state, static_cast<int>(wParam), lParam, false);
        case LB_DELETESTRING:
            if (!model.Delete(static_cast<int>(wParam))) return LB_ERR;
            Redraw(list);
            return model.Count();
        case LB_RESETCONTENT: model.Reset(); Redraw(list); return 0;
        case LB_GETCOUNT: return model.Count();
        case LB_GETCURSEL: return model.Current();
        // Unlike MoveTo this sends no LBN_SELCHANGE. An index of -1 clears the selection and so
        // also returns LB_ERR.
        case LB_SETCURSEL: {
            const bool set = model.SetCurrent(static_cast<int>(wParam));
            if (set) model.ScrollIntoView(model.Current(), LayoutOf(list, state).visibleRows);
            Redraw(list);
            return set ? model.Current() : LB_ERR;
        }
        case LB_GETTEXT: return CopyText(state, wParam, lParam);
        case LB_GETTEXTLEN:
            return model.Valid(static_cast<int>(wParam)) ? static_cast<LRESULT>(model.Text(static_cast<int>(wParam)).size())
                                                         : LB_ERR;
        case LB_GETITEMDATA: return model.Valid(static_cast<int>(wParam)) ? model.Data(static_cast<int>(wParam)) : LB_ERR;
        case LB_SETITEMDATA:
            if (!model.Valid(static_cast<int>(wParam))) return LB_ERR;
            model.SetData(static_cast<int>(wParam), lParam);
            return 0;
        case LB_FINDSTRING: return model.FindPrefix(static_cast<int>(wParam), TextArgument(lParam));
        case LB_FINDSTRINGEXACT: return model.FindExact(static_cast<int>(wParam), TextArgument(lParam));
        case LB_SELECTSTRING: {
            const int found = model.FindPrefix(static_cast<int>(wParam), TextArgument(lParam));
            if (found < 0) return LB_ERR;
            return Dispatch(list, state, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
        }
        case LB_GETTOPINDEX: return model.Top();
        case LB_SETTOPINDEX:
            if (!model.Valid(static_cast<int>(wParam))) return LB_ERR;
            model.SetTop(static_cast<int>(wParam), LayoutOf(list, state).visibleRows);
            Redraw(list);
            return 0;
        case LB_GETITEMHEIGHT: return ListRowHeight(state.font);
        case LB_GETITEMRECT: return OnItemRect(list, state, wParam, lParam);
        case WM_SETFONT:
            state.font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(static_cast<WPARAM>(lParam))) Redraw(list);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
        case WM_PAINT: Paint(list, state); return 0;
        // Paint fills the rows and the scroll column, which together cover the client area, so
        // erasing first would only flicker.
        case WM_ERASEBKGND: return 1;
        // Clamps the top again for the new height: a list that grew moves its top back rather than
        // leave blank rows below the last item.
        case WM_SIZE: model.SetTop(model.Top(), LayoutOf(list, state).visibleRows); return 0;
        case WM_KEYDOWN: return OnKeyDown(list, state, wParam);
        case WM_CHAR: return OnChar(list, state, wParam);
        case WM_LBUTTONDOWN: return OnButtonDown(list, state, lParam);
        case WM_MOUSEMOVE: return OnMouseMove(list, state, wParam, lParam);
        case WM_LBUTTONUP: return OnButtonUp(list, state, lParam);
        case WM_LBUTTONDBLCLK:
            if (ListRowAt(LayoutOf(list, state), model, PointOf(lParam)) >= 0) Notify(list, state, LBN_DBLCLK);
            return 0;
        case WM_MOUSEWHEEL:
            // One notch forward is 120, giving -120 / 120 * 3 = -3, three rows up.
            Scroll(list, state, -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA * 3);
            return 0;
        case WM_TIMER:
            if (wParam == AutoScrollTimerId) OnAutoScrollTimer(list, state);
            return 0;
        case WM_CAPTURECHANGED:
            StopAutoScroll(list, state);
            // lParam is the window gaining the capture; when that is the list itself, nothing was
            // lost.
            if (state.dropHook && reinterpret_cast<HWND>(lParam) != list) state.dropHook(DropListEvent::Cancelled, -1);
            return 0;
        case WM_ENABLE: Redraw(list); return 0;
        case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default: return DefWindowProcW(list, message, wParam, lParam);
    }
}

struct ListBoxTraits : ControlTraits<ListBoxState> {
    // Qualified because the plain name would mean this member itself; the same goes for Dispatch
    // below, which would call itself.
    static constexpr int StateSlot = device::StateSlot;
    static constexpr std::optional<LRESULT> OutOfMemory = LB_ERRSPACE;
    static LRESULT OnCreate(HWND list, const CREATESTRUCTW&) {
        // Read once: the order is fixed in the model, so changing LBS_SORT later has no effect.
        // The -1 below makes the window's creation fail when memory ran out.
        const ListOrder order = (StyleOf(list) & LBS_SORT) ? ListOrder::Sorted : ListOrder::AsAdded;
        return AttachControlState<ListBoxTraits>(list, order) ? 0 : -1;
    }
    static LRESULT Dispatch(HWND list, ListBoxState& state, UINT message, WPARAM wParam, LPARAM lParam) {
        return device::Dispatch(list, state, message, wParam, lParam);
    }
};

}  // namespace

void RegisterListBoxClass() {
    WNDCLASSW windowClass{};
    // Without this style no WM_LBUTTONDBLCLK arrives, and LBN_DBLCLK would come from Return alone.
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = ControlProc<ListBoxTraits>;
    windowClass.cbWndExtra = ExtraBytes;
    windowClass.lpszClassName = ListBoxClassName;
    RegisterSystemClass(windowClass);
}

void AttachDropList(HWND list, DropListHook hook) {
    // The state exists only once the window has been created, so a hook given for a window without
    // one is dropped silently.
    if (ListBoxState* state = StateOf(list)) state->dropHook = std::move(hook);
}

int ListVisibleRows(HWND list) {
    ListBoxState* state = StateOf(list);
    return state ? LayoutOf(list, *state).visibleRows : 1;
}

}  // namespace device
