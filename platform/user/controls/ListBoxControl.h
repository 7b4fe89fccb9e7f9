// The "LISTBOX" control: a single-selection list of texts. A combo box's dropped list is one too,
// shown as a pop-up that reports to its combo box instead of its parent.
#pragma once

#include <functional>

#include "platform/api/user.h"

namespace device {

inline constexpr WCHAR ListBoxClassName[] = u"LISTBOX";

void RegisterListBoxClass();

// What a dropped list tells its combo box.
enum class DropListEvent { Chosen, Cancelled };
using DropListHook = std::function<void(DropListEvent event, int index)>;

// Makes `list` a combo box's dropped list: a stylus release on an item reports Chosen, a tap outside
// it or the loss of the capture reports Cancelled; it never notifies a parent.
void AttachDropList(HWND list, DropListHook hook);

// Rows that fit in the list's client area (at least 1).
int ListVisibleRows(HWND list);

}  // namespace device
