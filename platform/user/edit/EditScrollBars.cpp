/*
 * Lays out, hit-tests and paints the edit control's own scroll bars. Nothing is stored between
 * calls: RangeOf derives total, page and position from the state, and LayoutBar turns them into
 * rectangles for the arrows, track and thumb. PaintBars and ThumbPosition both call LayoutBar, and
 * HitBar works on a layout its caller passes in, so drawing and pointer handling agree as long as
 * that layout is current. Vertical ranges count lines, horizontal ones count pixels.
 */
#include "platform/user/edit/EditScrollBars.h"

#include <algorithm>

#include "platform/api/gdi.h"
#include "platform/user/edit/EditPainter.h"

namespace device {

namespace {

int Length(const RECT& r, Bar bar) { return bar == Bar::Vertical ? r.bottom - r.top : r.right - r.left; }

// The track's extent along the bar and the thumb's length in it.
void ThumbSpan(const ScrollRange& range, int trackLength, int minimum, int& thumbLength, int& thumbStart) {
    // Total is at least 1 to keep the division valid, and page is held within it, so a text
    // shorter than the page gets a thumb filling the track.
    const int total = std::max(range.total, 1);
    const int page = std::clamp(range.page, 1, total);
    // With total 100, page 20 and a track of 200 the thumb is 40 long. The lower bound is itself
    // limited to the track, because std::clamp needs its bounds in order.
    thumbLength = std::clamp(static_cast<int>(static_cast<long long>(trackLength) * page / total),
                             std::min(minimum, trackLength), trackLength);
    // The thumb's start moves over what the thumb leaves free, so the last position puts its end
    // at the track's end. In the same example travel is 160 and positions 80, and position 40
    // starts the thumb at 80.
    const int travel = trackLength - thumbLength;
    const int positions = total - page;
    thumbStart = positions > 0 ? static_cast<int>(static_cast<long long>(travel) * std::clamp(range.position, 0, positions) /
                                                  positions)
                               : 0;
}

void FillColor(HDC dc, const RECT& r, int color) { FillRect(dc, &r, GetSysColorBrush(color)); }

// A small solid triangle pointing along the bar, built from one-pixel rows or columns.
void PaintArrow(HDC dc, const RECT& box, Bar bar, bool towardsLess) {
    FillColor(dc, box, COLOR_BTNFACE);
    FrameRect(dc, &box, GetSysColorBrush(COLOR_BTNSHADOW));
    // A 16-pixel box gives size 4, which draws strips 1, 3, 5 and 7 pixels wide from the tip to
    // the base.
    const int size = std::max(2, std::min(box.right - box.left, box.bottom - box.top) / 4);
    const int cx = (box.left + box.right) / 2;
    const int cy = (box.top + box.bottom) / 2;
    HBRUSH ink = GetSysColorBrush(COLOR_BTNTEXT);
    for (int i = 0; i < size; ++i) {
        // i counts from the tip outward.
        const int offset = towardsLess ? i - size / 2 : size / 2 - i;
        RECT row = bar == Bar::Vertical ? RECT{cx - i, cy + offset, cx + i + 1, cy + offset + 1}
                                        : RECT{cx + offset, cy - i, cx + offset + 1, cy + i + 1};
        FillRect(dc, &row, ink);
    }
}

}  // namespace

bool HasBar(const EditState& state, Bar bar) {
    return (state.style & (bar == Bar::Vertical ? WS_VSCROLL : WS_HSCROLL)) != 0;
}

// The position is the first visible line or the horizontal offset, in the same unit as total and
// page.
ScrollRange RangeOf(const EditState& state, Bar bar) {
    const RECT area = TextArea(state);
    if (bar == Bar::Vertical) {
        return ScrollRange{static_cast<int>(std::min<std::size_t>(state.text.LineCount(), 0x7FFFFFFF)),
                           VisibleLines(state), static_cast<int>(std::min<std::size_t>(state.firstLine, 0x7FFFFFFF))};
    }
    const int width = area.right - area.left;
    // The total never falls below the right edge now in view, so xOffset stays a valid position
    // even when scrolled past the widest line seen. With widestSeen 300, averageWidth 8, width 200
    // and xOffset 150 it is 350, not 308.
    return ScrollRange{std::max(state.widestSeen + state.averageWidth, state.xOffset + width), width, state.xOffset};
}

ScrollBarLayout LayoutBar(const EditState& state, Bar bar) {
    ScrollBarLayout layout;
    if (!HasBar(state, bar)) return layout;
    const RECT client = ClientArea(state);
    const int across = GetSystemMetrics(bar == Bar::Vertical ? SM_CXVSCROLL : SM_CYHSCROLL);
    // With both bars present each stops short of the corner where they would meet; PaintBars fills
    // that square.
    const bool both = HasBar(state, Bar::Vertical) && HasBar(state, Bar::Horizontal);
    if (bar == Bar::Vertical) {
        const int bottom = both ? client.bottom - GetSystemMetrics(SM_CYHSCROLL) : client.bottom;
        layout.bar = RECT{client.right - across, client.top, client.right, bottom};
    } else {
        const int right = both ? client.right - GetSystemMetrics(SM_CXVSCROLL) : client.right;
        layout.bar = RECT{client.left, client.bottom - across, right, client.bottom};
    }
    // Returns with shown unset when there is no room, and HitBar, PaintBars and InvalidateBar test
    // that flag before using the rectangles.
    if (Length(layout.bar, bar) <= 0 || across <= 0) return layout;
    layout.shown = true;
    // On a short bar the arrows share the length and the track may vanish: a bar 20 long and 16
    // across gets two arrows of 10.
    const int arrow = std::min(across, Length(layout.bar, bar) / 2);
    layout.less = layout.more = layout.track = layout.bar;
    if (bar == Bar::Vertical) {
        layout.less.bottom = layout.bar.top + arrow;
        layout.more.top = layout.bar.bottom - arrow;
        layout.track.top = layout.less.bottom;
        layout.track.bottom = layout.more.top;
    } else {
        layout.less.right = layout.bar.left + arrow;
        layout.more.left = layout.bar.right - arrow;
        layout.track.left = layout.less.right;
        layout.track.right = layout.more.left;
    }
    int thumbLength = 0;
    int thumbStart = 0;
    // The thumb keeps at least half the bar's thickness, so a very long text still leaves
    // something to take hold of.
    ThumbSpan(RangeOf(state, bar), Length(layout.track, bar), across / 2, thumbLength, thumbStart);
    layout.thumb = layout.track;
    if (bar == Bar::Vertical) {
        layout.thumb.top = layout.track.top + thumbStart;
        layout.thumb.bottom = layout.thumb.top + thumbLength;
    } else {
        layout.thumb.left = layout.track.left + thumbStart;
        layout.thumb.right = layout.thumb.left + thumbLength;
    }
    return layout;
}

// Right and bottom edges are outside, so neighbouring parts do not both claim a pixel. Once the
// arrows and thumb are ruled out the point is on the track, and the side of the thumb it lies on
// gives the page direction.
ScrollPart HitBar(const ScrollBarLayout& layout, Bar bar, POINT p) {
    auto inside = [&](const RECT& r) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; };
    if (!layout.shown || !inside(layout.bar)) return ScrollPart::None;
    if (inside(layout.less)) return ScrollPart::LineLess;
    if (inside(layout.more)) return ScrollPart::LineMore;
    if (inside(layout.thumb)) return ScrollPart::Thumb;
    const int along = bar == Bar::Vertical ? p.y : p.x;
    const int thumbStart = bar == Bar::Vertical ? layout.thumb.top : layout.thumb.left;
    return along < thumbStart ? ScrollPart::PageLess : ScrollPart::PageMore;
}

