// Everything one edit control knows about itself. EditControl owns it; input and painting read and
// change it through the functions of their files.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/api/user.h"
#include "platform/user/edit/TextModel.h"

namespace device {

enum class ScrollDrag { None, Vertical, Horizontal };

// Widths kept so that measuring costs only what is near the position asked about (EditMeasure).
struct LineMarks {
    std::size_t lineStart = 0;
    std::vector<int> xs;    // document x of lineStart + i * MarkStride (before a pair it splits)
    unsigned lastUse = 0;
};

struct MeasureCache {
    MeasureCache() { advances.fill(-1); }
    std::array<int, 256> advances;  // of the code units below 256 in the font; -1: not measured yet
    int dpi = 0;                    // the dpi the widths were measured at
    std::vector<LineMarks> lines;   // of the few long lines measured last
    unsigned uses = 0;
};

struct EditState : TextListener {
    HWND window = nullptr;
    HWND parent = nullptr;       // receives the notifications
    int id = 0;                  // child id sent with each notification
    DWORD style = 0;             // window and ES_ styles; ES_READONLY follows EM_SETREADONLY

    TextModel text;
    std::size_t anchor = 0;      // the end of the selection that stays put
    std::size_t caret = 0;       // the end that moves, where the caret is drawn
    int goalX = -1;              // document x that Up and Down aim for; -1: the caret's own
    std::size_t limit = TextModel::MaxLength;
    bool modified = false;       // EM_GETMODIFY: changed since the text was last set

    HFONT font = nullptr;        // null: the system font
    int lineHeight = 16;         // pixels from one line's top to the next
    int averageWidth = 7;        // of the font, for horizontal scroll steps
    int baseUnitX = 7;           // the font's dialog base unit, for tab stops in template units
    std::vector<int> tabStops;   // in dialog-template units as the program set them; empty: every 32

    std::size_t firstLine = 0;   // the topmost visible line
    int xOffset = 0;             // pixels scrolled to the right
    int widestSeen = 0;          // widest line painted so far: the horizontal scroll range
    bool redraw = true;          // WM_SETREDRAW; while off nothing is invalidated or painted
    bool scrollPending = false;  // the caret moved while redraw was off
    bool focused = false;

    bool selecting = false;      // the stylus is down in the text, dragging a selection
    POINT dragPoint{};           // where that drag's stylus last was
    bool autoScrolling = false;  // the drag is held outside the text: the auto-scroll timer runs
    ScrollDrag scrollDrag = ScrollDrag::None;
    int scrollGrab = 0;          // where on the thumb the stylus took hold, in pixels
    int scrollPart = 0;          // the scroll-bar part being pressed (EditScrollBars ScrollPart)
    POINT lastTap{-100, -100};   // for recognising a double tap
    bool afterTypedCr = false;   // the last input was a typed CR: an LF right after it is the same break

    int messageDepth = 0;        // nesting of messages being handled by this control
    bool changed = false;        // the text changed during the current outermost message
    mutable MeasureCache measures;  // a cache: measuring a const state fills it

    // Keeps the window's painting in step with the model: only the lines touched are redrawn.
    void OnTextChanged(const TextChange& change) override;
};

// The state of an edit window; null for any other window.
EditState* EditStateOf(HWND window);

inline std::size_t SelectionStart(const EditState& state) { return std::min(state.anchor, state.caret); }
inline std::size_t SelectionEnd(const EditState& state) { return std::max(state.anchor, state.caret); }
inline bool IsMultiLine(const EditState& state) { return (state.style & ES_MULTILINE) != 0; }

}  // namespace device
