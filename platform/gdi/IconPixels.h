// An icon drawn at a size of the desktop's choosing, pixel-art sharp.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/api/types.h"

namespace device {

// size x size pixels, 0xAARRGGBB, row after row; empty when icon is not an icon or size < 1. The
// largest image whose side divides size is repeated whole-number times (16 px to 48, 32 px to 256);
// other sizes take the nearest image, scaled by nearest neighbour.
std::vector<std::uint32_t> IconPixels(HICON icon, int size);

}  // namespace device
