// The size an icon draws at when no size is asked for (DrawIconEx with 0 by 0), for controls that
// fit themselves to their icon.
#pragma once

#include "platform/api/types.h"

namespace device {

// {0, 0} for a handle that is not an icon.
SIZE IconSize(HICON icon);

}  // namespace device
