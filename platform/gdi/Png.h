// Screenshots: the screen as an 8-bit RGB PNG file; and images with transparency (icons) as RGBA.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/Framebuffer.h"

namespace device {

// Writes through a temporary file in the same folder and renames it over path, so a failed write
// never leaves a truncated file. On failure returns false with a one-line reason in error.
bool WritePng(const Framebuffer& image, const std::string& path, std::string& error);
// The same for width x height pixels of 0xAARRGGBB, row after row.
bool WriteRgbaPng(int width, int height, const std::vector<std::uint32_t>& argb, const std::string& path,
                  std::string& error);

}  // namespace device
