// Reading and writing the number in a dialog field.
#pragma once

#include <string>
#include <string_view>

#include "platform/api/types.h"

namespace device {

struct DialogNumber {
    UINT value = 0;
    bool translated = false;
};

// Leading spaces, then (when signed) an optional minus sign, then decimal digits; anything after the
// digits is ignored. No digits, or a value out of range, reads as 0, not translated.
DialogNumber ParseDialogNumber(std::u16string_view text, bool isSigned);

std::u16string FormatDialogNumber(UINT value, bool isSigned);

}  // namespace device
