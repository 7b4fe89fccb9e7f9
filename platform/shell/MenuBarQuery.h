// What the frontmost menu bar shows beyond what a script sees (Inspection.h), for tests.
#pragma once

#include <string>

#include "platform/api/types.h"
#include "platform/host/Inspection.h"

namespace device {

// The input-panel button of the frontmost bar, on screen (empty rectangle when no bar).
RECT InputPanelButtonRect();

// The tooltip text shown now, empty when none.
std::u16string ShownToolTip();

}  // namespace device
