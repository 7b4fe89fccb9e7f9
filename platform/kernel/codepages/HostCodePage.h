// Which code page the device's default page (code page 0) stands for.
#pragma once

#include <string_view>

namespace device {

// The page for a locale's character set name (nl_langinfo(CODESET)): 1252 or 28591 for the
// single-byte sets the device knows, UTF-8 (65001) for everything else, the C locale included.
unsigned CodePageForCodeset(std::string_view codeset);

// The page the host locale asks for, read once.
unsigned HostCodePage();

}  // namespace device
