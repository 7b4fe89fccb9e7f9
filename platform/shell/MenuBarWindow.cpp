// The bar's window: painting, taps and the set-tooltips message.
#include <algorithm>
#include <map>
#include <memory>
#include <utility>

#include "platform/api/gdi.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/shell/InputPanel.h"
#include "platform/shell/MenuBar.h"
#include "platform/shell/ShellMetrics.h"
#include "platform/shell/ShellWindows.h"
#include "platform/user/InputRouting.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/Window.h"
#include "platform/user/menus/PopupTracking.h"

namespace device {

namespace {

// Owns the state of each live bar. The states sit behind unique_ptr, so their addresses hold while
// other bars come and go.
std::map<HWND, std::unique_ptr<MenuBarState>>& Bars() {
    static std::map<HWND, std::unique_ptr<MenuBarState>> bars;
    return bars;
}

// Creation order, so the frontmost bar is the newest.
std::vector<HWND>& Order() {
    static std::vector<HWND> order;
    return order;
}

int ButtonAt(const MenuBarState& bar, POINT p) {
    for (std::size_t i = 0; i < bar.buttons.size(); ++i) {
        if (Contains(bar.buttons[i].rect, p)) return static_cast<int>(i);
    }
    return -1;
}

POINT PointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// The command is posted, not sent, so the owner handles it after the current stylus or popup code
// has returned.
void SendCommand(const MenuBarState& bar, UINT command) {
    if (IsWindow(bar.owner)) PostMessageW(bar.owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(command), 0), 0);
}

// The drop-down buttons in order, for Left/Right between popups.
int NeighbourDropDown(const MenuBarState& bar, int from, int step) {
    const int count = static_cast<int>(bar.buttons.size());
    for (int i = 1; i < count; ++i) {
        // Wraps round in both directions: with 4 buttons, one step left from 0 gives (-1 % 4 + 4)
        // % 4 = 3. The starting button is never tested and is returned when no other qualifies.
        const int index = ((from + step * i) % count + count) % count;
        if (bar.buttons[index].Enabled() && PopupOf(bar, index)) return index;
    }
    return from;
}

// Takes an array of count texts in button order. Buttons beyond the count, or with a null entry,
// lose their tooltip; surplus texts are ignored. A null array is accepted with a count of 0, which
// clears them all.
LRESULT OnSetToolTips(MenuBarState& bar, WPARAM count, LPARAM lParam) {
    const auto* texts = reinterpret_cast<const LPCWSTR*>(lParam);
    if (!texts && count > 0) return FALSE;
    for (std::size_t i = 0; i < bar.buttons.size(); ++i) {
        bar.buttons[i].toolTip = i < count && texts[i] ? std::u16string(texts[i]) : std::u16string();
    }
    // A tooltip window still showing would keep the old text.
    HideMenuBarToolTip(bar);
    return TRUE;
}

// Handles taps and moves on the bar. Drop-down buttons and the input-panel button act on the
// press, command buttons on the lift.
LRESULT OnStylus(MenuBarState& bar, UINT message, WPARAM wParam, LPARAM lParam) {
    const POINT p = PointOf(lParam);
    const int index = ButtonAt(bar, p);
    switch (message) {
        case WM_LBUTTONDOWN:
            if (Contains(bar.inputPanelButton, p)) {
                HideMenuBarToolTip(bar);
                ToggleInputPanel();
                InvalidateRect(bar.window, nullptr, FALSE);
                return 0;
            }
            if (index < 0 || !bar.buttons[index].Enabled()) return 0;
            if (PopupOf(bar, index)) {
                HideMenuBarToolTip(bar);
                // This returns only after the popup closes, and the bar may be destroyed by then,
                // so it must not be touched afterwards.
                PressMenuBarButton(bar, index);
                return 0;
            }
            // A command button acts when lifted; held down, it shows its tooltip after a while.
            bar.pressed = index;
            ScheduleMenuBarToolTip(bar, index);
            InvalidateRect(bar.window, nullptr, FALSE);
            return 0;
        case WM_LBUTTONUP: {
            // Cleared whatever happens next; the command goes out only if the stylus lifts on the
            // button it pressed, so sliding off cancels it.
            const int pressed = std::exchange(bar.pressed, -1);
            HideMenuBarToolTip(bar);
            InvalidateRect(bar.window, nullptr, FALSE);
            if (pressed >= 0 && pressed == index) SendCommand(bar, bar.buttons[index].command);
            return 0;
        }
        // A drag that did not start on a command button has MK_LBUTTON set and pressed at -1, and
        // is ignored.
        case WM_MOUSEMOVE:
            // Hovering (no button held) in the window host, or sliding while held.
            if (!(wParam & MK_LBUTTON) || bar.pressed >= 0) ScheduleMenuBarToolTip(bar, index);
            return 0;
        default: return 0;
    }
}

// Carries the state from CreateMenuBarWindow to WM_CREATE, which arrives before the creating call
// returns.
std::unique_ptr<MenuBarState>& Pending() {
    static std::unique_ptr<MenuBarState> pending;
    return pending;
}

void Release(MenuBarState& bar) {
    HideMenuBarToolTip(bar);
    if (bar.menu) DestroyMenu(bar.menu);
    if (bar.bitmap) DeleteObject(bar.bitmap);
}

void Forget(HWND window) {
    auto it = Bars().find(window);
    if (it == Bars().end()) return;
    // The state leaves the map and the order before it is released, so messages sent while the
    // tooltip is destroyed can no longer find it.
    std::unique_ptr<MenuBarState> bar = std::move(it->second);
    Bars().erase(it);
    Order().erase(std::remove(Order().begin(), Order().end(), window), Order().end());
    Release(*bar);
}

LRESULT BarProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) {
        // Returning -1 makes window creation fail, so no bar window comes up without a state.
        if (!Pending()) return -1;
        Pending()->window = window;
        // The move empties the pending slot, which tells CreateMenuBarWindow that the state was
        // taken.
        Bars()[window] = std::move(Pending());
        Order().push_back(window);
        return 0;
    }
    MenuBarState* bar = FindMenuBar(window);
    switch (message) {
        case WM_PAINT:
            // Without a state the area must still be validated, or Windows would keep sending
            // WM_PAINT.
            if (bar) PaintMenuBar(*bar);
            else ValidateRect(window, nullptr);
            return 0;
        case WM_ERASEBKGND: return 1;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
            return bar ? OnStylus(*bar, message, wParam, lParam) : 0;
        case TB_SETTOOLTIPS: return bar ? OnSetToolTips(*bar, wParam, lParam) : FALSE;
        case WM_TIMER:
            if (bar) OnMenuBarToolTipTimer(*bar, wParam);
            return 0;
        // The input-panel button is lit while the panel is up, so a settings change calls for a
        // repaint.
        case WM_SETTINGCHANGE:
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        case WM_DESTROY:
            Forget(window);
            return 0;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

// The list is a copy, so bars may be destroyed while a caller walks it, but the pointer to a
// destroyed bar must not be used again.
std::vector<MenuBarState*> MenuBars() {
    std::vector<MenuBarState*> out;
    for (HWND window : Order()) {
        if (MenuBarState* bar = FindMenuBar(window)) out.push_back(bar);
    }
    return out;
}

MenuBarState* FindMenuBar(HWND window) {
    auto it = Bars().find(window);
    return it == Bars().end() ? nullptr : it->second.get();
}

namespace {

LPCWSTR MenuBarClassName() {
    EnsureSystemClass(MenuBarClass, BarProc);
    return MenuBarClass;
}

}  // namespace

HWND CreateMenuBarWindow(std::unique_ptr<MenuBarState> bar) {
    Pending() = std::move(bar);
    HWND window = CreateShellWindow(MenuBarClassName(), MenuBarRect(), nullptr);
    // If WM_CREATE never took the state, it is still here, and its menu and bitmap are freed.
    if (std::unique_ptr<MenuBarState> unclaimed = std::move(Pending())) Release(*unclaimed);
    return window;
}

// Opens popups until one ends without leading to another button. Only the window handle is kept
// across rounds, and the state is looked up again after each wait. Enabled is not checked for the
// first button; the stylus handler does that.
void PressMenuBarButton(MenuBarState& start, int index) {
    const HWND window = start.window;
    while (index >= 0) {
        MenuBarState* bar = FindMenuBar(window);
        if (!bar || index >= static_cast<int>(bar->buttons.size())) return;
        HMENU popup = PopupOf(*bar, index);
        if (!popup) {
            SendCommand(*bar, bar->buttons[index].command);
            return;
        }
        bar->pressed = index;
        InvalidateRect(window, nullptr, FALSE);
        const RECT button = ScreenRectOf(*bar, bar->buttons[index].rect);
        TrackRequest request;
        request.menu = popup;
        request.owner = bar->owner;
        request.at = POINT{button.left, button.top};
        // The popup's bottom left corner goes to the button's top left, so it opens upwards from
        // the bar.
        request.flags = TPM_LEFTALIGN | TPM_BOTTOMALIGN;
        request.exclude = button;
        request.sideExit = SideExit::Allowed;
        request.bottomLimit = button.top;
        const TrackResult result = TrackMenu(request);
        // The owner may have destroyed the bar while the popup was open.
        bar = FindMenuBar(window);
        if (!bar) return;
        bar->pressed = -1;
        InvalidateRect(window, nullptr, FALSE);
        const int current = index;
        // The loop ends by default; only the cases below that name another button continue it.
        index = -1;
        switch (result.end) {
            case TrackEnd::Chosen: SendCommand(*bar, result.command); break;
            case TrackEnd::MovedLeft: index = NeighbourDropDown(*bar, current, -1); break;
            case TrackEnd::MovedRight: index = NeighbourDropDown(*bar, current, 1); break;
            case TrackEnd::TappedAway: {
                // A tap on another drop-down button goes straight to its popup; on the same one it closes.
                RECT frame{};
                GetWindowRect(window, &frame);
                // Turns the tap's screen position into bar coordinates, which the button
                // rectangles use.
                POINT local{result.tapPoint.x - frame.left, result.tapPoint.y - frame.top};
                const int tapped = ButtonAt(*bar, local);
                if (tapped >= 0 && tapped != current && bar->buttons[tapped].Enabled() && PopupOf(*bar, tapped)) {
                    index = tapped;
                }
                break;
            }
            case TrackEnd::Cancelled: break;
        }
        // Left or Right found no other drop-down button, so the popup stays closed instead of
        // opening again.
        if (index == current) return;
    }
}

void TidyMenuBars() {
    const POINT stylus = LastStylusPoint();
    for (MenuBarState* bar : MenuBars()) {
        if (!IsWindow(bar->owner)) {
            // This runs WM_DESTROY, which frees the state, so the loop must move on without using
            // it.
            DestroyWindow(bar->window);
            continue;
        }
        // While a button is held, its tooltip is left to the stylus handler.
        if ((bar->toolTip || bar->toolTipPending >= 0 || bar->toolTipTimedOut >= 0) && bar->pressed < 0) {
            RECT frame{};
            GetWindowRect(bar->window, &frame);
            if (!Contains(frame, stylus)) {
                HideMenuBarToolTip(*bar);
                // The stylus is off the bar, so the next visit to the same button may show its
                // tooltip again.
                bar->toolTipTimedOut = -1;
            }
        }
    }
}

}  // namespace device
