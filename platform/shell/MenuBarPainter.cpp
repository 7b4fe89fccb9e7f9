// Drawing the bar: text and picture buttons, the pressed one lit, the input-panel button at the right.
#include "platform/api/gdi.h"
#include "platform/gdi/ImageDraw.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/shell/InputPanel.h"
#include "platform/shell/MenuBar.h"

namespace device {

namespace {

// All offsets are multiples of one scaled pixel, so the proportions hold at any density. At scale
// 1 the frame is 16 by 10, the five key columns start 2, 5, 8, 11 and 14 from its left, and the
// space bar is 6 wide.
void DrawInputPanelGlyph(HDC dc, const RECT& r, bool lit) {
    const int s = ScaleForDpi(1);
    const int cx = (r.left + r.right) / 2;
    const int cy = (r.top + r.bottom) / 2;
    RECT body{cx - 8 * s, cy - 5 * s, cx + 8 * s, cy + 5 * s};
    FrameRect(dc, &body, GetSysColorBrush(lit ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 5; ++col) {
            RECT key{body.left + (2 + 3 * col) * s, body.top + (2 + 3 * row) * s, body.left + (3 + 3 * col) * s,
                     body.top + (3 + 3 * row) * s};
            FillRect(dc, &key, GetSysColorBrush(lit ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
        }
    }
    RECT space{body.left + 5 * s, body.top + 8 * s, body.right - 5 * s, body.top + 9 * s};
    FillRect(dc, &space, GetSysColorBrush(lit ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
}

void DrawImage(HDC dc, const MenuBarState& bar, const MenuBarButtonState& button) {
    BITMAP info{};
    if (!bar.bitmap || !GetObjectW(bar.bitmap, sizeof(info), &info) || info.bmHeight <= 0) return;
    const int side = info.bmHeight;
    // An image number past the end of the strip draws nothing. A strip of 64 by 16 holds images 0
    // to 3; image 4 would need a width of 80.
    if ((button.image + 1) * side > info.bmWidth) return;
    // The strip is drawn for the screen at 96 dpi; a denser screen shows it at the same size.
    const int shown = ScaleForDpi(side);
    const int x = (button.rect.left + button.rect.right - shown) / 2;
    const int y = (button.rect.top + button.rect.bottom - shown) / 2;
    // The picture's transparent pixels show the bar (or the pressed highlight) behind it.
    DrawBitmapTransparent(dc, RECT{x, y, x + shown, y + shown}, bar.bitmap,
                          RECT{button.image * side, 0, (button.image + 1) * side, side});
}

}  // namespace

// Repaints the whole client area from the bar's state, background first, since the window
// procedure suppresses separate erasing. The system brushes used here are shared and must not be
// deleted.
void PaintMenuBar(MenuBarState& bar) {
    PAINTSTRUCT paint{};
    HDC dc = BeginPaint(bar.window, &paint);
    RECT client{};
    GetClientRect(bar.window, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    RECT line{client.left, client.top, client.right, client.top + ScaleForDpi(1)};
    FillRect(dc, &line, GetSysColorBrush(COLOR_BTNSHADOW));
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SetBkMode(dc, TRANSPARENT);
    for (std::size_t i = 0; i < bar.buttons.size(); ++i) {
        const MenuBarButtonState& button = bar.buttons[i];
        const bool lit = static_cast<int>(i) == bar.pressed;
        // The highlight goes down before the content, which is drawn over it without a background
        // of its own.
        if (lit) FillRect(dc, &button.rect, GetSysColorBrush(COLOR_HIGHLIGHT));
        if (button.image != MENUBAR_IMAGE_NONE) {
            DrawImage(dc, bar, button);
            continue;
        }
        // Disabled wins over lit, so a disabled button's text is grey even while it is pressed.
        SetTextColor(dc, GetSysColor(!button.Enabled() ? COLOR_GRAYTEXT : lit ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
        // DrawTextW takes a rectangle it may modify, so it gets a copy and the button's own stays
        // intact.
        RECT text = button.rect;
        DrawTextW(dc, button.caption.c_str(), static_cast<int>(button.caption.size()), &text,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    // The panel's state is read at paint time and not stored in the bar, so a change shows only
    // after the bar is invalidated, as WM_SETTINGCHANGE does.
    const bool panelUp = IsInputPanelShown();
    if (panelUp) FillRect(dc, &bar.inputPanelButton, GetSysColorBrush(COLOR_HIGHLIGHT));
    DrawInputPanelGlyph(dc, bar.inputPanelButton, panelUp);
    SelectObject(dc, oldFont);
    EndPaint(bar.window, &paint);
}

}  // namespace device
