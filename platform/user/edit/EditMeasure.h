// Measuring the edit control's text: a context with the control's font, tab stops, and document x of
// positions at a cost that does not grow with the line. Along a long line the x of every
// MarkStride-th position is kept once measured, so any x is found from the mark before it, and a
// change keeps every mark before it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/api/user.h"
#include "platform/user/edit/EditState.h"

namespace device {

constexpr std::size_t MarkStride = 1024;

HGDIOBJ FontObject(const EditState& state);

// A context of the control's window with its font selected, for measuring outside painting.
class MeasuringDc {
public:
    explicit MeasuringDc(const EditState& state);
    ~MeasuringDc();
    MeasuringDc(const MeasuringDc&) = delete;
    MeasuringDc& operator=(const MeasuringDc&) = delete;
    HDC Get() const { return dc; }

private:
    HWND window;
    HDC dc;
    HGDIOBJ oldFont = nullptr;
};

// The document x the next tab stop after x stands at.
int NextTabStop(const EditState& state, int x);

// The document x of pos on its line, as a layout of the whole line would give it.
int PositionX(const EditState& state, std::size_t pos);
int CaretX(const EditState& state, std::size_t pos);
// The boundary of line nearest to document x.
std::size_t PositionAtX(const EditState& state, std::size_t line, int x);

// A stretch of one line laid out: units [start, start + units.size()) and the document x of each
// boundary (xs[0] at start, xs[i] after unit i - 1).
struct LineSlice {
    std::size_t start = 0;
    std::u16string units;
    std::vector<int> xs;
    bool reachesEnd = false;  // the slice runs to the end of the line
};
// The part of line that can show between document x left and right, with whole units either side.
// dc: a context with the font selected (painting passes its own); null measures with one of its own.
void LayoutVisible(const EditState& state, HDC dc, std::size_t line, int left, int right, LineSlice& slice);
// The whole line, measured in one piece: what every other measure must agree with.
void LayoutLine(const EditState& state, std::size_t line, std::u16string& units, std::vector<int>& xs);

// The font or the tab stops changed: every kept width is stale.
void ForgetMeasures(EditState& state);
// Called for every change of the text: keeps what the change cannot have moved. The usual case, no
// widths kept, pays no call.
void MoveMarks(EditState& state, const TextChange& change);
inline void NoteTextChange(EditState& state, const TextChange& change) {
    if (!state.measures.lines.empty()) MoveMarks(state, change);
}

}  // namespace device
