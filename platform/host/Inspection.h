// What a script may ask of the device beyond the platform API: what the screen shows that the API does not
// tell (the screen itself, the menu bar's buttons, an open menu's items, the Done button, the caret's blink)
// and what the device recorded instead of doing (documents it was asked to open, requests from other
// processes). The layer that owns each piece answers for it: GDI for the screen, the window system for popup
// menus and the caret, the shell for the rest.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/types.h"

namespace device {

// Writes the screen as an 8-bit RGB PNG file, through a temporary file renamed into place. On failure
// returns false with a one-line reason in error.
bool WriteScreenshot(const std::string& path, std::string& error);

struct MenuBarButtonInfo {
    std::u16string caption;
    std::u16string toolTip;
    UINT command = 0;
    RECT screenRect{};
    bool dropDown = false;     // opens a popup
    bool enabled = false;
};

// The buttons of the frontmost bar, left to right, without the input-panel button; empty when no bar.
std::vector<MenuBarButtonInfo> MenuBarButtons();

// The first button whose caption, else whose tooltip, is `name`.
std::optional<MenuBarButtonInfo> FindMenuBarButton(const std::u16string& name);

struct PopupItemInfo {
    int level = 0;            // 0 the popup opened first, 1 its open submenu, ...
    int position = 0;         // within its popup
    HWND window = nullptr;    // the popup window that draws it
    std::u16string caption;   // empty for separators
    UINT command = 0;         // 0 for separators and submenus
    RECT screenRect{};
    bool separator = false;
    bool submenu = false;
    bool grayed = false;
    bool checked = false;
    bool selected = false;
};

// Every item of every open popup level, top level first; empty when no menu is open.
std::vector<PopupItemInfo> OpenPopupItems();

// The first item whose caption is `caption` (deepest level first), or null.
const PopupItemInfo* FindPopupItem(const std::vector<PopupItemInfo>& items, const std::u16string& caption);

// Whether window is one level of an open popup menu.
bool IsPopupMenuWindow(HWND window);

// The Done button's place on screen while it shows, else an empty rectangle.
RECT DoneButtonRect();
// The window the Done button would close now, else null.
HWND DoneButtonTarget();

struct LaunchRequest {
    std::u16string verb;
    std::u16string path;  // as the program handed it
};

struct CaretInfo {
    HWND owner = nullptr;  // null: no window has the caret
    POINT client{};        // its top left in the owner's client area
    bool shown = false;    // in its blink's shown half and not hidden by its owner
};
// The thread's caret as it is at this moment (the window system's).
CaretInfo CurrentCaret();

// The documents the headless device was asked to open, in order.
const std::vector<LaunchRequest>& RecordedLaunches();

// "copydata BYTES" or "foreground", one per request received from another process, in order: the
// newest MaxLoggedInstanceRequests, once KeepInstanceRequestLog was called (nothing is kept before, so a
// process that no one inspects does not grow with every hand-over).
inline constexpr std::size_t MaxLoggedInstanceRequests = 10000;
void KeepInstanceRequestLog();
std::vector<std::string> ReceivedInstanceRequests();

}  // namespace device
