// Screenshots: the screen as an 8-bit RGB PNG file.
#pragma once

#include <string>

#include "platform/gdi/Framebuffer.h"

namespace device {

// Writes through a temporary file in the same folder and renames it over path, so a failed write
// never leaves a truncated file. On failure returns false with a one-line reason in error.
bool WritePng(const Framebuffer& image, const std::string& path, std::string& error);

}  // namespace device
