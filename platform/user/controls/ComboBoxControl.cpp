#include "platform/user/controls/ComboBoxControl.h"

#include <algorithm>
#include <new>
#include <string>

#include "platform/api/gdi.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/controls/ComboBoxField.h"
#include "platform/user/controls/ComboBoxPainter.h"
#include "platform/user/controls/ListBoxControl.h"
#include "platform/user/controls/ListBoxPainter.h"

namespace device {

namespace {

constexpr int StateSlot = 0;
constexpr int ExtraBytes = 4;

enum class ComboKind { Typing, ListOnly };

struct ComboState {
    ComboKind kind = ComboKind::ListOnly;
    HWND list = nullptr;  // the dropped list, hidden while closed
    HFONT font = nullptr;
    ComboBoxField field;  // the typing kind's text
    int fullHeight = 0;   // the height it was created with: the field and the dropped list
    int currentAtDrop = -1;
    bool dropped = false;
    bool focused = false;
};

ComboState* StateOf(HWND combo) { return reinterpret_cast<ComboState*>(GetWindowLongPtrW(combo, StateSlot)); }
DWORD StyleOf(HWND combo) { return static_cast<DWORD>(GetWindowLongW(combo, GWL_STYLE)); }

LRESULT ToList(const ComboState& state, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
    return IsWindow(state.list) ? SendMessageW(state.list, message, wParam, lParam) : CB_ERR;
}

int Current(const ComboState& state) { return static_cast<int>(ToList(state, LB_GETCURSEL)); }
int Count(const ComboState& state) { return std::max(0, static_cast<int>(ToList(state, LB_GETCOUNT))); }

std::u16string ItemText(const ComboState& state, int index) {
    const LRESULT length = ToList(state, LB_GETTEXTLEN, static_cast<WPARAM>(index));
    if (length < 0) return {};
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    ToList(state, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// What the field shows: the typed text, or the current item's.
std::u16string ShownText(const ComboState& state) {
    return state.kind == ComboKind::Typing ? state.field.Text() : ItemText(state, Current(state));
}

void Notify(HWND combo, WORD code) {
    if (HWND parent = GetParent(combo)) {
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID(combo)), code), HandleValue(combo));
    }
}

void Redraw(HWND combo) { InvalidateRect(combo, nullptr, TRUE); }

int FieldHeight(const ComboState& state) { return ListRowHeight(state.font) + ScaleForDpi(6); }

// The dropped list below the field, or above it when the screen has no room below.
RECT DropRect(HWND combo, const ComboState& state) {
    RECT face;
    GetWindowRect(combo, &face);
    const int rowHeight = ListRowHeight(state.font);
    const int border = 2 * GetSystemMetrics(SM_CYBORDER);
    const int room = std::max(rowHeight + border, state.fullHeight - FieldHeight(state));
    const int roomRows = std::max(1, (room - border) / rowHeight);
    const int height = std::clamp(Count(state), 1, roomRows) * rowHeight + border;
    RECT drop{face.left, face.bottom, face.right, face.bottom + height};
    if (drop.bottom > GetSystemMetrics(SM_CYSCREEN) && face.top - height >= 0) {
        drop.top = face.top - height;
        drop.bottom = face.top;
    }
    return drop;
}

void SetFieldText(ComboState& state, std::u16string text) {
    if (state.kind == ComboKind::Typing) state.field.SetText(std::move(text));
}

// The user made `index` current.
void Choose(HWND combo, ComboState& state, int index) {
    ToList(state, LB_SETCURSEL, static_cast<WPARAM>(index));
    SetFieldText(state, ItemText(state, index));
    state.currentAtDrop = Current(state);
    Redraw(combo);
    Notify(combo, CBN_SELCHANGE);
}

void CloseUp(HWND combo, ComboState& state, WORD ending) {
    if (!state.dropped) return;
    state.dropped = false;
    if (IsWindow(state.list)) {
        if (GetCapture() == state.list) ReleaseCapture();
        ShowWindow(state.list, SW_HIDE);
    }
    Redraw(combo);
    Notify(combo, ending);
    Notify(combo, CBN_CLOSEUP);
}

void Drop(HWND combo, ComboState& state) {
    if (state.dropped || !IsWindow(state.list)) return;
    Notify(combo, CBN_DROPDOWN);  // the parent may fill the list now
    if (!StateOf(combo)) return;
    if (state.kind == ComboKind::Typing && !state.field.Text().empty()) {
        const int match = static_cast<int>(
            ToList(state, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(state.field.Text().c_str())));
        ToList(state, LB_SETCURSEL, static_cast<WPARAM>(match));
    }
    state.currentAtDrop = Current(state);
    const RECT drop = DropRect(combo, state);
    SetWindowPos(state.list, HWND_TOP, drop.left, drop.top, drop.right - drop.left, drop.bottom - drop.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
    // The current item opens at the top of the list where it can, as the platform shows it.
    if (state.currentAtDrop >= 0) ToList(state, LB_SETTOPINDEX, static_cast<WPARAM>(state.currentAtDrop));
    state.dropped = true;
    SetCapture(state.list);
    Redraw(combo);
}

void OnDropListEvent(HWND combo, DropListEvent event, int index) {
    ComboState* state = StateOf(combo);
    if (!state || !state->dropped) return;
    if (event == DropListEvent::Chosen) {
        CloseUp(combo, *state, CBN_SELENDOK);
        if ((state = StateOf(combo))) Choose(combo, *state, index);
        return;
    }
    // A cancelled list puts back the item that was current when it opened.
    ToList(*state, LB_SETCURSEL, static_cast<WPARAM>(state->currentAtDrop));
    CloseUp(combo, *state, CBN_SELENDCANCEL);
}

void ResizeToField(HWND combo, const ComboState& state) {
    RECT rect;
    GetWindowRect(combo, &rect);
    SetWindowPos(combo, nullptr, 0, 0, rect.right - rect.left, FieldHeight(state),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT OnCreate(HWND combo, const CREATESTRUCTW& create) {
    auto* state = new (std::nothrow) ComboState;
    if (!state) return -1;
    state->kind = (static_cast<DWORD>(create.style) & CBS_TYPEMASK) == CBS_DROPDOWNLIST ? ComboKind::ListOnly
                                                                                         : ComboKind::Typing;
    state->fullHeight = create.cy;
    const DWORD listStyle = WS_POPUP | WS_BORDER | (static_cast<DWORD>(create.style) & WS_VSCROLL) |
                            ((static_cast<DWORD>(create.style) & CBS_SORT) ? LBS_SORT : 0);
    state->list = CreateWindowExW(WS_EX_NOACTIVATE, ListBoxClassName, nullptr, listStyle, 0, 0, create.cx,
                                  create.cy, combo, nullptr, create.hInstance, nullptr);
    if (!state->list) {
        delete state;
        return -1;
    }
    AttachDropList(state->list, [combo](DropListEvent event, int index) { OnDropListEvent(combo, event, index); });
    SetWindowLongPtrW(combo, StateSlot, reinterpret_cast<LONG_PTR>(state));
    ResizeToField(combo, *state);
    return 0;
}

// Up, Down, PageUp, PageDown, Home and End move the current item (Home and End move the caret in
// a field that takes typing).
bool MoveByKey(HWND combo, ComboState& state, WPARAM key) {
    const int last = Count(state) - 1;
    const int current = Current(state);
    const int page = std::max(1, IsWindow(state.list) ? ListVisibleRows(state.list) - 1 : 1);
    int target;
    switch (key) {
        case VK_UP: target = current < 0 ? 0 : current - 1; break;
        case VK_DOWN: target = current < 0 ? 0 : current + 1; break;
        case VK_PRIOR: target = current < 0 ? 0 : current - page; break;
        case VK_NEXT: target = current < 0 ? 0 : current + page; break;
        case VK_HOME: target = 0; break;
        case VK_END: target = last; break;
        default: return false;
    }
    if (last < 0) return true;
    target = std::clamp(target, 0, last);
    if (target != current) Choose(combo, state, target);
    return true;
}

void EditChanged(HWND combo, ComboState& state) {
    // The list follows typing only where the typed text is one of its items.
    const int match = static_cast<int>(
        ToList(state, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(state.field.Text().c_str())));
    ToList(state, LB_SETCURSEL, static_cast<WPARAM>(match));
    Redraw(combo);
    Notify(combo, CBN_EDITUPDATE);
    Notify(combo, CBN_EDITCHANGE);
}

LRESULT OnKeyDown(HWND combo, ComboState& state, WPARAM key) {
    const bool alt = GetKeyState(VK_MENU) < 0;
    if (key == VK_F4 || (alt && (key == VK_DOWN || key == VK_UP))) {
        if (state.dropped) {
            CloseUp(combo, state, CBN_SELENDOK);
        } else {
            Drop(combo, state);
        }
        return 0;
    }
    if (state.dropped && (key == VK_RETURN || key == VK_ESCAPE)) {
        if (key == VK_ESCAPE) ToList(state, LB_SETCURSEL, static_cast<WPARAM>(state.currentAtDrop));
        CloseUp(combo, state, key == VK_RETURN ? CBN_SELENDOK : CBN_SELENDCANCEL);
        return 0;
    }
    if (state.kind == ComboKind::Typing) {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        using Move = ComboBoxField::Move;
        switch (key) {
            case VK_LEFT: state.field.MoveCaret(Move::Left, shift); Redraw(combo); return 0;
            case VK_RIGHT: state.field.MoveCaret(Move::Right, shift); Redraw(combo); return 0;
            case VK_HOME: state.field.MoveCaret(Move::Home, shift); Redraw(combo); return 0;
            case VK_END: state.field.MoveCaret(Move::End, shift); Redraw(combo); return 0;
            case VK_DELETE:
                if (state.field.DeleteForward()) EditChanged(combo, state);
                return 0;
            default: break;
        }
    }
    MoveByKey(combo, state, key);
    return 0;
}

LRESULT OnChar(HWND combo, ComboState& state, WPARAM ch) {
    if (state.kind == ComboKind::ListOnly) {
        if (ch <= u' ') return 0;
        const int found = static_cast<int>(ToList(state, LB_FINDSTRING, static_cast<WPARAM>(Current(state)),
                                                  reinterpret_cast<LPARAM>(std::u16string(1, static_cast<char16_t>(ch)).c_str())));
        if (found >= 0 && found != Current(state)) Choose(combo, state, found);
        return 0;
    }
    bool changed = false;
    if (ch == VK_BACK) {
        changed = state.field.Backspace();
    } else if (ch == 1) {  // Ctrl+A
        state.field.SelectAll();
        Redraw(combo);
    } else if (ch >= u' ' && ch != 0x7F) {
        changed = state.field.Type(static_cast<char16_t>(ch));
    }
    if (changed) EditChanged(combo, state);
    return 0;
}

LRESULT OnButtonDown(HWND combo, ComboState& state, LPARAM lParam) {
    if (GetFocus() != combo) SetFocus(combo);
    if (state.dropped) {
        CloseUp(combo, state, CBN_SELENDCANCEL);
        return 0;
    }
    const int x = static_cast<SHORT>(LOWORD(static_cast<WPARAM>(lParam)));
    RECT client;
    GetClientRect(combo, &client);
    if (state.kind == ComboKind::Typing && x < ComboButtonRect(client).left) {
        ComboFace face;
        face.client = client;
        face.font = state.font;
        face.text = state.field.Text();
        face.typing = true;
        face.caret = state.field.Caret();
        const int at = ComboCaretAt(face, x);
        state.field.Select(at, at);
        Redraw(combo);
        return 0;
    }
    Drop(combo, state);
    return 0;
}

void Paint(HWND combo, const ComboState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(combo, &paint);
    if (!dc) return;
    ComboFace face;
    GetClientRect(combo, &face.client);
    face.font = state.font;
    face.text = ShownText(state);
    face.typing = state.kind == ComboKind::Typing;
    face.focused = state.focused;
    face.enabled = !(StyleOf(combo) & WS_DISABLED);
    face.dropped = state.dropped;
    face.selectionStart = state.field.SelectionStart();
    face.selectionEnd = state.field.SelectionEnd();
    face.caret = state.field.Caret();
    PaintComboFace(dc, face);
    EndPaint(combo, &paint);
}

LRESULT CopyOut(const std::u16string& text, WPARAM capacity, LPARAM buffer) {
    auto out = reinterpret_cast<LPWSTR>(buffer);
    if (!out || capacity == 0) return 0;
    const std::size_t count = std::min<std::size_t>(text.size(), capacity - 1);
    std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count), out);
    out[count] = 0;
    return static_cast<LRESULT>(count);
}

LRESULT OnSetText(HWND combo, ComboState& state, LPARAM lParam) {
    const std::u16string text = lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"";
    const int match = static_cast<int>(
        ToList(state, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(text.c_str())));
    Redraw(combo);
    if (state.kind == ComboKind::ListOnly) {
        if (match < 0) return CB_ERR;
        ToList(state, LB_SETCURSEL, static_cast<WPARAM>(match));
        return TRUE;
    }
    state.field.SetText(text);
    ToList(state, LB_SETCURSEL, static_cast<WPARAM>(match));
    return TRUE;
}

LRESULT OnSetCurrent(HWND combo, ComboState& state, WPARAM index) {
    const LRESULT result = ToList(state, LB_SETCURSEL, index);
    SetFieldText(state, result < 0 ? std::u16string() : ItemText(state, static_cast<int>(result)));
    Redraw(combo);
    return result < 0 ? CB_ERR : result;
}

LRESULT OnEditSelection(const ComboState& state, WPARAM startOut, LPARAM endOut) {
    const int start = state.field.SelectionStart();
    const int end = state.field.SelectionEnd();
    if (auto* s = reinterpret_cast<DWORD*>(startOut)) *s = static_cast<DWORD>(start);
    if (auto* e = reinterpret_cast<DWORD*>(endOut)) *e = static_cast<DWORD>(end);
    return MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end));
}

