// The tooltip of a menu-bar button: a small window just above the button.
#include <algorithm>
#include <utility>

#include "platform/api/gdi.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/shell/MenuBar.h"
#include "platform/shell/ShellWindows.h"
#include "platform/user/SystemClasses.h"

namespace device {

namespace {

// Both timers belong to the bar's window, not the tooltip's, so their WM_TIMER messages arrive in
// the bar's procedure.
constexpr UINT_PTR ShowTimerId = 1;
constexpr UINT_PTR HideTimerId = 2;

void PaintToolTip(HWND window) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
    FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
    WCHAR text[128] = {};
    GetWindowTextW(window, text, 128);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
    DrawTextW(dc, text, -1, &client, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    EndPaint(window, &paint);
}

LRESULT ToolTipProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PaintToolTip(window);
        return 0;
    }
    // WM_PAINT fills the whole client area, so erasing first would only add flicker.
    if (message == WM_ERASEBKGND) return 1;
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

// Cancels a waiting tooltip and removes a shown one. The fields are cleared before DestroyWindow,
// so messages sent during destruction find no tooltip. toolTipTimedOut is left alone for the
// callers to manage.
void HideMenuBarToolTip(MenuBarState& bar) {
    bar.toolTipButton = -1;
    if (std::exchange(bar.toolTipPending, -1) >= 0) KillTimer(bar.window, ShowTimerId);
    if (HWND tip = std::exchange(bar.toolTip, nullptr)) {
        KillTimer(bar.window, HideTimerId);
        DestroyWindow(tip);
    }
}

// Called on each stylus move. Repeated calls for a button whose tooltip is waiting or shown change
// nothing, so small movements do not restart the delay.
void ScheduleMenuBarToolTip(MenuBarState& bar, int index) {
    if (index != bar.toolTipTimedOut) bar.toolTipTimedOut = -1;
    if (index == bar.toolTipButton || index == bar.toolTipPending || index == bar.toolTipTimedOut) return;
    HideMenuBarToolTip(bar);
    if (index < 0 || index >= static_cast<int>(bar.buttons.size()) || bar.buttons[index].toolTip.empty()) return;
    // The button counts as pending only if the timer was really made, so a pending index means
    // there is a timer to kill.
    if (SetTimer(bar.window, ShowTimerId, MenuBarToolTipDelayMs, nullptr)) bar.toolTipPending = index;
}

void OnMenuBarToolTipTimer(MenuBarState& bar, UINT_PTR timer) {
    // Win32 timers repeat until killed, and each of these must act once.
    KillTimer(bar.window, timer);
    if (timer == ShowTimerId) {
        const int index = std::exchange(bar.toolTipPending, -1);
        ShowMenuBarToolTip(bar, index);
        if (bar.toolTip) SetTimer(bar.window, HideTimerId, MenuBarToolTipShowMs, nullptr);
    } else if (timer == HideTimerId) {
        // Hiding resets toolTipButton, so the index is saved first. If button 2 timed out, further
        // moves on it are ignored until a move reports another index.
        const int shown = bar.toolTipButton;
        HideMenuBarToolTip(bar);
        bar.toolTipTimedOut = shown;
    }
}

// Only a negative index is rejected here; ScheduleMenuBarToolTip has already checked the upper
// bound.
void ShowMenuBarToolTip(MenuBarState& bar, int index) {
    if (index == bar.toolTipButton) return;
    HideMenuBarToolTip(bar);
    if (index < 0 || bar.buttons[index].toolTip.empty()) return;
    EnsureSystemClass(MenuBarToolTipClass, ToolTipProc);
    const std::u16string& text = bar.buttons[index].toolTip;
    // These sizes stand in when no screen DC is available to measure the text.
    SIZE extent{ScaleForDpi(60), ScaleForDpi(13)};
    if (HDC dc = GetDC(nullptr)) {
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        SelectObject(dc, oldFont);
        ReleaseDC(nullptr, dc);
    }
    const RECT button = ScreenRectOf(bar, bar.buttons[index].rect);
    const int width = extent.cx + ScaleForDpi(8);
    const int height = extent.cy + ScaleForDpi(6);
    // Keeps the tooltip on screen: 80 wide on a 240 screen, for a button at 200, it starts at 160.
    // The inner max keeps the upper bound from falling below 0, which std::clamp does not allow.
    const int x = std::clamp(static_cast<int>(button.left), 0, std::max(0, Options().screenWidth - width));
    bar.toolTip = CreateShellWindow(MenuBarToolTipClass, RECT{x, button.top - height, x + width, button.top}, nullptr);
    if (bar.toolTip) SetWindowTextW(bar.toolTip, text.c_str());
    bar.toolTipButton = index;
}

}  // namespace device
