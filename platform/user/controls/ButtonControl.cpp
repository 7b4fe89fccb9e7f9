/*
 * Runs the button window class: messages change a few BST_ bits, each change asks for a repaint,
 * and a completed press becomes a BN_CLICKED notification to the parent. The bits and the font
 * live in a ButtonState reached through the window's extra bytes, while the kind is read from the
 * window style at each use, so a style change takes effect at once. ControlProc enters through
 * ButtonTraits, which passes everything to ButtonProc. Painting gathers the current state into a
 * ButtonLook and leaves the drawing to PaintButton.
 */
#include "platform/user/controls/ButtonControl.h"

#include <new>
#include <string>

#include "platform/api/gdi.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/controls/ButtonPainter.h"
#include "platform/user/dialogs/DialogNavigation.h"
#include "platform/user/controls/ControlColours.h"
#include "platform/user/controls/ControlNotify.h"
#include "platform/user/controls/ControlProc.h"

namespace device {

namespace {

constexpr int StateSlot = 0;
constexpr int ExtraBytes = sizeof(void*);
// Covers both BST_CHECKED and BST_INDETERMINATE, so replacing the check leaves the pushed and
// focus bits alone.
constexpr WPARAM CheckBits = 0x3;

// The font is only remembered for drawing and for WM_GETFONT; this code does not delete it.
struct ButtonState {
    WPARAM bits = 0;  // BST_ bits
    HFONT font = nullptr;
    ControlLife life;
};

// Handlers find the state through the window each time: once a notification destroyed the button,
// there is none, and what follows does nothing.
ButtonState* StateBlock(HWND button) { return reinterpret_cast<ButtonState*>(GetWindowLongPtrW(button, StateSlot)); }
DWORD StyleOf(HWND button) { return static_cast<DWORD>(GetWindowLongW(button, GWL_STYLE)); }
ButtonKind KindOf(HWND button) { return ButtonKindOf(StyleOf(button)); }
WPARAM StateOf(HWND button) {
    const ButtonState* state = StateBlock(button);
    return state ? state->bits : 0;
}
HFONT FontOf(HWND button) {
    const ButtonState* state = StateBlock(button);
    return state ? state->font : nullptr;
}

// Setting the same bits again does nothing, so repeated mouse moves or key repeats cause no extra
// repaints.
void SetState(HWND button, WPARAM bits) {
    ButtonState* state = StateBlock(button);
    if (!state || bits == state->bits) return;
    state->bits = bits;
    InvalidateRect(button, nullptr, TRUE);
}

void SetBit(HWND button, WPARAM bit, bool on) { SetState(button, on ? (StateOf(button) | bit) : (StateOf(button) & ~bit)); }

// Push buttons and group boxes ignore the request. BST_INDETERMINATE (2), for example, is stored
// as BST_CHECKED (1).
void SetCheck(HWND button, WPARAM check) {
    if (!IsCheckable(KindOf(button))) return;
    // A two-state box takes any non-zero value as checked.
    if (check != BST_UNCHECKED) check = BST_CHECKED;
    SetState(button, (StateOf(button) & ~CheckBits) | check);
}

// The class is compared first because the same low style bits mean something else in other window
// classes. A longer name is cut to 15 characters, which still cannot equal the button's.
bool IsRadio(HWND window) {
    WCHAR name[16] = {};
    GetClassNameW(window, name, 16);
    if (std::u16string(name) != ButtonClassName) return false;
    const ButtonKind kind = KindOf(window);
    return kind == ButtonKind::Radio || kind == ButtonKind::AutoRadio;
}

// An automatic radio button unchecks the other radio buttons of its group.
void CheckInGroup(HWND button) {
    // The others are unchecked through messages to their own windows, and this button is checked
    // only after the whole group has been handled.
    for (HWND other : DialogGroupOf(button)) {
        if (other != button && IsRadio(other)) SendMessageW(other, BM_SETCHECK, BST_UNCHECKED, 0);
    }
    SetCheck(button, BST_CHECKED);
}

void Notify(HWND button, WORD code) { NotifyParent(button, code); }

// The check changes before the notification, so a parent that asks during BN_CLICKED sees the new
// state. Check boxes and radio buttons that are not automatic only notify, and the parent sets
// their check. The notification comes last because the parent may destroy the button in it.
void Click(HWND button) {
    switch (KindOf(button)) {
        case ButtonKind::AutoCheckBox:
            SetCheck(button, (StateOf(button) & BST_CHECKED) ? BST_UNCHECKED : BST_CHECKED);
            break;
        case ButtonKind::AutoRadio: CheckInGroup(button); break;
        case ButtonKind::GroupBox: return;
        default: break;
    }
    Notify(button, BN_CLICKED);
}

bool Inside(HWND button, LPARAM point) {
    RECT client;
    GetClientRect(button, &client);
    // The coordinates are taken as signed, since a captured mouse can lie left of or above the
    // client area and report negative values.
    const int x = GET_X_LPARAM(point);
    const int y = GET_Y_LPARAM(point);
    return x >= client.left && x < client.right && y >= client.top && y < client.bottom;
}

// Capture makes the release arrive here even when the pointer has left the button, so a press
// cannot stay stuck.
LRESULT OnButtonDown(HWND button) {
    if (KindOf(button) == ButtonKind::GroupBox) return 0;
    SetFocus(button);
    SetCapture(button);
    SetBit(button, BST_PUSHED, true);
    return 0;
}

// Dragging out of the button while it holds the capture shows it released, and dragging back shows
// it pressed again.
LRESULT OnButtonMove(HWND button, LPARAM point) {
    if (GetCapture() == button) SetBit(button, BST_PUSHED, Inside(button, point));
    return 0;
}

LRESULT OnButtonUp(HWND button, LPARAM point) {
    if (GetCapture() != button) return 0;
    // Must be read before ReleaseCapture, which sends WM_CAPTURECHANGED and so clears the pushed
    // bit. Read afterwards, it would be 0 and no click would follow.
    const bool pushed = (StateOf(button) & BST_PUSHED) != 0;
    ReleaseCapture();
    SetBit(button, BST_PUSHED, false);
    if (pushed && Inside(button, point)) Click(button);
    return 0;
}

LRESULT OnKeyDown(HWND button, WPARAM key) {
    if (key == VK_SPACE && KindOf(button) != ButtonKind::GroupBox) SetBit(button, BST_PUSHED, true);
    return 0;
}

// The pushed bit proves that space also went down here. If focus moved away in between,
// WM_KILLFOCUS cleared it and the key release does nothing. The bit is cleared before Click, while
// the button surely still exists.
LRESULT OnKeyUp(HWND button, WPARAM key) {
    if (key != VK_SPACE || !(StateOf(button) & BST_PUSHED)) return 0;
    SetBit(button, BST_PUSHED, false);
    Click(button);
    return 0;
}

// Tells the dialog code which role the button plays: candidate for the default button, current
// default, member of a radio group, or plain static for a group box.
LRESULT OnGetDlgCode(HWND button) {
    switch (KindOf(button)) {
        case ButtonKind::Push: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case ButtonKind::DefaultPush: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case ButtonKind::Radio:
        case ButtonKind::AutoRadio: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case ButtonKind::GroupBox: return DLGC_STATIC;
        default: return DLGC_BUTTON;
    }
}

// Only the type bits are replaced, so visibility, the disabled flag and BS_LEFTTEXT survive.
LRESULT OnSetStyle(HWND button, WPARAM style, LPARAM redraw) {
    const DWORD old = StyleOf(button);
    SetWindowLongW(button, GWL_STYLE, static_cast<LONG>((old & ~BS_TYPEMASK) | (style & BS_TYPEMASK)));
    if (redraw) InvalidateRect(button, nullptr, TRUE);
    return 0;
}

HBRUSH Background(HWND button, HDC dc) {
    return ControlBackground(button, dc, WM_CTLCOLORBTN, COLOR_BTNTEXT, COLOR_WINDOW);
}

LRESULT OnPaint(HWND button) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(button, &paint);
    if (!dc) return 0;
    ButtonLook look;
    look.kind = KindOf(button);
    const int length = GetWindowTextLengthW(button);
    // One extra character makes room for the terminator that GetWindowTextW writes; the resize
    // below drops it again.
    look.text.assign(static_cast<std::size_t>(length) + 1, u'\0');
    GetWindowTextW(button, look.text.data(), length + 1);
    look.text.resize(static_cast<std::size_t>(length));
    look.state = StateOf(button);
    look.enabled = !(StyleOf(button) & WS_DISABLED);
    look.textLeft = (StyleOf(button) & BS_LEFTTEXT) != 0;
    look.font = FontOf(button);
    RECT client;
    GetClientRect(button, &client);
    PaintButton(dc, client, look, Background(button, dc));
    EndPaint(button, &paint);
    return 0;
}

LRESULT ButtonProc(HWND button, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: return OnPaint(button);
        case WM_ERASEBKGND: return 1;  // the paint fills the whole client area
        case WM_LBUTTONDOWN:
        // A double click counts as another press, so rapid clicking loses no clicks.
        case WM_LBUTTONDBLCLK: return OnButtonDown(button);
        case WM_MOUSEMOVE: return OnButtonMove(button, lParam);
        case WM_LBUTTONUP: return OnButtonUp(button, lParam);
        // Losing the capture cancels the press without a click.
        case WM_CAPTURECHANGED: SetBit(button, BST_PUSHED, false); return 0;
        case WM_KEYDOWN: return OnKeyDown(button, wParam);
        case WM_KEYUP: return OnKeyUp(button, wParam);
        case WM_CHAR: return 0;  // space acts on key up; nothing is typed into a button
        case WM_SETFOCUS: SetBit(button, BST_FOCUS, true); return 0;
        // Both bits go in one SetState call, and a press interrupted by losing focus does not
        // click.
        case WM_KILLFOCUS: SetState(button, StateOf(button) & ~(BST_FOCUS | BST_PUSHED)); return 0;
        case WM_ENABLE: InvalidateRect(button, nullptr, TRUE); return 0;
        case WM_GETDLGCODE: return OnGetDlgCode(button);
        case WM_SETFONT:
            if (ButtonState* state = StateBlock(button)) state->font = reinterpret_cast<HFONT>(wParam);
            // The low word of lParam says whether the caller wants a repaint now.
            if (LOWORD(static_cast<WPARAM>(lParam))) InvalidateRect(button, nullptr, TRUE);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(FontOf(button));
        case WM_SETTEXT: {
            // The default handler stores the text first, so the repaint reads the new one.
            LRESULT result = DefWindowProcW(button, message, wParam, lParam);
            InvalidateRect(button, nullptr, TRUE);
            return result;
        }
        case BM_GETCHECK: return static_cast<LRESULT>(StateOf(button) & CheckBits);
        case BM_SETCHECK: SetCheck(button, wParam); return 0;
        case BM_GETSTATE: return static_cast<LRESULT>(StateOf(button));
        case BM_SETSTATE: SetBit(button, BST_PUSHED, wParam != 0); return 0;
        case BM_SETSTYLE: return OnSetStyle(button, wParam, lParam);
        // Clicks directly, without taking focus or capture and without showing the button pressed.
        case BM_CLICK: Click(button); return 0;
        default: return DefWindowProcW(button, message, wParam, lParam);
    }
}

