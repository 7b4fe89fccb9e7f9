// Where a list's rows and scroll column lie, and how they are drawn.
#pragma once

#include "platform/api/gdi.h"
#include "platform/api/user.h"
#include "platform/user/controls/ListBoxModel.h"

namespace device {

struct ListLayout {
    RECT rows{};        // the area the items are drawn in
    RECT scroll{};      // the scroll column; empty when the list has none
    int rowHeight = 1;
    int visibleRows = 1;
};

// The height of one row in the font (null: the system font).
int ListRowHeight(HFONT font);
// A scroll column appears when the style asks for one and the items do not all fit.
ListLayout LayOutList(const RECT& client, HFONT font, int count, bool scrollBar);

// The item under a client point, -1 for none.
int ListRowAt(const ListLayout& layout, const ListBoxModel& model, POINT point);

enum class ListScrollPart { None, LineUp, PageUp, PageDown, LineDown };
ListScrollPart ListScrollPartAt(const ListLayout& layout, const ListBoxModel& model, POINT point);

void PaintListRows(HDC dc, const ListLayout& layout, const ListBoxModel& model, HFONT font, bool enabled);

}  // namespace device
