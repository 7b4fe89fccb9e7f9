/*
 * Shows a fixed text or an icon, chosen by the type bits of the window style. An icon static loads
 * its picture at creation from the resource named by the window text, and may be given another by
 * message; the state records whether the control must destroy the one it holds. Text is not kept
 * in the state but read from the window at each paint. Messages that change the look invalidate
 * the window, and WM_PAINT does all the drawing.
 */
#include "platform/user/controls/StaticControl.h"

#include <new>
#include <string>

#include "platform/api/gdi.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/controls/ControlColours.h"
#include "platform/user/controls/ControlNotify.h"
#include "platform/user/controls/ControlProc.h"

namespace device {

namespace {

constexpr int StateSlot = 0;
// Room for one pointer, the StaticState* that AttachControlState stores at offset 0.
constexpr int ExtraBytes = sizeof(void*);

struct StaticState {
    HFONT font = nullptr;
    HICON icon = nullptr;
    bool ownsIcon = false;  // loaded from the template, so destroyed with the control
    ControlLife life;
};

// The low five bits of the style hold the type as a number, not as flags, so it must be compared
// whole: SS_ICON is 3, which as bits would also match SS_CENTER (1) and SS_RIGHT (2).
DWORD Kind(HWND window) { return static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE)) & 0x1F; }

// Icons show at the device's standard icon size.
int IconPixels() { return ScaleForDpi(32); }

// Clears both fields, so calling it again does nothing. An icon set by STM_SETIMAGE is forgotten
// but not destroyed.
void ReleaseIcon(StaticState& state) {
    if (state.ownsIcon && state.icon) DestroyIcon(state.icon);
    state.icon = nullptr;
    state.ownsIcon = false;
}

// An icon static sizes itself to its icon, as dialog templates expect.
void SetIcon(HWND window, StaticState& state, HICON icon, bool owned) {
    // The old icon goes before the new one is stored, so an owned icon must not be passed in
    // again.
    ReleaseIcon(state);
    state.icon = icon;
    state.ownsIcon = owned;
    if (icon) {
        const int size = IconPixels();
        // The two zeros are a position that SWP_NOMOVE ignores; only the size changes.
        SetWindowPos(window, nullptr, 0, 0, size, size, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    InvalidateRect(window, nullptr, TRUE);
}

// The template gives an icon static its resource as the text: an ordinal (0xFFFF, id) or a name.
void LoadTemplateIcon(HWND window, StaticState& state, const CREATESTRUCTW& create) {
    LPCWSTR name = create.lpszName;
    if (!name || !name[0]) return;
    // After 0xFFFF the next unit is the number: (0xFFFF, 101) loads resource 101. Any other first
    // unit means the whole text is the name. If loading fails the icon stays null, and Paint draws
    // just the background.
    LPCWSTR resource = name[0] == 0xFFFF ? MAKEINTRESOURCEW(name[1]) : name;
    if (HICON icon = LoadIconW(create.hInstance, resource)) SetIcon(window, state, icon, true);
    SetWindowTextW(window, u"");
}

HBRUSH Background(HWND window, HDC dc) {
    return ControlBackground(window, dc, WM_CTLCOLORSTATIC, COLOR_WINDOWTEXT, COLOR_WINDOW);
}

void Paint(HWND window, const StaticState& state) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    if (!dc) return;
    RECT client;
    GetClientRect(window, &client);
    FillRect(dc, &client, Background(window, dc));
    const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    if (Kind(window) == SS_ICON) {
        if (HICON icon = state.icon) DrawIconEx(dc, 0, 0, icon, IconPixels(), IconPixels(), 0, nullptr, DI_NORMAL);
    } else {
        const int length = GetWindowTextLengthW(window);
        // One unit more than the length, because the count given to GetWindowTextW includes the
        // terminator.
        std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
        GetWindowTextW(window, text.data(), length + 1);
        // With no font set, SelectObject fails and returns null: the text is drawn in the DC's own
        // font, and there is nothing to put back afterwards.
        HGDIOBJ oldFont = SelectObject(dc, state.font);
        SetBkMode(dc, TRANSPARENT);
        // Set after Background has had the DC, so the grey replaces a text colour chosen before.
        if (style & WS_DISABLED) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, text.c_str(), length, &client, StaticTextFormat(style));
        if (oldFont) SelectObject(dc, oldFont);
    }
    EndPaint(window, &paint);
}

