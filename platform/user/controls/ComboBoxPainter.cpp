/*
 * Paints the closed combo from a ComboFace and turns a click into a caret position. Both jobs use
 * the same field rectangle, padding, font and scroll offset, so a click lands on the character
 * drawn there. The scroll is not stored but worked out from the caret each time, so the face must
 * carry the caret that is on screen.
 */
#include "platform/user/controls/ComboBoxPainter.h"

#include <algorithm>
#include <vector>

#include "platform/api/user.h"
#include "platform/kernel/DeviceOptions.h"

namespace device {

namespace {

HFONT FontOrSystem(HFONT font) { return font ? font : reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

RECT FieldRect(const RECT& client) {
    RECT field = client;
    field.right = ComboButtonRect(client).left;
    const int inset = ScaleForDpi(1);
    field.left += inset;
    field.top += inset;
    field.bottom -= inset;
    return field;
}

int Pad() { return ScaleForDpi(3); }

int TextWidth(HDC dc, const std::u16string& text, int count) {
    SIZE size{};
    // A count of 0 skips the call and leaves the width at 0, as for a caret before the first
    // character.
    if (count > 0) GetTextExtentPoint32W(dc, text.c_str(), count, &size);
    return size.cx;
}

// How far the text is shifted left so the caret stays in the field.
int ScrollOffset(HDC dc, const ComboFace& face, const RECT& field) {
    if (!face.typing) return 0;
    const int room = std::max<int>(1, field.right - field.left - 2 * Pad());
    const int caretX = TextWidth(dc, face.text, face.caret);
    // With a room of 100 and the caret at 130, the text shifts left by 30, which puts the caret at
    // the right edge of the room.
    return caretX > room ? caretX - room : 0;
}

void DrawDownArrow(HDC dc, const RECT& box, bool enabled) {
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    // A quarter of the button's width gives the arrow's height in rows, with 2 as the least.
    const int half = std::max(2, static_cast<int>(box.right - box.left) / 4);
    HBRUSH ink = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
    for (int row = 0; row < half; ++row) {
        // Each row is two pixels narrower than the one above: a half of 4 gives widths of 9, 7, 5
        // and 3. The extra 1 is there because FillRect leaves out the right edge.
        RECT line{cx - (half - row), cy - half / 2 + row, cx + (half - row) + 1, cy - half / 2 + row + 1};
        FillRect(dc, &line, ink);
    }
}

}  // namespace

RECT ComboButtonRect(const RECT& client) {
    RECT button = client;
    // In a very narrow combo the button takes the whole width rather than starting left of the
    // client area.
    button.left = std::max<LONG>(client.left, client.right - GetSystemMetrics(SM_CXVSCROLL) - ScaleForDpi(2));
    return button;
}

int ComboCaretAt(const ComboFace& face, int x) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOrSystem(face.font));
    const RECT field = FieldRect(face.client);
    // Turns the client x into a distance from the start of the text, undoing the padding and the
    // scroll.
    const int target = x - field.left - Pad() + ScrollOffset(dc, face, field);
    int best = 0;
    for (int i = 1; i <= static_cast<int>(face.text.size()); ++i) {
        const int before = TextWidth(dc, face.text, i - 1);
        const int after = TextWidth(dc, face.text, i);
        // The middle of each character decides the side: with 8-pixel characters, a target of 3
        // gives position 0 and 5 gives position 1. Past the last middle, the result is the end of
        // the text.
        if (target < (before + after) / 2) break;
        best = i;
    }
    // The old font goes back before the DC is released, so the caller's font is not left selected
    // in it.
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return best;
}

void PaintComboFace(HDC dc, const ComboFace& face) {
    FillRect(dc, &face.client, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(dc, &face.client, GetSysColorBrush(COLOR_WINDOWFRAME));
    RECT button = ComboButtonRect(face.client);
    // The button is drawn one pixel in, so the outer frame stays visible.
    button.top += 1;
    button.bottom -= 1;
    button.right -= 1;
    FillRect(dc, &button, GetSysColorBrush(face.dropped ? COLOR_BTNSHADOW : COLOR_BTNFACE));
    FrameRect(dc, &button, GetSysColorBrush(COLOR_BTNSHADOW));
    DrawDownArrow(dc, button, face.enabled);

    const RECT field = FieldRect(face.client);
    HGDIOBJ oldFont = SelectObject(dc, FontOrSystem(face.font));
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const int y = (field.top + field.bottom - metrics.tmHeight) / 2;
    const int x = field.left + Pad() - ScrollOffset(dc, face, field);
    // Only a list-only combo marks its whole field, and not while the list is open; a typing one
    // marks just its selection.
    const bool wholeHighlight = !face.typing && face.focused && !face.dropped;
    if (wholeHighlight) {
        RECT mark{field.left + 1, field.top + 1, field.right - 1, field.bottom - 1};
        FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
    SetTextColor(dc, GetSysColor(!face.enabled ? COLOR_GRAYTEXT : wholeHighlight ? COLOR_HIGHLIGHTTEXT
                                                                                 : COLOR_WINDOWTEXT));
    const UINT count = static_cast<UINT>(face.text.size());
    // Clipping to the field keeps long or scrolled text off the button and the frame.
    ExtTextOutW(dc, x, y, ETO_CLIPPED, &field, face.text.c_str(), count, nullptr);
    if (face.typing && face.focused) {
        if (face.selectionStart != face.selectionEnd) {
            const int left = x + TextWidth(dc, face.text, face.selectionStart);
            const int right = x + TextWidth(dc, face.text, face.selectionEnd);
            // The mark is cut to the field, but the text below is still drawn from the unclipped
            // left, so its characters fall exactly over those already painted.
            RECT mark{std::max<LONG>(left, field.left), y, std::min<LONG>(right, field.right), y + metrics.tmHeight};
            FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
            const int length = face.selectionEnd - face.selectionStart;
            ExtTextOutW(dc, left, y, ETO_CLIPPED, &mark, face.text.c_str() + face.selectionStart,
                        static_cast<UINT>(length), nullptr);
        }
        const int caretX = x + TextWidth(dc, face.text, face.caret);
        RECT caret{caretX, y, caretX + std::max(1, ScaleForDpi(1)), y + metrics.tmHeight};
        // FillRect has no clip here, so a caret beyond the field's right edge is left out.
        if (caret.left < field.right) FillRect(dc, &caret, GetSysColorBrush(COLOR_WINDOWTEXT));
    }
    if (oldFont) SelectObject(dc, oldFont);
}

}  // namespace device
