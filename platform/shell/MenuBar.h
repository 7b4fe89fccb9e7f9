// The menu bar at the bottom of the screen: its buttons, their popups and the input-panel button.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/api/menus.h"
#include "platform/api/shell.h"

namespace device {

constexpr BYTE ButtonStateEnabled = 0x04;
constexpr BYTE ButtonStyleDropDown = 0x08;

struct MenuBarButtonState {
    WORD command = 0;
    WORD state = 0;
    WORD style = 0;
    WORD image = MENUBAR_IMAGE_NONE;
    int popupIndex = -1;       // position in the bar's menu; no popup when the menu has none there
    std::u16string caption;
    std::u16string toolTip;
    RECT rect{};               // bar client coordinates

    bool Enabled() const { return (state & ButtonStateEnabled) != 0; }
};

struct MenuBarState {
    HWND window = nullptr;
    HWND owner = nullptr;              // gets the commands and WM_INITMENUPOPUP
    HMENU menu = nullptr;              // owned; its submenus are the buttons' popups
    HBITMAP bitmap = nullptr;          // owned; images side by side, square
    std::vector<MenuBarButtonState> buttons;
    RECT inputPanelButton{};
    int pressed = -1;                  // button index held down or showing its popup
    int toolTipButton = -1;            // whose tooltip shows
    int toolTipPending = -1;           // whose tooltip shows once the stylus has stayed long enough
    int toolTipTimedOut = -1;          // whose tooltip went after its time; not again until the stylus leaves
    HWND toolTip = nullptr;
};

// Every live bar, oldest first.
std::vector<MenuBarState*> MenuBars();
MenuBarState* FindMenuBar(HWND bar);

// Lays the buttons out from the left by their content widths, the input-panel button at the right.
void LayOutMenuBar(std::vector<MenuBarButtonState>& buttons, const std::vector<int>& contentWidths, int width,
                   int height, RECT& inputPanelButton);

// Runs the button's popup (or sends its command) as a tap on it would.
void PressMenuBarButton(MenuBarState& bar, int index);

// While set, SHCreateMenuBar fails (a test and script hook for the program's failure path).
void SetMenuBarCreationFault(bool failing);

// Makes the bar's window, which owns the state from then on; null (state released) on failure.
HWND CreateMenuBarWindow(std::unique_ptr<MenuBarState> bar);

void PaintMenuBar(MenuBarState& bar);
// A tooltip shows once the stylus has stayed on its button (held, or hovering in the window host)
// for the show delay, and goes when the stylus leaves or lifts, or after the show time.
constexpr UINT MenuBarToolTipDelayMs = 500;
constexpr UINT MenuBarToolTipShowMs = 5000;
void ScheduleMenuBarToolTip(MenuBarState& bar, int index);  // -1, or a button without a tip: none
void OnMenuBarToolTipTimer(MenuBarState& bar, UINT_PTR timer);
void ShowMenuBarToolTip(MenuBarState& bar, int index);
void HideMenuBarToolTip(MenuBarState& bar);
RECT ScreenRectOf(const MenuBarState& bar, const RECT& local);
// The popup the button drops down; null for a button that only sends its command.
HMENU PopupOf(const MenuBarState& bar, int index);

// Hides tooltips whose button the stylus has left, and bars whose owner is gone.
void TidyMenuBars();

}  // namespace device