// The inverse of ThumbSpan: turns a pointer position back into a scroll position.
int ThumbPosition(const EditState& state, Bar bar, POINT p, int grab) {
    const ScrollBarLayout layout = LayoutBar(state, bar);
    const ScrollRange range = RangeOf(state, bar);
    const int trackLength = Length(layout.track, bar);
    const int thumbLength = Length(layout.thumb, bar);
    const int travel = trackLength - thumbLength;
    const int positions = std::max(range.total - std::max(range.page, 1), 0);
    // The thumb cannot move or there is nowhere to scroll; this also keeps the division below from
    // dividing by zero.
    if (travel <= 0 || positions == 0) return 0;
    const int trackStart = bar == Bar::Vertical ? layout.track.top : layout.track.left;
    // Taking off grab, the distance from the thumb's start to the point where it is held, gives
    // where the thumb should start within the track.
    const int along = (bar == Bar::Vertical ? p.y : p.x) - trackStart - grab;
    const long long scaled = static_cast<long long>(std::clamp(along, 0, travel)) * positions;
    // Adding half of travel rounds to the nearest position: with travel 160 and 80 positions, an
    // along of 81 gives 41.
    return static_cast<int>((scaled + travel / 2) / travel);
}

void PaintBars(const EditState& state, HDC dc) {
    for (Bar bar : {Bar::Vertical, Bar::Horizontal}) {
        const ScrollBarLayout layout = LayoutBar(state, bar);
        if (!layout.shown) continue;
        FillColor(dc, layout.track, COLOR_SCROLLBAR);
        PaintArrow(dc, layout.less, bar, true);
        PaintArrow(dc, layout.more, bar, false);
        // The thumb is left out when the arrows have used up the whole track.
        if (layout.thumb.right > layout.thumb.left && layout.thumb.bottom > layout.thumb.top) {
            FillColor(dc, layout.thumb, COLOR_BTNFACE);
            FrameRect(dc, &layout.thumb, GetSysColorBrush(COLOR_BTNSHADOW));
        }
    }
    if (HasBar(state, Bar::Vertical) && HasBar(state, Bar::Horizontal)) {
        const RECT client = ClientArea(state);
        const RECT corner{client.right - GetSystemMetrics(SM_CXVSCROLL), client.bottom - GetSystemMetrics(SM_CYHSCROLL),
                          client.right, client.bottom};
        FillColor(dc, corner, COLOR_BTNFACE);
    }
}

}  // namespace device