LRESULT OnSetFont(HWND combo, ComboState& state, WPARAM font, LPARAM redraw) {
    state.font = reinterpret_cast<HFONT>(font);
    ToList(state, WM_SETFONT, font, 0);
    ResizeToField(combo, state);
    if (LOWORD(static_cast<WPARAM>(redraw))) Redraw(combo);
    return 0;
}

LRESULT Dispatch(HWND combo, ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case CB_ADDSTRING: return ToList(state, LB_ADDSTRING, 0, lParam);
        case CB_INSERTSTRING: return ToList(state, LB_INSERTSTRING, wParam, lParam);
        case CB_DELETESTRING: {
            const LRESULT result = ToList(state, LB_DELETESTRING, wParam);
            Redraw(combo);
            return result;
        }
        case CB_GETCOUNT: return ToList(state, LB_GETCOUNT);
        case CB_GETCURSEL: return ToList(state, LB_GETCURSEL);
        case CB_SETCURSEL: return OnSetCurrent(combo, state, wParam);
        case CB_GETLBTEXT: return ToList(state, LB_GETTEXT, wParam, lParam);
        case CB_GETLBTEXTLEN: return ToList(state, LB_GETTEXTLEN, wParam);
        case CB_GETITEMDATA: return ToList(state, LB_GETITEMDATA, wParam);
        case CB_SETITEMDATA: return ToList(state, LB_SETITEMDATA, wParam, lParam);
        case CB_FINDSTRING: return ToList(state, LB_FINDSTRING, wParam, lParam);
        case CB_FINDSTRINGEXACT: return ToList(state, LB_FINDSTRINGEXACT, wParam, lParam);
        case CB_SELECTSTRING: {
            const LRESULT found = ToList(state, LB_FINDSTRING, wParam, lParam);
            return found < 0 ? CB_ERR : OnSetCurrent(combo, state, static_cast<WPARAM>(found));
        }
        case CB_RESETCONTENT:
            ToList(state, LB_RESETCONTENT);
            SetFieldText(state, u"");
            Redraw(combo);
            return 0;
        case CB_SHOWDROPDOWN:
            if (wParam) {
                Drop(combo, state);
            } else {
                CloseUp(combo, state, CBN_SELENDCANCEL);
            }
            return TRUE;
        case CB_GETDROPPEDSTATE: return state.dropped ? TRUE : FALSE;
        case CB_GETDROPPEDCONTROLRECT: {
            auto rect = reinterpret_cast<RECT*>(lParam);
            if (!rect) return CB_ERR;
            if (state.dropped) {
                GetWindowRect(state.list, rect);
            } else {
                *rect = DropRect(combo, state);
            }
            return TRUE;
        }
        case CB_GETITEMHEIGHT: return ListRowHeight(state.font);
        case CB_GETTOPINDEX: return ToList(state, LB_GETTOPINDEX);
        case CB_SETTOPINDEX: return ToList(state, LB_SETTOPINDEX, wParam);
        case CB_LIMITTEXT: state.field.SetLimit(static_cast<int>(wParam)); return TRUE;
        case CB_GETEDITSEL: return OnEditSelection(state, wParam, lParam);
        case CB_SETEDITSEL: {
            if (state.kind == ComboKind::ListOnly) return CB_ERR;
            const auto start = static_cast<SHORT>(LOWORD(static_cast<WPARAM>(lParam)));
            const auto end = static_cast<SHORT>(HIWORD(static_cast<WPARAM>(lParam)));
            state.field.Select(start, end);
            Redraw(combo);
            return TRUE;
        }
        case EM_SETSEL:
            state.field.Select(static_cast<int>(wParam), static_cast<int>(lParam));
            Redraw(combo);
            return 0;
        case WM_SETTEXT: return OnSetText(combo, state, lParam);
        case WM_GETTEXT: return CopyOut(ShownText(state), wParam, lParam);
        case WM_GETTEXTLENGTH: return static_cast<LRESULT>(ShownText(state).size());
        case WM_SETFONT: return OnSetFont(combo, state, wParam, lParam);
        case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
        case WM_PAINT: Paint(combo, state); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_KEYDOWN: return OnKeyDown(combo, state, wParam);
        case WM_CHAR: return OnChar(combo, state, wParam);
        case WM_LBUTTONDOWN: return OnButtonDown(combo, state, lParam);
        case WM_SETFOCUS:
            state.focused = true;
            if (state.kind == ComboKind::Typing) state.field.SelectAll();
            Redraw(combo);
            Notify(combo, CBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            state.focused = false;
            CloseUp(combo, state, CBN_SELENDCANCEL);
            Redraw(combo);
            Notify(combo, CBN_KILLFOCUS);
            return 0;
        case WM_ENABLE:
            if (!wParam) CloseUp(combo, state, CBN_SELENDCANCEL);
            Redraw(combo);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS | (state.dropped ? DLGC_WANTALLKEYS : 0) |
                   (state.kind == ComboKind::Typing ? DLGC_HASSETSEL : 0);
        default: return DefWindowProcW(combo, message, wParam, lParam);
    }
}

LRESULT ComboBoxProc(HWND combo, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) return OnCreate(combo, *reinterpret_cast<CREATESTRUCTW*>(lParam));
    ComboState* state = StateOf(combo);
    if (!state) return DefWindowProcW(combo, message, wParam, lParam);
    if (message == WM_DESTROY) {
        SetWindowLongPtrW(combo, StateSlot, 0);
        if (IsWindow(state->list)) DestroyWindow(state->list);
        delete state;
        return 0;
    }
    try {
        return Dispatch(combo, *state, message, wParam, lParam);
    } catch (const std::bad_alloc&) {
        return CB_ERRSPACE;
    }
}

}  // namespace

void RegisterComboBoxClass() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ComboBoxProc;
    windowClass.cbWndExtra = ExtraBytes;
    windowClass.lpszClassName = ComboBoxClassName;
    RegisterSystemClass(windowClass);
}

}  // namespace device
