// The edit control's own scroll bars, drawn inside its client area: geometry, hit testing, painting.
#pragma once

#include "platform/api/user.h"
#include "platform/user/edit/EditState.h"

namespace device {

enum class Bar { Vertical, Horizontal };
enum class ScrollPart { None, LineLess, PageLess, Thumb, PageMore, LineMore };

// What a bar shows: total units, units visible at once, first visible unit.
struct ScrollRange {
    int total = 0;
    int page = 0;
    int position = 0;
};

struct ScrollBarLayout {
    bool shown = false;
    RECT bar{};
    RECT less{};   // the up or left arrow
    RECT more{};   // the down or right arrow
    RECT track{};  // between the arrows
    RECT thumb{};
};

bool HasBar(const EditState& state, Bar bar);
ScrollRange RangeOf(const EditState& state, Bar bar);
ScrollBarLayout LayoutBar(const EditState& state, Bar bar);
ScrollPart HitBar(const ScrollBarLayout& layout, Bar bar, POINT point);
// The position a thumb dragged to point stands for; grab is where on the thumb it was held.
int ThumbPosition(const EditState& state, Bar bar, POINT point, int grab);
void PaintBars(const EditState& state, HDC dc);

}  // namespace device
