/*
 * Draws a button from a ButtonLook alone, without asking the window anything. PaintButton selects
 * the font, fills the background and picks one of three layouts: a framed push button, a mark with
 * a label beside it, or a group frame broken by its caption. Push buttons and marked buttons share
 * DrawLabel for text and focus frame, while a group box draws its own caption. The font has to be
 * selected first because text is measured as well as drawn.
 */
#include "platform/user/controls/ButtonPainter.h"

#include <algorithm>

#include "platform/api/gdi.h"
#include "platform/kernel/DeviceOptions.h"

namespace device {

namespace {

HBRUSH Brush(int colour) { return GetSysColorBrush(colour); }

// Draws nested one-pixel rings inwards, stopping when the rest is 2 pixels or less either way. A
// 10 by 3 rectangle with thickness 2 gets one ring, since only 8 by 1 is left.
void Frame(HDC dc, RECT r, int colour, int thickness) {
    for (int i = 0; i < thickness && r.right - r.left > 2 && r.bottom - r.top > 2; ++i) {
        FrameRect(dc, &r, Brush(colour));
        r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
}

// Drawing and measuring both use these flags, so the focus frame matches the text.
UINT TextFormat(ButtonKind kind) {
    if (kind == ButtonKind::Push || kind == ButtonKind::DefaultPush) return DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    return DT_LEFT | DT_VCENTER | DT_SINGLELINE;
}

// A disabled button uses grey whatever colour was passed. With no text there is no focus frame
// either, as there is nothing to put it around.
void DrawLabel(HDC dc, const ButtonLook& look, RECT area, COLORREF colour) {
    if (look.text.empty()) return;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, look.enabled ? colour : GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, look.text.c_str(), static_cast<int>(look.text.size()), &area, TextFormat(look.kind));
    if (look.state & BST_FOCUS) {
        // DT_CALCRECT draws nothing and overwrites the rectangle with the text's size, so a copy
        // is measured and `area` keeps the layout.
        RECT measured = area;
        DrawTextW(dc, look.text.c_str(), static_cast<int>(look.text.size()), &measured,
                  TextFormat(look.kind) | DT_CALCRECT);
        const int width = measured.right - measured.left, height = measured.bottom - measured.top;
        // The frame follows the vertically centred text: in an area 20 high, text 12 high starts 4
        // down. Push buttons also centre it horizontally, and it is then widened by one pixel on
        // each side.
        RECT focus{area.left, area.top + (area.bottom - area.top - height) / 2, area.left + width, 0};
        if (look.kind == ButtonKind::Push || look.kind == ButtonKind::DefaultPush)
            focus.left = area.left + (area.right - area.left - width) / 2;
        focus.right = focus.left + width;
        focus.bottom = focus.top + height;
        focus = RECT{focus.left - 1, focus.top, focus.right + 1, focus.bottom};
        FrameRect(dc, &focus, Brush(COLOR_GRAYTEXT));
    }
}

// Pressing swaps the fill and text colours. This fill covers the background already painted by
// PaintButton. The default button is told apart by its 2 pixel frame.
void PaintPush(HDC dc, const RECT& client, const ButtonLook& look) {
    const bool pushed = (look.state & BST_PUSHED) != 0;
    FillRect(dc, &client, Brush(pushed ? COLOR_WINDOWTEXT : COLOR_WINDOW));
    Frame(dc, client, COLOR_WINDOWFRAME, look.kind == ButtonKind::DefaultPush ? 2 : 1);
    DrawLabel(dc, look, client, GetSysColor(pushed ? COLOR_WINDOW : COLOR_BTNTEXT));
}

// The mark: a tick in a box, or a dot in a round (octagonal at this size) frame.
void PaintMark(HDC dc, const RECT& box, const ButtonLook& look) {
    const bool radio = look.kind == ButtonKind::Radio || look.kind == ButtonKind::AutoRadio;
    const bool checked = (look.state & 0x3) != 0;
    const int size = box.right - box.left;
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject((look.state & BST_PUSHED) ? LTGRAY_BRUSH : WHITE_BRUSH));
    if (radio) {
        // Each corner is cut by a third of the size. For a box of 13 that is 4, so the top edge
        // runs from 4 to 8. The 1 is subtracted because the right and bottom edges lie outside the
        // box.
        const int c = size / 3;
        const POINT ring[] = {{box.left + c, box.top},         {box.right - 1 - c, box.top},
                              {box.right - 1, box.top + c},    {box.right - 1, box.bottom - 1 - c},
                              {box.right - 1 - c, box.bottom - 1}, {box.left + c, box.bottom - 1},
                              {box.left, box.bottom - 1 - c},  {box.left, box.top + c},
                              {box.left + c, box.top}};
        // Polyline does not close a shape, so the ninth point repeats the first.
        Polyline(dc, ring, 9);
        if (checked) {
            // For a size of 13 the inset is 4 on each side, leaving a 5 by 5 dot.
            const int inset = size / 3;
            RECT dot{box.left + inset, box.top + inset, box.right - inset, box.bottom - inset};
            FillRect(dc, &dot, Brush(COLOR_WINDOWTEXT));
        }
    } else {
        Rectangle(dc, box.left, box.top, box.right, box.bottom);
        if (checked) {
            // The stroke is thickened by drawing the tick again one pixel lower each time: once
            // for a size of 13, three times for 26.
            const int w = std::max(1, size / 8);
            for (int i = 0; i < w; ++i) {
                const POINT tick[] = {{box.left + size / 5, box.top + size / 2 + i},
                                      {box.left + size * 2 / 5, box.bottom - size / 4 + i},
                                      {box.right - size / 5, box.top + size / 4 + i}};
                Polyline(dc, tick, 3);
            }
        }
    }
    // The caller's pen and brush go back into the context; the stock objects used here need no
    // deletion.
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

void PaintCheck(HDC dc, const RECT& client, const ButtonLook& look) {
    // The mark never exceeds the control's height, so a low control gets a smaller box instead of
    // a clipped one.
    const int size = std::min<int>(ScaleForDpi(13), client.bottom - client.top);
    const int gap = ScaleForDpi(4);
    const int top = client.top + (client.bottom - client.top - size) / 2;
    RECT box{client.left, top, client.left + size, top + size};
    RECT label{client.left + size + gap, client.top, client.right, client.bottom};
    // Mirrors the layout: the box moves to the right edge and the label ends one gap before it.
    if (look.textLeft) {
        box = RECT{client.right - size, top, client.right, top + size};
        label = RECT{client.left, client.top, client.right - size - gap, client.bottom};
    }
    PaintMark(dc, box, look);
    DrawLabel(dc, look, label, GetSysColor(COLOR_BTNTEXT));
}

void PaintGroup(HDC dc, const RECT& client, const ButtonLook& look) {
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, look.text.c_str(), static_cast<int>(look.text.size()), &extent);
    // The top line runs through the middle of the caption: with text 12 high it lies 6 down. The
    // frame is drawn first, and the caption's fill then cuts the gap in it.
    RECT frame{client.left, client.top + extent.cy / 2, client.right, client.bottom};
    FrameRect(dc, &frame, Brush(COLOR_BTNSHADOW));
    if (look.text.empty()) return;
    const int indent = ScaleForDpi(6);
    // The 2 extra pixels leave about one on each side of the centred caption.
    RECT label{client.left + indent, client.top, client.left + indent + extent.cx + 2, client.top + extent.cy};
    FillRect(dc, &label, Brush(COLOR_WINDOW));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(look.enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    DrawTextW(dc, look.text.c_str(), static_cast<int>(look.text.size()), &label, DT_CENTER | DT_SINGLELINE);
}

}  // namespace

void PaintButton(HDC dc, const RECT& client, const ButtonLook& look, HBRUSH background) {
    // Without a font of its own the button uses the one already in the context, and nothing is
    // restored at the end.
    HGDIOBJ oldFont = look.font ? SelectObject(dc, look.font) : nullptr;
    FillRect(dc, &client, background);
    switch (look.kind) {
        case ButtonKind::Push:
        case ButtonKind::DefaultPush: PaintPush(dc, client, look); break;
        case ButtonKind::GroupBox: PaintGroup(dc, client, look); break;
        default: PaintCheck(dc, client, look); break;
    }
    if (oldFont) SelectObject(dc, oldFont);
}

}  // namespace device
