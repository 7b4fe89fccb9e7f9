/*
 * Runs the on-screen keyboard. One shared state holds whether the panel is up, its window, the
 * shift latch and the laid-out keys. SetInputPanel is the path for showing and hiding: it updates
 * the state, creates or destroys the window, then broadcasts the change so that listeners read the
 * new visible area. Stylus messages select a key by index, and a completed tap is delivered as raw
 * keyboard input. The system calls at the end expose the same state to programs.
 */
#include "platform/shell/InputPanel.h"

#include <vector>

#include "platform/api/gdi.h"
#include "platform/api/kernel.h"
#include "platform/api/shell.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/HostInput.h"
#include "platform/user/SystemClasses.h"
#include "platform/shell/KeyboardLayout.h"
#include "platform/shell/ShellMetrics.h"
#include "platform/shell/ShellWindows.h"

namespace device {

namespace {

// The keys are laid out on each showing and stay in place after hiding; pressed indexes into them,
// so it has to be reset whenever they are rebuilt.
struct PanelState {
    bool shown = false;
    HWND window = nullptr;
    bool shift = false;
    int pressed = -1;  // index of the key under the stylus
    std::vector<PanelKey> keys;
};

PanelState& State() {
    static PanelState state;
    return state;
}

RawEvent KeyEvent(RawEventKind kind, WORD key) {
    RawEvent event;
    event.kind = kind;
    event.key = key;
    return event;
}

// Goes through the same road as the host's keyboard, so the focus window sees an ordinary key.
void Type(const PanelKey& key) {
    PanelState& state = State();
    switch (key.kind) {
        case PanelKeyKind::Shift:
            // Shift toggles and stays latched until a character is typed or it is tapped again;
            // virtual keys leave it on.
            state.shift = !state.shift;
            break;
        case PanelKeyKind::VirtualKey:
            DeliverRawEvent(KeyEvent(RawEventKind::KeyDown, key.virtualKey));
            // The release follows at once, so holding the stylus on a key does not repeat it.
            DeliverRawEvent(KeyEvent(RawEventKind::KeyUp, key.virtualKey));
            break;
        case PanelKeyKind::Character: {
            RawEvent event;
            event.kind = RawEventKind::Char;
            event.ch = state.shift ? key.shifted : key.normal;
            DeliverRawEvent(event);
            state.shift = false;
            break;
        }
    }
    // Repaints the whole panel because a shift change alters the labels of many keys.
    InvalidateRect(state.window, nullptr, FALSE);
}

// Fills the background in the shadow color and draws each face slightly smaller, so the gaps show
// as key borders. The old font is selected back before the device context is released.
void Paint(HWND window) {
    PanelState& state = State();
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNSHADOW));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    const int gap = ScaleForDpi(1);
    for (std::size_t i = 0; i < state.keys.size(); ++i) {
        const PanelKey& key = state.keys[i];
        RECT face{key.rect.left + gap, key.rect.top + gap, key.rect.right - gap, key.rect.bottom - gap};
        // Shift stays highlighted while latched, not only while pressed.
        const bool lit = static_cast<int>(i) == state.pressed || (key.kind == PanelKeyKind::Shift && state.shift);
        FillRect(dc, &face, GetSysColorBrush(lit ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
        SetTextColor(dc, GetSysColor(lit ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
        std::u16string label = key.label;
        // A key whose shifted character is a space keeps its own label, which would otherwise turn
        // blank.
        if (key.kind == PanelKeyKind::Character && state.shift && key.shifted != u' ') label = std::u16string(1, key.shifted);
        DrawTextW(dc, label.c_str(), static_cast<int>(label.size()), &face, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, oldFont);
    EndPaint(window, &paint);
}

// KeyAt's result points into the key vector, so subtracting the start gives the index; -1 means no
// key was hit.
int KeyIndexAt(LPARAM lParam) {
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const PanelKey* key = KeyAt(State().keys, point);
    return key ? static_cast<int>(key - State().keys.data()) : -1;
}

LRESULT PanelProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    PanelState& state = State();
    switch (message) {
        case WM_PAINT: Paint(window); return 0;
        // Claims the erase as done, since Paint covers the whole client area; erasing first would
        // only add flicker.
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN:
            state.pressed = KeyIndexAt(lParam);
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            const int index = KeyIndexAt(lParam);
            // Typed only where the stylus went down, as a key of a real keyboard would be.
            if (index >= 0 && index == state.pressed) Type(state.keys[index]);
            // Cleared wherever the stylus was lifted, so a press dragged off its key types nothing
            // and loses its highlight.
            state.pressed = -1;
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        }
        case WM_DESTROY:
            // The comparison keeps the destruction of an older panel window from clearing the
            // handle of a newer one.
            if (state.window == window) state.window = nullptr;
            return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// Ensures the class is registered before its name is used to create a window.
LPCWSTR PanelClass() {
    EnsureSystemClass(InputPanelClass, PanelProc);
    return InputPanelClass;
}

}  // namespace

bool IsInputPanelShown() { return State().shown; }

// Checks the handle, so a window that is already gone reads as null.
HWND InputPanelWindow() { return IsWindow(State().window) ? State().window : nullptr; }

// Starts below the navigation bar and ends at the panel's top edge while it is up, else at the
// bottom of the screen.
RECT VisibleDesktop() {
    RECT desktop{0, NavigationBarHeight(), Options().screenWidth, Options().screenHeight};
    if (State().shown) desktop.bottom = InputPanelRect().top;
    return desktop;
}

void SetInputPanel(bool shown) {
    PanelState& state = State();
    // A request for the current state changes nothing, so it sends no broadcast and does not drop
    // a latched shift.
    if (state.shown == shown) return;
    state.shown = shown;
    state.shift = false;
    state.pressed = -1;
    if (shown) {
        // Only the width and height go to the layout, so key rectangles are relative to the panel,
        // as the stylus coordinates are.
        const RECT rect = InputPanelRect();
        state.keys = LayOutKeyboard(rect.right - rect.left, rect.bottom - rect.top);
        if (!InputPanelWindow()) state.window = CreateShellWindow(PanelClass(), rect, nullptr);
    } else if (HWND window = InputPanelWindow()) {
        // The handle is cleared before the window is destroyed, so code running during destruction
        // no longer finds a panel window.
        state.window = nullptr;
        DestroyWindow(window);
    }
    // Sent last: a receiver that asks for the visible area in response must already see the new
    // state.
    BroadcastSettingChange(SPI_SETSIPINFO);
}

void ToggleInputPanel() { SetInputPanel(!State().shown); }

// Returns to the initial state without a broadcast, unlike hiding through SetInputPanel.
void ResetInputPanel() {
    PanelState& state = State();
    if (HWND window = InputPanelWindow()) DestroyWindow(window);
    state = PanelState{};
}

}  // namespace device

BOOL SystemParametersInfoW(UINT action, UINT, void* data, UINT) {
    // The record as the program knows it: 48 bytes up to and including the data size and a 32-bit address.
    constexpr DWORD MinimumSize = 48;
    if (action != SPI_GETSIPINFO || !data) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto* info = static_cast<SIPINFO*>(data);
    // The size is checked before anything is written, so a record outside the accepted range stays
    // untouched.
    if (info->cbSize < MinimumSize || info->cbSize > sizeof(SIPINFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    info->fdwFlags = device::IsInputPanelShown() ? SIPF_ON : 0;
    info->rcVisibleDesktop = device::VisibleDesktop();
    info->rcSipRect = device::InputPanelRect();
    info->dwImDataSize = 0;
    // The pointer is written only into a full-size record; a shorter one may end before the host's
    // pointer does, and the write would run past it.
    if (info->cbSize >= sizeof(SIPINFO)) info->pvImData = nullptr;
    return TRUE;
}

// Only the SIPF_ON bit is examined: flags without it hide the panel. The call reports success even
// when nothing changed.
BOOL SipShowIM(DWORD flags) {
    device::SetInputPanel((flags & SIPF_ON) != 0);
    return TRUE;
}
