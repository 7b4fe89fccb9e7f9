// The "BUTTON" control: push buttons, check boxes, radio buttons and group boxes.
#pragma once

#include "platform/api/dialogs.h"

namespace device {

inline constexpr WCHAR ButtonClassName[] = u"BUTTON";

void RegisterButtonClass();

enum class ButtonKind { Push, DefaultPush, CheckBox, AutoCheckBox, Radio, AutoRadio, GroupBox };

ButtonKind ButtonKindOf(DWORD style);
bool IsCheckable(ButtonKind kind);

}  // namespace device
