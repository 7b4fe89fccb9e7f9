// The "STATIC" control: a line or block of text, or an icon.
#pragma once

#include "platform/api/dialogs.h"

namespace device {

inline constexpr WCHAR StaticClassName[] = u"STATIC";

void RegisterStaticClass();

// The DrawTextW format a static of this style draws its text with.
UINT StaticTextFormat(DWORD style);

}  // namespace device
