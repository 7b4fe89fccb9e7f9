/*
 * Implements the combo box as two windows: the visible field, painted and edited here, and a popup
 * list box that holds the items. Most CB_ messages are passed to the list as their LB_
 * counterparts through ComboToList, and the handlers that change the selection also bring the
 * field text into line. OnCreate builds the ComboState, creates the list and stores the state in
 * the window slot; later messages receive that state through ComboBoxTraits and Dispatch. Opening,
 * closing, keys and mouse go to the shared combo helpers, and list events come back through a
 * callback.
 */
#include "platform/user/controls/ComboBoxControl.h"

#include <algorithm>
#include <new>
#include <string>

#include "platform/user/SystemClasses.h"
#include "platform/user/controls/ComboBoxPainter.h"
#include "platform/user/controls/ComboBoxState.h"
#include "platform/user/controls/ListBoxPainter.h"

namespace device {

namespace {

constexpr int ExtraBytes = 4;

// Only the height changes: the width is read back from the window, and SWP_NOMOVE makes the zero
// position irrelevant.
void ResizeToField(HWND combo, const ComboState& state) {
    RECT rect;
    GetWindowRect(combo, &rect);
    SetWindowPos(combo, nullptr, 0, 0, rect.right - rect.left, ComboFieldHeight(state),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT OnCreate(HWND combo, const CREATESTRUCTW& create) {
    auto* state = new (std::nothrow) ComboState;
    if (!state) return -1;
    // Every type other than CBS_DROPDOWNLIST gets an editable field.
    state->kind = (static_cast<DWORD>(create.style) & CBS_TYPEMASK) == CBS_DROPDOWNLIST ? ComboKind::ListOnly
                                                                                         : ComboKind::Typing;
    // The requested height is saved now because ResizeToField below shrinks the window to the
    // closed field.
    state->fullHeight = create.cy;
    // WS_VISIBLE is left out, so the list starts hidden. Scrolling and sorting are taken over from
    // the combo's own style, since the items live in the list.
    const DWORD listStyle = WS_POPUP | WS_BORDER | (static_cast<DWORD>(create.style) & WS_VSCROLL) |
                            ((static_cast<DWORD>(create.style) & CBS_SORT) ? LBS_SORT : 0);
    // For a popup the parent argument names the owner, which keeps the list above the combo.
    // WS_EX_NOACTIVATE keeps a click in the list from activating it.
    state->list = CreateWindowExW(WS_EX_NOACTIVATE, ListBoxClassName, nullptr, listStyle, 0, 0, create.cx,
                                  create.cy, combo, nullptr, create.hInstance, nullptr);
    if (!state->list) {
        // The state is not in the window slot yet, so it has to be freed here. Returning -1 then
        // makes creation fail.
        delete state;
        return -1;
    }
    // The callback captures only the window handle, not the state pointer.
    AttachDropList(state->list, [combo](DropListEvent event, int index) { OnComboDropListEvent(combo, event, index); });
    // Stored before resizing, because SetWindowPos sends messages back to this window and they
    // need the state in place.
    SetWindowLongPtrW(combo, ComboStateSlot, reinterpret_cast<LONG_PTR>(state));
    ResizeToField(combo, *state);
    return 0;
}

// Copies all that the painter needs into a ComboFace, so the drawing does not depend on the window
// or its state.
void Paint(HWND combo, const ComboState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(combo, &paint);
    if (!dc) return;
    ComboFace face;
    GetClientRect(combo, &face.client);
    face.font = state.font;
    face.text = ComboShownText(state);
    face.typing = state.kind == ComboKind::Typing;
    face.focused = state.focused;
    face.enabled = !(ComboStyle(combo) & WS_DISABLED);
    face.dropped = state.dropped;
    face.selectionStart = state.field.SelectionStart();
    face.selectionEnd = state.field.SelectionEnd();
    face.caret = state.field.Caret();
    PaintComboFace(dc, face);
    EndPaint(combo, &paint);
}

// The capacity includes the terminator and the result does not: "Hello" with a capacity of 4
// copies "Hel" and returns 3. A capacity of 0 is turned away first, since subtracting 1 from it
// would wrap to a huge count.
LRESULT CopyOut(const std::u16string& text, WPARAM capacity, LPARAM buffer) {
    auto out = reinterpret_cast<LPWSTR>(buffer);
    if (!out || capacity == 0) return 0;
    const std::size_t count = std::min<std::size_t>(text.size(), capacity - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count), out);
    out[count] = 0;
    return static_cast<LRESULT>(count);
}

// A null pointer counts as empty text. The search starts at -1, meaning from the first item, and
// needs the whole string to match.
LRESULT OnSetText(HWND combo, ComboState& state, LPARAM lParam) {
    const std::u16string text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
    const int match = static_cast<int>(
        ComboToList(state, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
    ComboRedraw(combo);
    if (state.kind == ComboKind::ListOnly) {
        // Without a free text field only an existing item can be shown, so an unknown text leaves
        // the selection as it was.
        if (match < 0) return CB_ERR;
        ComboToList(state, LB_SETCURSEL, static_cast<WPARAM>(match));
        return TRUE;
    }
    // An editable field accepts any text. When no item matches, the -1 passed on to the list
    // clears its selection.
    state.field.SetText(text);
    ComboToList(state, LB_SETCURSEL, static_cast<WPARAM>(match));
    return TRUE;
}

// The list's answer, not the requested index, decides the text. A negative answer, as for index
// -1, empties the field and returns CB_ERR.
LRESULT OnSetCurrent(HWND combo, ComboState& state, WPARAM index) {
    const LRESULT result = ComboToList(state, LB_SETCURSEL, index);
    ComboSetFieldText(state, result < 0 ? std::u16string() : ComboItemText(state, static_cast<int>(result)));
    ComboRedraw(combo);
    return result < 0 ? CB_ERR : result;
}

// Either output pointer may be null. The return value keeps just 16 bits of each position, while
// the outputs receive them in full.
LRESULT OnEditSelection(const ComboState& state, WPARAM startOut, LPARAM endOut) {
    const int start = state.field.SelectionStart();
    const int end = state.field.SelectionEnd();
    if (auto* s = reinterpret_cast<DWORD*>(startOut)) *s = static_cast<DWORD>(start);
    if (auto* e = reinterpret_cast<DWORD*>(endOut)) *e = static_cast<DWORD>(end);
    return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
}

// The font is stored before resizing because the field height is computed from the state. The list
// gets the same font without an immediate redraw.
LRESULT OnSetFont(HWND combo, ComboState& state, WPARAM font, LPARAM redraw) {
    state.font = reinterpret_cast<HFONT>(font);
    ComboToList(state, WM_SETFONT, font, 0);
    ResizeToField(combo, state);
    if (LOWORD(static_cast<WPARAM>(redraw))) ComboRedraw(combo);
    return 0;
}

LRESULT Dispatch(HWND combo, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case CB_ADDSTRING: return ComboToList(state, LB_ADDSTRING, 0, lParam);
        case CB_INSERTSTRING: return ComboToList(state, LB_INSERTSTRING, wParam, lParam);
        // The face is redrawn too, as removing an item can affect what it shows.
        case CB_DELETESTRING: {
            const LRESULT result = ComboToList(state, LB_DELETESTRING, wParam);
            ComboRedraw(combo);
            return result;
        }
        case CB_GETCOUNT: return ComboToList(state, LB_GETCOUNT);
        case CB_GETCURSEL: return ComboToList(state, LB_GETCURSEL);
        case CB_SETCURSEL: return OnSetCurrent(combo, state, wParam);
        case CB_GETLBTEXT: return ComboToList(state, LB_GETTEXT, wParam, lParam);
        case CB_GETLBTEXTLEN: return ComboToList(state, LB_GETTEXTLEN, wParam);
        case CB_GETITEMDATA: return ComboToList(state, LB_GETITEMDATA, wParam);
        case CB_SETITEMDATA: return ComboToList(state, LB_SETITEMDATA, wParam, lParam);
        case CB_FINDSTRING: return ComboToList(state, LB_FINDSTRING, wParam, lParam);
        case CB_FINDSTRINGEXACT: return ComboToList(state, LB_FINDSTRINGEXACT, wParam, lParam);
        // Matches by prefix. When nothing is found, both the selection and the field stay
        // unchanged.
        case CB_SELECTSTRING: {
            const LRESULT found = ComboToList(state, LB_FINDSTRING, wParam, lParam);
            return found < 0 ? CB_ERR : OnSetCurrent(combo, state, static_cast<WPARAM>(found));
        }
        // Emptying the list does not touch the field, so its text is cleared separately.
        case CB_RESETCONTENT:
            ComboToList(state, LB_RESETCONTENT);
            ComboSetFieldText(state, u"");
            ComboRedraw(combo);
            return 0;
        case CB_SHOWDROPDOWN:
            if (wParam) {
                ComboDrop(combo, state);
            } else {
                // Closing by message counts as a cancel, not as a choice.
                ComboCloseUp(combo, state, CBN_SELENDCANCEL);
            }
            return TRUE;
        case CB_GETDROPPEDSTATE: return state.dropped ? TRUE : FALSE;
        case CB_GETDROPPEDCONTROLRECT: {
            auto rect = reinterpret_cast<RECT*>(lParam);
            if (!rect) return CB_ERR;
            // An open list reports its real window rectangle; a closed one reports where it would
            // drop.
            if (state.dropped) {
                GetWindowRect(state.list, rect);
            } else {
                *rect = ComboDropRect(combo, state);
            }
            return TRUE;
        }
        // All rows share one height, so the index in wParam is not looked at.
        case CB_GETITEMHEIGHT: return ListRowHeight(state.font);
        case CB_GETTOPINDEX: return ComboToList(state, LB_GETTOPINDEX);
        case CB_SETTOPINDEX: return ComboToList(state, LB_SETTOPINDEX, wParam);
        case CB_LIMITTEXT: state.field.SetLimit(static_cast<int>(wParam)); return TRUE;
        case CB_GETEDITSEL: return OnEditSelection(state, wParam, lParam);
        case CB_SETEDITSEL: {
            if (state.kind == ComboKind::ListOnly) return CB_ERR;
            // The halves are read as signed 16-bit values, so 0xFFFF arrives as -1 and not as
            // 65535.
            const auto start = static_cast<SHORT>(LOWORD(static_cast<WPARAM>(lParam)));
            const auto end = static_cast<SHORT>(HIWORD(static_cast<WPARAM>(lParam)));
            state.field.Select(start, end);
            ComboRedraw(combo);
            return TRUE;
        }
        case EM_SETSEL:
            state.field.Select(static_cast<int>(wParam), static_cast<int>(lParam));
            ComboRedraw(combo);
            return 0;
        case WM_SETTEXT: return OnSetText(combo, state, lParam);
        // The text and its length both come from ComboShownText, so a buffer sized from
        // WM_GETTEXTLENGTH plus one fits.
        case WM_GETTEXT: return CopyOut(ComboShownText(state), wParam, lParam);
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(ComboShownText(state).size());
        case WM_SETFONT: return OnSetFont(combo, state, wParam, lParam);
        case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
        case WM_PAINT: Paint(combo, state); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_KEYDOWN: return OnComboKeyDown(combo, state, wParam);
        case WM_CHAR: return OnComboChar(combo, state, wParam);
        case WM_LBUTTONDOWN: return OnComboButtonDown(combo, state, lParam);
        // An editable field selects all its text on focus, so typing replaces it. The parent is
        // notified after the state has been updated.
        case WM_SETFOCUS:
            state.focused = true;
            if (state.kind == ComboKind::Typing) state.field.SelectAll();
            ComboRedraw(combo);
            ComboNotify(combo, CBN_SETFOCUS);
            return 0;
        // An open list is closed as cancelled before the parent hears CBN_KILLFOCUS, so it never
        // stays open behind another focused control.
        case WM_KILLFOCUS:
            state.focused = false;
            ComboCloseUp(combo, state, CBN_SELENDCANCEL);
            ComboRedraw(combo);
            ComboNotify(combo, CBN_KILLFOCUS);
            return 0;
        case WM_CANCELMODE: ComboCloseUp(combo, state, CBN_SELENDCANCEL); return 0;
        case WM_ENABLE:
            // A combo being disabled must not leave its list open.
            if (!wParam) ComboCloseUp(combo, state, CBN_SELENDCANCEL);
            ComboRedraw(combo);
            return 0;
        // While the list is open all keys are claimed, so Enter and Escape reach the combo instead
        // of the dialog's default and cancel buttons. DLGC_HASSETSEL marks the editable kind as a
        // field whose text can be selected with EM_SETSEL.
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (state.dropped ? DLGC_WANTALLKEYS : 0) |
                   (state.kind == ComboKind::Typing ? DLGC_HASSETSEL : 0);
        default: return DefWindowProcW(combo, message, wParam, lParam);
    }
}

// Plugs the combo into the shared ControlProc. The `device::` prefix picks the free functions;
// without it these members would find their own names first.
struct ComboBoxTraits : ControlTraits<ComboState> {
    static constexpr int StateSlot = ComboStateSlot;
    static constexpr std::optional<LRESULT> OutOfMemory = CB_ERRSPACE;
    static LRESULT OnCreate(HWND combo, const CREATESTRUCTW& create) { return device::OnCreate(combo, create); }
    static LRESULT Dispatch(HWND combo, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
        return device::Dispatch(combo, state, message, wParam, lParam);
    }
    static void OnDestroy(HWND, ComboState& state) {
        // The list is owned by the combo and may already have been destroyed along with it, hence
        // the check.
        if (IsWindow(state.list)) DestroyWindow(state.list);
    }
};

}  // namespace

// Every combo box window gets its behaviour from this one registration, whose extra bytes hold the
// slot that OnCreate fills.
void RegisterComboBoxClass() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ControlProc<ComboBoxTraits>;
    windowClass.cbWndExtra = ExtraBytes;
    windowClass.lpszClassName = ComboBoxClassName;
    RegisterSystemClass(windowClass);
}

}  // namespace device
