// The "EDIT" control: single-line fields and the multi-line document editor.
#pragma once

#include "platform/api/user.h"

namespace device {

inline constexpr WCHAR EditClassName[] = u"EDIT";

void RegisterEditClass();

}  // namespace device
