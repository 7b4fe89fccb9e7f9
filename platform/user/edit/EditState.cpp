#include "platform/user/edit/EditState.h"

#include <algorithm>

#include "platform/user/edit/EditPainter.h"

namespace device {

std::size_t SelectionStart(const EditState& state) { return std::min(state.anchor, state.caret); }
std::size_t SelectionEnd(const EditState& state) { return std::max(state.anchor, state.caret); }
bool IsMultiLine(const EditState& state) { return (state.style & ES_MULTILINE) != 0; }

void EditState::OnTextChanged(const TextChange& change) {
    changed = true;
    modified = true;
    const std::size_t lastLine = text.LineCount() > 0 ? text.LineCount() - 1 : 0;
    if (firstLine > lastLine) firstLine = lastLine;
    InvalidateLines(*this, change.firstLine, change.linesChanged ? static_cast<std::size_t>(-1) : change.firstLine);
}

}  // namespace device
