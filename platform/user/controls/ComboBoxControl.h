// The "COMBOBOX" control: a drop-down list with a field that takes typing (CBS_DROPDOWN) or one
// that only shows the current item (CBS_DROPDOWNLIST). The list is a LISTBOX pop-up it drops below
// itself; item messages are passed on to it.
#pragma once

#include "platform/api/user.h"

namespace device {

inline constexpr WCHAR ComboBoxClassName[] = u"COMBOBOX";

void RegisterComboBoxClass();

}  // namespace device
