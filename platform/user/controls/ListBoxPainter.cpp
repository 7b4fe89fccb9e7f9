/*
 * Turns a client rectangle, a font and an item count into a layout of rows and an optional scroll
 * column, then uses that layout both to draw the list and to find what lies under a point.
 * Painting and hit testing share the same box calculations, so a press lands on what is shown. The
 * model is only read. A layout holds just for the size, font and count it was made from.
 */
#include "platform/user/controls/ListBoxPainter.h"

#include <algorithm>

#include "platform/kernel/DeviceOptions.h"
#include "platform/user/Window.h"

namespace device {

namespace {

HFONT FontOrSystem(HFONT font) { return font ? font : reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)); }

// A square as wide as the column, or half its height when that is less, so the two arrows never
// overlap.
RECT ArrowBox(const ListLayout& layout, bool top) {
    RECT box = layout.scroll;
    const int side = std::min<int>(box.right - box.left, (box.bottom - box.top) / 2);
    if (top) {
        box.bottom = box.top + side;
    } else {
        box.top = box.bottom - side;
    }
    return box;
}

// The thumb's place in the track between the arrow boxes.
RECT ThumbBox(const ListLayout& layout, const ListBoxModel& model) {
    RECT track = layout.scroll;
    track.top = ArrowBox(layout, true).bottom;
    track.bottom = ArrowBox(layout, false).top;
    const int height = track.bottom - track.top;
    const int count = std::max(model.Count(), 1);
    // The thumb is to the track as the shown rows are to all items, with a minimum size: 5 of 20
    // items in a track of 100 give 25. Count and range are kept at 1 or more because both are
    // divisors.
    const int thumb = std::max(ScaleForDpi(6), height * std::min(layout.visibleRows, count) / count);
    const int range = std::max(count - layout.visibleRows, 1);
    // Spreads the tops over the space the thumb leaves. In the same example the range is 15, so
    // top 15 gives 75 * 15 / 15 = 75 and the thumb ends exactly at the track's end.
    const int offset = (height - thumb) * std::min(model.Top(), range) / range;
    RECT box = track;
    box.top = track.top + offset;
    // In a short track the minimum size can exceed the room there is, so the end is cut off.
    box.bottom = std::min<LONG>(box.top + thumb, track.bottom);
    return box;
}

void DrawArrow(HDC dc, const RECT& box, bool up) {
    FillRect(dc, &box, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    const int half = std::max(1, static_cast<int>(box.right - box.left) / 4);
    HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
    for (int row = 0; row <= half / 2 + 1; ++row) {
        const int y = up ? cy - half / 2 + row : cy + half / 2 - row;
        RECT line{cx - row, y, cx + row + 1, y + 1};
        FillRect(dc, &line, ink);
    }
}

}  // namespace

int ListRowHeight(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, FontOrSystem(font));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    // Never below 1, since the layout and ListRowAt divide by it; the metrics start zeroed, so a
    // failed query still gives a usable height.
    return std::max<int>(1, metrics.tmHeight + ScaleForDpi(2));
}

ListLayout LayOutList(const RECT& client, HFONT font, int count, bool scrollBar) {
    ListLayout layout;
    layout.rowHeight = ListRowHeight(font);
    layout.rows = client;
    // Counts whole rows only: 100 pixels with rows 16 high give 6, and the 4 left over show part
    // of a seventh.
    layout.visibleRows = std::max(1, static_cast<int>(client.bottom - client.top) / layout.rowHeight);
    if (scrollBar && count > layout.visibleRows) {
        layout.scroll = client;
        layout.scroll.left = std::max<LONG>(client.left, client.right - GetSystemMetrics(SM_CXVSCROLL));
        layout.rows.right = layout.scroll.left;
    }
    return layout;
}

int ListRowAt(const ListLayout& layout, const ListBoxModel& model, POINT point) {
    if (!Contains(layout.rows, point)) return -1;
    // A partly shown bottom row counts as a hit; blank space below the last item gives an index
    // that is not valid, hence -1.
    const int index = model.Top() + (point.y - layout.rows.top) / layout.rowHeight;
    return model.Valid(index) ? index : -1;
}

ListScrollPart ListScrollPartAt(const ListLayout& layout, const ListBoxModel& model, POINT point) {
    if (IsEmpty(layout.scroll) || !Contains(layout.scroll, point)) return ListScrollPart::None;
    if (Contains(ArrowBox(layout, true), point)) return ListScrollPart::LineUp;
    if (Contains(ArrowBox(layout, false), point)) return ListScrollPart::LineDown;
    // Everything between the arrows from the thumb's top downwards, the thumb included, pages
    // down.
    return point.y < ThumbBox(layout, model).top ? ListScrollPart::PageUp : ListScrollPart::PageDown;
}

void PaintListRows(HDC dc, const ListLayout& layout, const ListBoxModel& model, HFONT font, bool enabled) {
    FillRect(dc, &layout.rows, GetSysColorBrush(COLOR_WINDOW));
    HGDIOBJ oldFont = SelectObject(dc, FontOrSystem(font));
    SetBkMode(dc, TRANSPARENT);
    const int pad = ScaleForDpi(2);
    // Runs one row past visibleRows to draw the partly shown one. When the rows fit exactly, that
    // row starts at the bottom edge and the loop ends.
    for (int row = 0; row <= layout.visibleRows; ++row) {
        const int index = model.Top() + row;
        if (!model.Valid(index)) break;
        RECT line{layout.rows.left, layout.rows.top + row * layout.rowHeight, layout.rows.right,
                  layout.rows.top + (row + 1) * layout.rowHeight};
        if (line.top >= layout.rows.bottom) break;
        line.bottom = std::min(line.bottom, layout.rows.bottom);
        const bool current = index == model.Current();
        if (current) FillRect(dc, &line, GetSysColorBrush(COLOR_HIGHLIGHT));
        SetTextColor(dc, GetSysColor(!enabled ? COLOR_GRAYTEXT : current ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
        RECT text = line;
        text.left += pad;
        text.right -= pad;
        const std::u16string& item = model.Text(index);
        // DT_NOPREFIX shows an ampersand in an item as it is instead of underlining the next
        // letter.
        DrawTextW(dc, item.c_str(), static_cast<int>(item.size()), &text,
                  DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    if (oldFont) SelectObject(dc, oldFont);
    if (IsEmpty(layout.scroll)) return;
    FillRect(dc, &layout.scroll, GetSysColorBrush(COLOR_3DLIGHT));
    DrawArrow(dc, ArrowBox(layout, true), true);
    DrawArrow(dc, ArrowBox(layout, false), false);
    RECT thumb = ThumbBox(layout, model);
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &thumb, GetSysColorBrush(COLOR_BTNSHADOW));
}

}  // namespace device
