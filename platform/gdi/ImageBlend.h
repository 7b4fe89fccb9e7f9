// Copying an image onto a surface, scaled by nearest neighbour, honouring its opacity.
#pragma once

#include "platform/gdi/GdiObjects.h"

namespace device {

// Draws `part` of the image into `destination` (surface coordinates), clipped.
void BlendImage(Framebuffer& surface, const RECT& clip, const RECT& destination, const Image& image, const RECT& part);

// An image from the resource engineer's palette images (0xAARRGGBB; alpha 0 transparent).
struct ImageTemplate;
Image ImageFromTemplate(const ImageTemplate& source);

}  // namespace device
