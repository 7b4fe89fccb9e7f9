// Where the edit control's text stands on screen, and drawing it: only what is visible is measured.
//
// "Document x" is measured from the start of a line, before horizontal scrolling; the text area is the
// client area less the scroll bars and a small margin.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/api/user.h"
#include "platform/user/edit/EditScrollBars.h"
#include "platform/user/edit/EditState.h"

namespace device {

RECT ClientArea(const EditState& state);
RECT TextArea(const EditState& state);
// Whole lines that fit, at least one.
int VisibleLines(const EditState& state);

// Reads line height, average width and dialog base units from the current font.
void UpdateFontMetrics(EditState& state);

// The position nearest to a client point; points above or below the text pick the first or last
// visible line.
std::size_t PositionFromPoint(const EditState& state, POINT client);

void InvalidateAll(EditState& state);
// Lines [first, last] as far as they are visible; last may be past the end to mean "and below".
void InvalidateLines(EditState& state, std::size_t first, std::size_t last);
// The bar shows the line count or the widest line: repainted only when those change, since the
// window's update area is one rectangle and a bar in it would make every key repaint everything.
void InvalidateBar(EditState& state, Bar bar);

// Scrolls so that firstLine and xOffset are as given, within range; repaints what moved.
void ScrollTo(EditState& state, std::size_t firstLine, int xOffset);
// Scrolls as little as brings the caret into view.
void BringCaretIntoView(EditState& state);
// The same, or with redraw off only noted for when it comes back on: inline, as a load asks it once
// for each of its millions of pieces.
inline void ScrollCaretIntoView(EditState& state) {
    if (state.redraw) {
        BringCaretIntoView(state);
    } else {
        state.scrollPending = true;
    }
}

void Paint(EditState& state);
// The focused control owns the thread's caret, shown, a line tall; the painter draws it while the
// blink says so.
void TakeCaret(EditState& state);

}  // namespace device