LRESULT Dispatch(HWND window, StaticState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: Paint(window, state); return 0;
        case WM_ERASEBKGND: return 1;  // the paint fills the whole client area
        case WM_SETFONT:
            state.font = reinterpret_cast<HFONT>(wParam);
            if (LOWORD(static_cast<WPARAM>(lParam))) InvalidateRect(window, nullptr, TRUE);
            return 0;
        case WM_GETFONT: return reinterpret_cast<LRESULT>(state.font);
        // DefWindowProcW stores the text first; the repaint then reads the new one back from the
        // window.
        case WM_SETTEXT: {
            LRESULT result = DefWindowProcW(window, message, wParam, lParam);
            InvalidateRect(window, nullptr, TRUE);
            return result;
        }
        case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
        case STM_SETIMAGE: {
            if (wParam != IMAGE_ICON) return 0;
            // The handle goes back to the sender, so ownership has to be dropped before SetIcon,
            // whose ReleaseIcon would otherwise destroy an icon loaded from the template while its
            // handle is being returned.
            HICON previous = state.icon;
            state.ownsIcon = false;  // the caller takes back an icon we did not own
            SetIcon(window, state, reinterpret_cast<HICON>(lParam), false);
            return reinterpret_cast<LRESULT>(previous);
        }
        case STM_GETIMAGE: return wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(state.icon) : 0;
        case WM_GETDLGCODE: return DLGC_STATIC;
        case WM_LBUTTONDOWN:
            // Without SS_NOTIFY a press is swallowed. The parent may destroy the control during
            // the call, so nothing here touches the window afterwards.
            if (GetWindowLongW(window, GWL_STYLE) & SS_NOTIFY) NotifyParent(window, 0);  // code 0: clicked
            return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

struct StaticTraits : ControlTraits<StaticState> {
    static constexpr int StateSlot = device::StateSlot;
    static LRESULT OnCreate(HWND window, const CREATESTRUCTW& create) {
        StaticState* state = AttachControlState<StaticTraits>(window);
        if (!state) return -1;
        // The state is in its slot before the icon loads, so the messages that resizing and
        // SetWindowTextW send already find it and go through Dispatch.
        if (Kind(window) == SS_ICON) LoadTemplateIcon(window, *state, create);
        return 0;
    }
    static LRESULT Dispatch(HWND window, StaticState& state, UINT message, WPARAM wParam, LPARAM lParam) {
        return device::Dispatch(window, state, message, wParam, lParam);
    }
    // StaticState has no destructor to free the icon, so this is the last chance before
    // ControlProc deletes the state.
    static void OnDestroy(HWND, StaticState& state) { ReleaseIcon(state); }
};

}  // namespace

// Translates the style into DrawTextW flags. SS_LEFT and the types not listed wrap at the left;
// SS_LEFTNOWORDWRAP alone does not wrap. SS_CENTER with SS_NOPREFIX gives DT_EXPANDTABS,
// DT_CENTER, DT_WORDBREAK and DT_NOPREFIX; without SS_NOPREFIX an ampersand underlines the next
// letter.
UINT StaticTextFormat(DWORD style) {
    UINT format = DT_EXPANDTABS;
    switch (style & 0x1F) {
        case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
        case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
        case SS_LEFTNOWORDWRAP: format |= DT_LEFT; break;
        default: format |= DT_LEFT | DT_WORDBREAK; break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    return format;
}

// The class does not ask for double-clicks, so the second press of a quick pair arrives as another
// WM_LBUTTONDOWN and notifies again.
void RegisterStaticClass() {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = ControlProc<StaticTraits>;
    windowClass.cbWndExtra = ExtraBytes;
    windowClass.lpszClassName = StaticClassName;
    RegisterSystemClass(windowClass);
}

}  // namespace device
