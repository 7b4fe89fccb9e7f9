// The "EDIT" control: single-line fields and the multi-line document editor.
//
// Undo steps. One Ctrl+Z takes back one whole thing that was done to the text:
//   - A program command: every undoable change (EM_REPLACESEL with undo flag 1, WM_CUT, WM_PASTE,
//     WM_CLEAR) the program makes while one message taken from the queue is handled belongs to one
//     step, however many messages the handler sends. The control cannot see the loop, so after the
//     first such change it posts itself a marker; the marker is taken from the queue only once the
//     current message has returned to the loop, and that ends the step. Changes sent from outside any
//     message loop therefore join one step until the queue is next pumped: a caller that means two
//     commands (a test driving the control directly) lets the loop run, or peeks the queue, between
//     them. A modal loop run by a command ends the command's step at that point.
//   - A person's edit: typing coalesces word by word, Backspace and Delete into one run each; moving
//     the caret, a program change or an undo starts a new step.
// A change with undo flag 0 and WM_SETTEXT empty the history.
#pragma once

#include "platform/api/user.h"

namespace device {

inline constexpr WCHAR EditClassName[] = u"EDIT";

void RegisterEditClass();

}  // namespace device
