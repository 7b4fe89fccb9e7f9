// The popup window: item layout and painting. Input is handled by the tracking loop, not here.
#include <algorithm>

#include "platform/api/gdi.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/user/SystemClasses.h"
#include "platform/user/menus/MenuTable.h"
#include "platform/user/menus/PopupState.h"

namespace device {

namespace {

int Border() { return ScaleForDpi(1); }
int SeparatorHeight() { return ScaleForDpi(7); }

// The columns for check marks and submenu arrows are kept only in menus that show them, so that a
// popup and its submenu fit side by side on the narrow screen.
int CheckColumn(const Menu& menu) {
    const bool checks = std::any_of(menu.items.begin(), menu.items.end(),
                                    [](const MenuItem& item) { return (item.flags & MF_CHECKED) != 0; });
    // Before scaling, a menu with neither checks nor submenus spends 6 + 6 = 12 beside its text,
    // one with both 32.
    return ScaleForDpi(checks ? 16 : 6);
}
// One submenu item widens the column for the whole menu, so all captions end at the same edge.
int ArrowColumn(const Menu& menu) {
    const bool arrows = std::any_of(menu.items.begin(), menu.items.end(), [](const MenuItem& item) { return item.IsPopup(); });
    return ScaleForDpi(arrows ? 16 : 6);
}

// Text height plus padding, with a minimum row to tap on. At scale 1 the fallback text height
// gives 13 + 6 = 19, which the minimum raises to 20.
int ItemHeight(HDC dc) {
    TEXTMETRICW metrics{};
    const int text = GetTextMetricsW(dc, &metrics) ? metrics.tmHeight : ScaleForDpi(13);
    return std::max(text + ScaleForDpi(6), ScaleForDpi(20));
}

// Null while a window is being created or destroyed, because its level is added after creation and
// removed before destruction.
PopupLevel* LevelOf(HWND window) {
    for (PopupLevel& level : Tracker().levels) {
        if (level.window == window) return &level;
    }
    return nullptr;
}

// At scale 1, an item with left edge 10 and middle row 30 gets the points (14,30), (17,33) and
// (22,26), which lie inside the 16 wide check column.
void DrawCheck(HDC dc, const RECT& item) {
    const int s = ScaleForDpi(1);
    const int x = item.left + ScaleForDpi(4);
    const int y = (item.top + item.bottom) / 2;
    POINT mark[3] = {{x, y}, {x + 3 * s, y + 3 * s}, {x + 8 * s, y - 4 * s}};
    Polyline(dc, mark, 3);
}

void DrawArrow(HDC dc, const RECT& item) {
    const int s = ScaleForDpi(1);
    const int x = item.right - ScaleForDpi(10);
    const int y = (item.top + item.bottom) / 2;
    // Draws a filled triangle pointing right as shrinking vertical lines. LineTo leaves out its
    // end point, hence the + 1: at scale 1 the four lines are 9, 7, 5 and 3 pixels long.
    for (int i = 0; i < 4 * s; ++i) {
        MoveToEx(dc, x + i, y - (4 * s - i), nullptr);
        LineTo(dc, x + i, y + (4 * s - i) + 1);
    }
}

// BeginPaint and EndPaint run even when no level is found, since they mark the window as painted;
// otherwise WM_PAINT would keep coming.
void Paint(HWND window) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(window, &paint);
    RECT client{};
    GetClientRect(window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_MENU));
    FrameRect(dc, &client, GetSysColorBrush(COLOR_WINDOWFRAME));
    PopupLevel* level = LevelOf(window);
    Menu* menu = level ? FindMenu(level->menu) : nullptr;
    // If items were added or removed since the layout, the rectangles no longer belong to them,
    // and just the empty frame is drawn.
    if (menu && level->itemRects.size() == menu->items.size()) {
        // The same font LayOutPopup measured with, or captions would not fit their rows.
        HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        SetBkMode(dc, TRANSPARENT);
        for (std::size_t i = 0; i < menu->items.size(); ++i) {
            const MenuItem& item = menu->items[i];
            RECT r = level->itemRects[i];
            if (item.IsSeparator()) {
                RECT line{r.left + ScaleForDpi(2), (r.top + r.bottom) / 2, r.right - ScaleForDpi(2),
                          (r.top + r.bottom) / 2 + ScaleForDpi(1)};
                FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
                continue;
            }
            const bool selected = static_cast<int>(i) == level->selected;
            if (selected) FillRect(dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
            // Gray wins over the highlight, so a selected item that cannot be chosen still looks
            // unavailable.
            const int colour = item.IsGrayed() ? COLOR_GRAYTEXT : selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
            SetTextColor(dc, GetSysColor(colour));
            HPEN pen = CreatePen(0, ScaleForDpi(1), GetSysColor(colour));
            HGDIOBJ oldPen = SelectObject(dc, pen);
            if (item.flags & MF_CHECKED) DrawCheck(dc, r);
            if (item.IsPopup()) DrawArrow(dc, r);
            // A pen must not be deleted while it is selected, so the old one goes back first.
            SelectObject(dc, oldPen);
            DeleteObject(pen);
            RECT text{r.left + CheckColumn(*menu), r.top, r.right - ArrowColumn(*menu), r.bottom};
            DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text,
                      DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        }
        SelectObject(dc, oldFont);
    }
    EndPaint(window, &paint);
}

LRESULT PopupProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT: Paint(window); return 0;
        // Claims the background is erased, because Paint fills the whole client area itself;
        // erasing first would flicker.
        case WM_ERASEBKGND: return 1;
        default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

PopupTracker& Tracker() {
    static PopupTracker tracker;
    return tracker;
}

// Code that creates a popup window must take the name from here, as this call ties the class to
// PopupProc.
LPCWSTR PopupClassName() {
    EnsureSystemClass(PopupMenuClass, PopupProc);
    return PopupMenuClass;
}

// Gives each item a rectangle, separators included, so that index i means the same in both lists.
// At scale 1 an item, a separator and an item with rows of 20 start at 1, 21 and 28 and end at 48,
// so the outer height is 49.
SIZE LayOutPopup(HMENU handle, std::vector<RECT>& itemRects) {
    itemRects.clear();
    Menu* menu = FindMenu(handle);
    if (!menu) return SIZE{0, 0};
    // The popup's window does not exist yet, so the text is measured on the screen's device
    // context.
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = dc ? SelectObject(dc, GetStockObject(SYSTEM_FONT)) : nullptr;
    const int itemHeight = ItemHeight(dc);
    int widest = ScaleForDpi(60);
    for (const MenuItem& item : menu->items) {
        SIZE extent{};
        if (!item.IsSeparator() && dc &&
            GetTextExtentPoint32W(dc, item.text.c_str(), static_cast<int>(item.text.size()), &extent)) {
            widest = std::max<int>(widest, extent.cx);
        }
    }
    if (dc) {
        SelectObject(dc, oldFont);
        ReleaseDC(nullptr, dc);
    }
    const int width = widest + CheckColumn(*menu) + ArrowColumn(*menu);
    int y = Border();
    for (const MenuItem& item : menu->items) {
        const int height = item.IsSeparator() ? SeparatorHeight() : itemHeight;
        itemRects.push_back(RECT{Border(), y, Border() + width, y + height});
        y += height;
    }
    return SIZE{width + 2 * Border(), y + Border()};
}

}  // namespace device
