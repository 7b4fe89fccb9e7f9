#include "platform/user/edit/EditState.h"

#include <algorithm>

#include "platform/user/edit/EditMeasure.h"
#include "platform/user/edit/EditPainter.h"

namespace device {

void EditState::OnTextChanged(const TextChange& change) {
    changed = true;
    modified = true;
    NoteTextChange(*this, change);
    const std::size_t lastLine = text.LineCount() > 0 ? text.LineCount() - 1 : 0;
    if (firstLine > lastLine) firstLine = lastLine;
    // Nothing is invalidated while redraw is off (a load): the search for the last line is saved.
    if (!redraw) return;
    // firstLine may be the line before the one typed in (a start at the change is decided again), so
    // the last line is where the change now ends.
    const std::size_t last = change.linesChanged ? static_cast<std::size_t>(-1)
                                                 : text.LineFromPosition(change.position + change.inserted);
    InvalidateLines(*this, change.firstLine, last);
    if (change.linesChanged) InvalidateBar(*this, Bar::Vertical);
}

}  // namespace device