// Connects the button to the shared ControlProc. Returning -1 from OnCreate makes window creation
// fail when no state could be attached. Dispatch ignores the state reference it receives, because
// the handlers look the state up again after calls that may destroy the button.
struct ButtonTraits : ControlTraits<ButtonState> {
    static constexpr int StateSlot = device::StateSlot;
    static LRESULT OnCreate(HWND button, const CREATESTRUCTW&) {
        return AttachControlState<ButtonTraits>(button) ? 0 : -1;
    }
    static LRESULT Dispatch(HWND button, ButtonState&, UINT message, WPARAM wParam, LPARAM lParam) {
        return ButtonProc(button, message, wParam, lParam);
    }
};

}  // namespace

// The kinds share one masked field and are not separate flags, so the whole value is compared. A
// type without a case here is treated as a push button.
ButtonKind ButtonKindOf(DWORD style) {
    switch (style & BS_TYPEMASK) {
        case BS_DEFPUSHBUTTON: return ButtonKind::DefaultPush;
        case BS_CHECKBOX: return ButtonKind::CheckBox;
        case BS_AUTOCHECKBOX: return ButtonKind::AutoCheckBox;
        case BS_RADIOBUTTON: return ButtonKind::Radio;
        case BS_AUTORADIOBUTTON: return ButtonKind::AutoRadio;
        case BS_GROUPBOX: return ButtonKind::GroupBox;
        default: return ButtonKind::Push;
    }
}

bool IsCheckable(ButtonKind kind) {
    return kind == ButtonKind::CheckBox || kind == ButtonKind::AutoCheckBox || kind == ButtonKind::Radio ||
           kind == ButtonKind::AutoRadio;
}

// The extra bytes reserve room in each window for the state pointer, so they must cover StateSlot.
void RegisterButtonClass() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ControlProc<ButtonTraits>;
    windowClass.cbWndExtra = ExtraBytes;
    windowClass.lpszClassName = ButtonClassName;
    RegisterSystemClass(windowClass);
}

}  // namespace device
