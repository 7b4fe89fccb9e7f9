// The device's own icons: the message box's stop, question, warning and information signs.
#pragma once

#include "platform/gdi/GdiObjects.h"

namespace device {

// False for an id that is not one of the IDI_ icons.
bool MakeStockIcon(unsigned id, int size, Image& image);

}  // namespace device
