// Pixel-art image sources: one or more images, each a palette of characters and rows of them.
//
//   # a comment line
//   image 16 16 4          width, height, bits per pixel (4 or 8)
//   colour . transparent   palette entries in index order: a character and RRGGBB, AARRGGBB
//   colour K 000000        or "transparent"
//   pixels                 then exactly `height` rows of `width` characters
//   ................
//   end
#pragma once

#include <string>
#include <vector>

#include "tools/rc/ResourceEncoding.h"

namespace rc {

// Throws CompileError naming the file and line of the fault.
std::vector<PixelImage> ParsePixelArt(const std::string& text, const std::string& fileName);

}  // namespace rc
