// Handlers of the messages a program sends an edit control, one per message; EditControl dispatches.
// Arguments arrive as the message carried them and are checked here: out-of-range positions are
// clamped, null buffers answer 0.
#pragma once

#include <cstddef>

#include "platform/api/user.h"
#include "platform/user/edit/EditState.h"
#include "platform/user/edit/UnitScan.h"

namespace device {

LRESULT OnGetSel(const EditState& state, WPARAM startOut, LPARAM endOut);
LRESULT OnSetSel(EditState& state, WPARAM start, LPARAM end);
LRESULT OnReplaceSel(EditState& state, WPARAM undoable, LPARAM text);
LRESULT OnGetLine(const EditState& state, WPARAM line, LPARAM buffer);
LRESULT OnGetTextRange(const EditState& state, LPARAM range);
LRESULT OnGetText(const EditState& state, WPARAM capacity, LPARAM buffer);
LRESULT OnLineIndex(const EditState& state, WPARAM line);
LRESULT OnLineLength(const EditState& state, WPARAM index);
LRESULT OnLineFromChar(const EditState& state, WPARAM index);
LRESULT OnSetFont(EditState& state, WPARAM font, LPARAM redraw);
LRESULT OnSetTabStops(EditState& state, WPARAM count, LPARAM distances);
LRESULT OnSetRedraw(EditState& state, WPARAM on);
LRESULT OnLimitText(EditState& state, WPARAM limit);
LRESULT OnScroll(EditState& state, WPARAM code);

}  // namespace device
