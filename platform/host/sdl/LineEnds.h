// Line ends between the device (CR LF) and the desktop's clipboard (LF).
#pragma once

#include <string>

namespace device {

// CR LF and a lone CR become LF.
std::u16string ToDesktopLineEnds(const std::u16string& text);
// LF and a lone CR become CR LF; CR LF stays.
std::u16string ToDeviceLineEnds(const std::u16string& text);

}  // namespace device
