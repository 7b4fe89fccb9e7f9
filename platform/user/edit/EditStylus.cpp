/*
 * Turns stylus, wheel, timer and scroll-code input into caret moves, selections and scrolling of
 * one edit control. A press goes to the control's own scroll bars first and reaches the text only
 * when neither bar takes it. What the press began is kept in the EditState as scrollDrag or
 * selecting, which later moves read and the release clears. A selection drag held outside the text
 * runs a timer that replays the last move. Bar presses, the wheel and scroll codes share the same
 * step helpers, which end in ScrollTo.
 */
#include <algorithm>

#include "platform/user/edit/EditInput.h"
#include "platform/user/edit/EditOperations.h"
#include "platform/user/edit/EditPainter.h"
#include "platform/user/edit/EditScrollBars.h"

namespace device {

namespace {

constexpr int WheelLines = 3;
// How often a selection drag held outside the text scrolls another step.
constexpr UINT AutoScrollMs = 60;

// Vertical amounts are lines, horizontal ones pixels: an averageWidth of 7 gives a step of 14.
int LineStep(const EditState& state, Bar bar) { return bar == Bar::Vertical ? 1 : state.averageWidth * 2; }
int PageStep(const EditState& state, Bar bar) {
    const RECT area = TextArea(state);
    // Sideways a page is three quarters of the text width, so 200 pixels move by 150 and a quarter
    // stays in view. The minimum of 1 keeps a very narrow area scrolling.
    return bar == Bar::Vertical ? VisibleLines(state) : std::max<int>(1, (area.right - area.left) * 3 / 4);
}

void ScrollBy(EditState& state, Bar bar, long long amount) {
    if (bar == Bar::Vertical) {
        const long long first = std::max<long long>(0, static_cast<long long>(state.firstLine) + amount);
        ScrollTo(state, static_cast<std::size_t>(first), state.xOffset);
    } else {
        ScrollTo(state, state.firstLine, static_cast<int>(std::max<long long>(0, state.xOffset + amount)));
    }
}

void ScrollToPosition(EditState& state, Bar bar, int position) {
    if (bar == Bar::Vertical) ScrollTo(state, static_cast<std::size_t>(std::max(position, 0)), state.xOffset);
    else ScrollTo(state, state.firstLine, position);
}

// Returns true when the point was on a bar, which then took the tap.
bool PressBar(EditState& state, POINT point) {
    for (Bar bar : {Bar::Vertical, Bar::Horizontal}) {
        const ScrollBarLayout layout = LayoutBar(state, bar);
        const ScrollPart part = HitBar(layout, bar, point);
        if (part == ScrollPart::None) continue;
        switch (part) {
            case ScrollPart::LineLess: ScrollBy(state, bar, -LineStep(state, bar)); break;
            case ScrollPart::LineMore: ScrollBy(state, bar, LineStep(state, bar)); break;
            case ScrollPart::PageLess: ScrollBy(state, bar, -PageStep(state, bar)); break;
            case ScrollPart::PageMore: ScrollBy(state, bar, PageStep(state, bar)); break;
            case ScrollPart::Thumb:
                state.scrollDrag = bar == Bar::Vertical ? ScrollDrag::Vertical : ScrollDrag::Horizontal;
                // The distance from the thumb's leading edge: a thumb at 40 pressed at 46 stores
                // 6, which each later move hands to ThumbPosition.
                state.scrollGrab = bar == Bar::Vertical ? point.y - layout.thumb.top : point.x - layout.thumb.left;
                break;
            case ScrollPart::None: break;
        }
        state.scrollPart = static_cast<int>(part);
        return true;
    }
    return false;
}

}  // namespace

void OnStylusDown(EditState& state, POINT point, bool shift, bool doubleTap) {
    state.afterTypedCr = false;
    if (!state.focused) SetFocus(state.window);
    // Captured before the bars are tried, so that thumb drags as well as selections keep getting
    // moves from outside the window.
    SetCapture(state.window);
    if (PressBar(state, point)) return;
    state.goalX = -1;
    const std::size_t pos = PositionFromPoint(state, point);
    if (doubleTap) {
        const TextRange word = WordAround(state, pos);
        SetSelection(state, word.start, word.end);
        state.text.History().Seal();
        // With selecting off, moves before the release leave the word selection as it is.
        state.selecting = false;
        return;
    }
    MoveCaret(state, pos, shift ? Extend::Yes : Extend::No);
    state.selecting = true;
}

void OnStylusMove(EditState& state, POINT point) {
    if (state.scrollDrag != ScrollDrag::None) {
        const Bar bar = state.scrollDrag == ScrollDrag::Vertical ? Bar::Vertical : Bar::Horizontal;
        ScrollToPosition(state, bar, ThumbPosition(state, bar, point, state.scrollGrab));
        return;
    }
    if (!state.selecting) return;
    // Above or below the text the caret goes to the line the stylus points at beyond the visible
    // ones, which scrolls (farther, faster); beside it, past the visible columns. Held there, the
    // timer goes on doing so.
    MoveCaret(state, PositionFromPoint(state, point), Extend::Yes);
    // Kept for the timer, which has no point of its own.
    state.dragPoint = point;
    const RECT area = TextArea(state);
    const bool outside = point.y < area.top || point.y >= area.bottom || point.x < area.left || point.x >= area.right;
    if (outside && !state.autoScrolling) {
        // Set only if the timer really started; after a failure the next move outside tries again.
        state.autoScrolling = SetTimer(state.window, AutoScrollTimerId, AutoScrollMs, nullptr) != 0;
    } else if (!outside && state.autoScrolling) {
        KillTimer(state.window, AutoScrollTimerId);
        state.autoScrolling = false;
    }
}

void OnAutoScrollTimer(EditState& state) {
    if (!state.selecting) {
        EndStylusDrag(state);
        return;
    }
    // The point is the same, but the text under it may have scrolled since, so the selection can
    // grow with each tick.
    OnStylusMove(state, state.dragPoint);
}

// Can be called with no drag under way. The capture is left alone; OnStylusUp releases it.
void EndStylusDrag(EditState& state) {
    state.selecting = false;
    state.scrollDrag = ScrollDrag::None;
    state.scrollPart = 0;
    if (state.autoScrolling) KillTimer(state.window, AutoScrollTimerId);
    state.autoScrolling = false;
}

void OnStylusUp(EditState& state, POINT point) {
    // Must come before EndStylusDrag, which clears selecting. If this last move starts the timer,
    // EndStylusDrag stops it again.
    if (state.selecting) OnStylusMove(state, point);
    EndStylusDrag(state);
    if (GetCapture() == state.window) ReleaseCapture();
}

void OnWheel(EditState& state, int delta) {
    if (!IsMultiLine(state)) return;
    // Multiplied before dividing so that part of a notch still counts: a delta of 120 gives -3
    // lines, 40 gives -1.
    ScrollBy(state, Bar::Vertical, -static_cast<long long>(delta) * WheelLines / WHEEL_DELTA);
}

void OnScrollCode(EditState& state, bool vertical, WORD code, int position) {
    const Bar bar = vertical ? Bar::Vertical : Bar::Horizontal;
    switch (code) {
        case SB_LINEUP: ScrollBy(state, bar, -LineStep(state, bar)); break;
        case SB_LINEDOWN: ScrollBy(state, bar, LineStep(state, bar)); break;
        case SB_PAGEUP: ScrollBy(state, bar, -PageStep(state, bar)); break;
        case SB_PAGEDOWN: ScrollBy(state, bar, PageStep(state, bar)); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK: ScrollToPosition(state, bar, position); break;
        case SB_TOP: ScrollToPosition(state, bar, 0); break;
        // The largest int stands for the end; it is passed on to ScrollTo unreduced.
        case SB_BOTTOM: ScrollToPosition(state, bar, 0x7FFFFFFF); break;
        default: break;
    }
}

}  // namespace device
