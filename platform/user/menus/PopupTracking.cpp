/*
 * Runs a popup menu as a nested modal loop. TrackMenu opens the first level; its intercept hook
 * then passes keys to OnKey and the stylus to OnStylus, which move the selection, open or close
 * levels, and call Finish when the menu is done. The open levels sit in the shared Tracker,
 * deepest last, where the popup window finds what to paint, while Loop holds the state of one run.
 * Finish merely records the outcome: the windows stay open until the loop has returned.
 * TrackPopupMenuEx wraps all this and delivers the chosen command.
 */
#include "platform/api/kernel.h"
#include "platform/user/menus/PopupTracking.h"

#include <algorithm>

#include "platform/kernel/DeviceOptions.h"
#include "platform/user/ModalLoop.h"
#include "platform/user/Window.h"
#include "platform/user/menus/MenuTable.h"
#include "platform/user/menus/PopupState.h"

namespace device {

namespace {

// The state of one TrackMenu call. The result starts out as Cancelled, so a run that is refused
// reports that.
struct Loop {
    TrackRequest request;
    TrackResult result;
    bool done = false;
    int pressedLevel = -1;  // where the stylus went down on a choosable item
    int pressedItem = -1;
};

// Looks the menu up by handle on each call, because the program may change or destroy it while it
// is open. An index of -1, meaning nothing is selected, gives null.
MenuItem* ItemAt(const PopupLevel& level, int index) {
    Menu* menu = FindMenu(level.menu);
    if (!menu || index < 0 || index >= static_cast<int>(menu->items.size())) return nullptr;
    return &menu->items[index];
}

int ItemCount(const PopupLevel& level) {
    Menu* menu = FindMenu(level.menu);
    return menu ? static_cast<int>(menu->items.size()) : 0;
}

void Select(PopupLevel& level, int index) {
    // Stylus moves call this repeatedly for the same item; without the test each would cause a
    // repaint.
    if (level.selected == index) return;
    level.selected = index;
    InvalidateRect(level.window, nullptr, FALSE);
}

// Keeps the popup on the screen: flips to the other side of the anchor when it does not fit.
POINT Place(SIZE size, POINT at, UINT flags, const RECT& exclude, int bottomLimit) {
    const int screenWidth = Options().screenWidth;
    // A limit can lower the bottom edge but not push it past the screen; 0 means no limit.
    const int screenHeight = bottomLimit > 0 ? std::min(bottomLimit, Options().screenHeight) : Options().screenHeight;
    int x = at.x;
    if (flags & TPM_RIGHTALIGN) x -= size.cx;
    else if (flags & TPM_CENTERALIGN) x -= size.cx / 2;
    int y = at.y;
    if (flags & TPM_BOTTOMALIGN) y -= size.cy;
    else if (flags & TPM_VCENTERALIGN) y -= size.cy / 2;
    // Flips above the excluded area, or below it if there is no room above. With a screen 320
    // high, an excluded area from 300 to 320 and a popup 100 high asked for at 320, 420 is past
    // the bottom, so y becomes 300 - 100 = 200. An empty area skips both flips and leaves the work
    // to the clamps.
    if (y + size.cy > screenHeight && !IsEmpty(exclude)) y = exclude.top - size.cy;
    if (y < 0 && !IsEmpty(exclude)) y = exclude.bottom;
    // The inner max keeps the clamp's upper bound from falling below 0 when the popup is larger
    // than the screen; it then starts at 0.
    x = std::clamp(x, 0, std::max(0, screenWidth - static_cast<int>(size.cx)));
    y = std::clamp(y, 0, std::max(0, screenHeight - static_cast<int>(size.cy)));
    return POINT{x, y};
}

// Beside the parent popup, never over its items: on the right, else on the left. Where neither side
// has room the parent moves aside on the screen, if both fit side by side at all; only a submenu too
// wide for that lies over its parent, against the roomier side's edge.
int SubmenuLeft(HWND parentWindow, int width) {
    RECT parent{};
    GetWindowRect(parentWindow, &parent);
    const int screenWidth = Options().screenWidth;
    if (parent.right + width <= screenWidth) return parent.right;
    if (parent.left - width >= 0) return parent.left - width;
    const bool rightIsRoomier = screenWidth - parent.right >= parent.left;
    const int parentWidth = parent.right - parent.left;
    if (parentWidth + width <= screenWidth) {
        // The pair is pushed against the roomier edge. On a screen 240 wide, with a parent from 60
        // to 160 and a submenu 120 wide, the right side has more room: the parent moves to 240 -
        // 120 - 100 = 20 and the submenu starts at 120, ending at 240.
        const int moved = rightIsRoomier ? screenWidth - width - parentWidth : width;
        SetWindowPos(parentWindow, nullptr, moved, parent.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return rightIsRoomier ? moved + parentWidth : 0;
    }
    return rightIsRoomier ? std::max(0, screenWidth - width) : 0;
}

// Closes the deepest level first, down to and including the given index. Each level leaves the
// list before its window is destroyed, so messages sent during destruction no longer find it.
// References to closed levels are invalid afterwards.
void CloseLevelsFrom(std::size_t first) {
    auto& levels = Tracker().levels;
    while (levels.size() > first) {
        HWND window = levels.back().window;
        levels.pop_back();
        DestroyWindow(window);
    }
}

bool OpenLevel(Loop& loop, HMENU menu, POINT at, UINT flags, const RECT& exclude, int positionInParent) {
    if (!FindMenu(menu)) return false;
    // The owner is told before the layout, so items it adds, grays or checks in response are
    // measured and shown.
    if (!(loop.request.flags & TPM_NONOTIFY) && IsWindow(loop.request.owner)) {
        SendMessageW(loop.request.owner, WM_INITMENUPOPUP, HandleValue(menu),
                     MAKELPARAM(static_cast<WORD>(std::max(positionInParent, 0)), 0));
    }
    PopupLevel level;
    level.menu = menu;
    const SIZE size = LayOutPopup(menu, level.itemRects);
    const POINT place = Place(size, at, flags, exclude, loop.request.bottomLimit);
    level.window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, PopupClassName(), u"", WS_POPUP, place.x,
                                   place.y, size.cx, size.cy, nullptr, nullptr, nullptr, nullptr);
    if (!level.window) return false;
    // Added before the window is shown, so that its first paint can find the level. Growing the
    // list may move its elements, so callers must not use a PopupLevel reference taken before this
    // call.
    Tracker().levels.push_back(std::move(level));
    SetWindowPos(Tracker().levels.back().window, HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    return true;
}

// Opens the submenu of the selected item of the deepest level beside that item.
bool OpenSubmenu(Loop& loop, int selectFirst) {
    PopupLevel& parent = Tracker().levels.back();
    MenuItem* item = ItemAt(parent, parent.selected);
    if (!item || !item->IsPopup() || item->IsGrayed()) return false;
    std::vector<RECT> rects;
    // Measured here just for the width and the first row's offset; OpenLevel lays the menu out
    // again once the owner has had its say.
    const SIZE size = LayOutPopup(item->submenu, rects);
    const int left = SubmenuLeft(parent.window, size.cx);
    POINT itemTop{0, parent.itemRects[parent.selected].top};
    ClientToScreen(parent.window, &itemTop);
    // Lines the submenu's first row up with the parent's item: if that item is at screen row 71
    // and the first row lies 1 below the popup's top, the popup goes to 70.
    const POINT at{left, itemTop.y - (rects.empty() ? 0 : rects.front().top)};
    const int position = parent.selected;
    if (!OpenLevel(loop, item->submenu, at, TPM_LEFTALIGN | TPM_TOPALIGN, RECT{}, position)) return false;
    // A value of 0 or more asks for the first item that is not a separator, as the keyboard needs
    // a starting point; -1, used for the stylus, selects nothing.
    if (selectFirst >= 0) {
        PopupLevel& opened = Tracker().levels.back();
        for (int i = 0; i < ItemCount(opened); ++i) {
            if (!ItemAt(opened, i)->IsSeparator()) {
                Select(opened, i);
                break;
            }
        }
    }
    return true;
}

// Sets the flag that TrackMenu's ended test reads; it closes nothing, so code after it can still
// use the levels.
void Finish(Loop& loop, TrackEnd end, UINT command = 0) {
    loop.done = true;
    loop.result.end = end;
    loop.result.command = command;
}

// Enter on an item, or the stylus lifted on it.
void Activate(Loop& loop, std::size_t levelIndex, int index, bool fromKey) {
    // Deeper levels go first, because OpenSubmenu works on the deepest level and that must be this
    // one.
    CloseLevelsFrom(levelIndex + 1);
    PopupLevel& level = Tracker().levels[levelIndex];
    Select(level, index);
    MenuItem* item = ItemAt(level, index);
    // A grayed item is highlighted but does nothing more, and the menu stays open.
    if (!item || item->IsSeparator() || item->IsGrayed()) return;
    if (item->IsPopup()) {
        OpenSubmenu(loop, fromKey ? 0 : -1);
        return;
    }
    Finish(loop, TrackEnd::Chosen, item->id);
}

// Steps past separators and wraps at both ends: with 4 items, down from 3 gives (3 + 1 + 4) % 4 =
// 0 and up from 0 gives (0 - 1 + 4) % 4 = 3. With no selection, down starts at the first item and
// up at the last. The count of tries ends the search in a menu of separators alone.
void MoveSelection(PopupLevel& level, int step) {
    const int count = ItemCount(level);
    if (count == 0) return;
    int index = level.selected;
    for (int tries = 0; tries < count; ++tries) {
        index = index < 0 ? (step > 0 ? 0 : count - 1) : (index + step + count) % count;
        if (!ItemAt(level, index)->IsSeparator()) {
            Select(level, index);
            return;
        }
    }
}

// Keys act on the deepest level. There is at least one: TrackMenu opens the first before the loop
// runs, and the branches here close a level only when more than one is open.
void OnKey(Loop& loop, WPARAM key) {
    auto& levels = Tracker().levels;
    PopupLevel& deepest = levels.back();
    switch (key) {
        case VK_DOWN: MoveSelection(deepest, 1); break;
        case VK_UP: MoveSelection(deepest, -1); break;
        case VK_RIGHT: {
            MenuItem* item = ItemAt(deepest, deepest.selected);
            // On a grayed submenu item Right does nothing: OpenSubmenu refuses, and the side exit
            // is not tried.
            if (item && item->IsPopup()) OpenSubmenu(loop, 0);
            else if (loop.request.sideExit == SideExit::Allowed) Finish(loop, TrackEnd::MovedRight);
            break;
        }
        case VK_LEFT:
            if (levels.size() > 1) CloseLevelsFrom(levels.size() - 1);
            else if (loop.request.sideExit == SideExit::Allowed) Finish(loop, TrackEnd::MovedLeft);
            break;
        case VK_RETURN:
            if (deepest.selected >= 0) Activate(loop, levels.size() - 1, deepest.selected, true);
            break;
        case VK_ESCAPE:
            if (levels.size() > 1) CloseLevelsFrom(levels.size() - 1);
            else Finish(loop, TrackEnd::Cancelled);
            break;
        default: break;
    }
}

// The level and item under a screen point, deepest level first.
bool HitItem(POINT screen, std::size_t& levelIndex, int& index) {
    auto& levels = Tracker().levels;
    // The test decrements after comparing, so the body sees the last index down to 0 without the
    // unsigned counter wrapping inside it.
    for (std::size_t l = levels.size(); l-- > 0;) {
        RECT frame{};
        if (!GetWindowRect(levels[l].window, &frame) || !Contains(frame, screen)) continue;
        levelIndex = l;
        // A point on the border is inside the popup yet on no item: the result is true with index
        // -1, so a tap there does not dismiss the menu.
        index = -1;
        POINT local = screen;
        ScreenToClient(levels[l].window, &local);
        for (std::size_t i = 0; i < levels[l].itemRects.size(); ++i) {
            if (Contains(levels[l].itemRects[i], local)) index = static_cast<int>(i);
        }
        return true;
    }
    return false;
}

void OnStylus(Loop& loop, UINT message, POINT screen) {
    std::size_t levelIndex = 0;
    int index = -1;
    const bool inside = HitItem(screen, levelIndex, index);
    if (message == WM_LBUTTONDOWN) {
        if (!inside) {
            loop.result.tapPoint = screen;
            Finish(loop, TrackEnd::TappedAway);
            return;
        }
        // Remembered for the lift, which chooses an item only if it happens at the same level and
        // index.
        loop.pressedLevel = static_cast<int>(levelIndex);
        loop.pressedItem = index;
        if (index < 0) return;
        MenuItem* item = ItemAt(Tracker().levels[levelIndex], index);
        // A submenu opens as soon as the stylus touches its item.
        if (item && item->IsPopup()) Activate(loop, levelIndex, index, false);
        else Select(Tracker().levels[levelIndex], index);
        return;
    }
    if (!inside || index < 0) return;
    if (message == WM_MOUSEMOVE) {
        // Just the deepest level follows the stylus, so a parent keeps the item highlighted whose
        // submenu is open.
        if (levelIndex == Tracker().levels.size() - 1) Select(Tracker().levels[levelIndex], index);
        return;
    }
    // Lifted: only on the item it went down on, so sliding off an item is a way to change one's mind.
    MenuItem* item = ItemAt(Tracker().levels[levelIndex], index);
    if (item && !item->IsPopup() && loop.pressedLevel == static_cast<int>(levelIndex) && loop.pressedItem == index) {
        Activate(loop, levelIndex, index, false);
    }
    loop.pressedLevel = loop.pressedItem = -1;
}

bool IsKeyMessage(UINT message) {
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP || message == WM_SYSCHAR || message == WM_DEADCHAR;
}

bool IsStylusMessage(UINT message) {
    return message == WM_LBUTTONDOWN || message == WM_LBUTTONUP || message == WM_MOUSEMOVE ||
           message == WM_LBUTTONDBLCLK;
}

}  // namespace

bool IsTrackingMenu() { return Tracker().active; }

// Any return after active is set must clear it again, or later menus would all be refused.
TrackResult TrackMenu(const TrackRequest& request) {
    Loop loop;
    loop.request = request;
    // One menu at a time, as on the device: a popup asked for while another is open is refused.
    if (Tracker().active || !FindMenu(request.menu)) return loop.result;
    // Set before the first level opens, since the owner's WM_INITMENUPOPUP handler could ask for
    // another menu.
    Tracker().active = true;
    if (!OpenLevel(loop, request.menu, request.at, request.flags, request.exclude, 0)) {
        Tracker().active = false;
        return loop.result;
    }
    const auto ended = [&loop, owner = request.owner] {
        // Without this the menu would outlive an owner destroyed while it is open; a null owner is
        // not watched.
        if (!loop.done && owner && !IsWindow(owner)) Finish(loop, TrackEnd::Cancelled);
        return loop.done;
    };
    // Keys and the stylus drive the menu itself; everything else reaches its windows as usual.
    const auto intercept = [&loop](MSG& msg) {
        if (msg.message == WM_CANCELMODE) {
            Finish(loop, TrackEnd::Cancelled);
            return true;
        }
        if (IsKeyMessage(msg.message)) {
            // Key-ups and characters are swallowed too, so that the window underneath does not
            // receive the rest of a key press the menu used.
            if (msg.message == WM_KEYDOWN) OnKey(loop, msg.wParam);
            return true;
        }
        if (IsStylusMessage(msg.message)) {
            POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            // Positions arrive relative to the window that was hit, but levels are searched in
            // screen coordinates. A double click counts as a press, so the second of two quick
            // taps is not lost.
            if (ClientToScreen(msg.hwnd, &screen)) OnStylus(loop, msg.message == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : msg.message, screen);
            return true;
        }
        return false;
    };
    // Any other way out of the loop overrides what was recorded, even a chosen item.
    if (RunModalLoop(ended, intercept) != ModalEnd::Ended) Finish(loop, TrackEnd::Cancelled);
    CloseLevelsFrom(0);
    Tracker().active = false;
    return loop.result;
}

}  // namespace device

// A dismissed or refused menu returns FALSE. With TPM_RETURNCMD the command id itself is the
// result and nothing is posted.
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params) {
    if (!device::FindMenu(menu)) {
        SetLastError(ERROR_INVALID_MENU_HANDLE);
        return FALSE;
    }
    device::TrackRequest request;
    request.menu = menu;
    request.owner = owner;
    request.at = POINT{x, y};
    request.flags = flags;
    // A structure smaller than expected is ignored, which leaves the excluded area empty.
    if (params && params->cbSize >= sizeof(TPMPARAMS)) request.exclude = params->rcExclude;
    const device::TrackResult result = device::TrackMenu(request);
    if (result.end != device::TrackEnd::Chosen) return FALSE;
    if (flags & TPM_RETURNCMD) return static_cast<BOOL>(result.command);
    // Posted, not sent, so the command waits in the owner's queue. The id is cut to 16 bits: 65537
    // would arrive as 1.
    if (IsWindow(owner)) PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(result.command), 0), 0);
    return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}
