// Measuring the edit control's text outside painting: a context with the control's font, tab stops,
// and the caret's x kept cheap for scrolling the caret into view after every change.
#pragma once

#include <cstddef>

#include "platform/api/user.h"
#include "platform/user/edit/EditState.h"

namespace device {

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

// The document x of pos, exactly as a layout of its line gives it. Appending at the caret costs the
// units appended, not the line: the x of the last position asked for is kept and carried forward.
int CaretX(EditState& state, std::size_t pos);
// The font or the tab stops changed: every kept width is stale.
void ForgetMeasures(EditState& state);
// Called for every change of the text: a kept x stays good only while the text before it is untouched.
void NoteTextChange(EditState& state, std::size_t position);

}  // namespace device
