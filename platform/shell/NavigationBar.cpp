/*
 * Draws a bar along the screen's top edge with the title of the program window in front and, for
 * windows registered through SetDoneButton, an ok button. Paint keeps the title and button state
 * it drew in the shared State(), and RefreshNavigationBar invalidates the bar only when the
 * current values differ from those, so calling it often costs little. A click on the button is
 * turned into an IDOK command posted to the window in front.
 */
#include "platform/shell/NavigationBar.h"

#include <set>

#include "platform/api/dialogs.h"
#include "platform/api/gdi.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/shell/DoneButton.h"
#include "platform/shell/ShellMetrics.h"
#include "platform/shell/ShellWindows.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/Window.h"

namespace device {

namespace {

constexpr WCHAR DoneCaption[] = u"ok";

struct NavigationState {
    HWND window = nullptr;
    // This and shownDone hold what Paint last drew, not what is true now; RefreshNavigationBar
    // depends on that difference.
    std::u16string shownTitle;
    bool shownDone = false;
    // A handle stays here after its window is destroyed, until SetDoneButton or ResetDoneButtons
    // removes it, which is why HasDoneButton also asks IsWindow.
    std::set<HWND> doneWindows;
};

NavigationState& State() {
    static NavigationState state;
    return state;
}

// The program window in front: the active one, unless the shell's own.
HWND Foreground() {
    HWND active = GetForegroundWindow();
    return active && !IsShellWindow(active) ? active : nullptr;
}

std::u16string TitleOf(HWND window) {
    if (!window) return {};
    // Longer titles are cut to 127 units and a terminator. Painting and comparing both come
    // through here, so a cut title still compares equal to itself.
    WCHAR text[128] = {};
    GetWindowTextW(window, text, 128);
    return text;
}

// In the bar's client coordinates: at 96 dpi on a screen 240 wide, the button runs from x 208 to
// 240 over the full bar height of 26.
RECT LocalDoneRect() {
    const RECT bar = NavigationBarRect();
    const int width = ScaleForDpi(32);
    return RECT{bar.right - width, 0, bar.right, bar.bottom - bar.top};
}

void Paint(HWND window) {
    NavigationState& state = State();
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_ACTIVECAPTION));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    HWND front = Foreground();
    state.shownTitle = TitleOf(front);
    state.shownDone = front && HasDoneButton(front);
    RECT text{client.left + ScaleForDpi(6), client.top, client.right, client.bottom};
    // The title's box ends where the button begins, so a long title is clipped instead of running
    // under it.
    if (state.shownDone) text.right = LocalDoneRect().left;
    DrawTextW(dc, state.shownTitle.c_str(), static_cast<int>(state.shownTitle.size()), &text,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    if (state.shownDone) {
        RECT done = LocalDoneRect();
        RECT ring{done.left + ScaleForDpi(4), done.top + ScaleForDpi(4), done.right - ScaleForDpi(4),
                  done.bottom - ScaleForDpi(4)};
        FrameRect(dc, &ring, GetSysColorBrush(COLOR_CAPTIONTEXT));
        DrawTextW(dc, DoneCaption, -1, &done, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    SelectObject(dc, oldFont);
    EndPaint(window, &paint);
}

LRESULT BarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: Paint(window); return 0;
        // Paint fills the whole client area, so erasing first would only add flicker.
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONUP: {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            const RECT done = LocalDoneRect();
            HWND target = DoneButtonTarget();
            if (target && Contains(done, p)) {
                // Posted rather than sent, so the bar finishes its own mouse message before the
                // target handles the command.
                PostMessageW(target, WM_COMMAND, MAKEWPARAM(IDOK, 0), 0);
            }
            return 0;
        }
        case WM_DESTROY:
            if (State().window == window) State().window = nullptr;
            return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

HWND CreateNavigationBar() {
    if (HWND existing = NavigationBarWindow()) return existing;
    EnsureSystemClass(NavigationBarClass, BarProc);
    State().window = CreateShellWindow(NavigationBarClass, NavigationBarRect(), nullptr);
    return State().window;
}

HWND NavigationBarWindow() { return IsWindow(State().window) ? State().window : nullptr; }

void RefreshNavigationBar() {
    HWND bar = NavigationBarWindow();
    if (!bar) return;
    HWND front = Foreground();
    if (TitleOf(front) != State().shownTitle || (front && HasDoneButton(front)) != State().shownDone) {
        InvalidateRect(bar, nullptr, FALSE);
    }
}

std::u16string NavigationBarTitle() { return TitleOf(Foreground()); }

void SetDoneButton(HWND window, bool shown) {
    if (shown) State().doneWindows.insert(window);
    else State().doneWindows.erase(window);
    RefreshNavigationBar();
}

bool HasDoneButton(HWND window) { return IsWindow(window) && State().doneWindows.count(window) != 0; }

HWND DoneButtonTarget() {
    HWND front = Foreground();
    return front && HasDoneButton(front) ? front : nullptr;
}

RECT DoneButtonRect() {
    // An empty rectangle means there is no button to hit, either because the bar is gone or
    // because the window in front has none.
    if (!NavigationBarWindow() || !DoneButtonTarget()) return RECT{};
    return LocalDoneRect();  // the bar sits at the screen's origin
}

void ResetDoneButtons() { State().doneWindows.clear(); }

}  // namespace device
