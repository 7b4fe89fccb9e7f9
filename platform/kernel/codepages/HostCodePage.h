// Which code page the device's default page (code page 0) stands for: the host locale's, unless the
// device option names one.
#pragma once

#include <optional>
#include <string_view>

namespace device {

// The page for a locale's character set name (nl_langinfo(CODESET)): 1252 or 28591 for the
// single-byte sets the device knows, UTF-8 (65001) for everything else, the C locale included.
unsigned CodePageForCodeset(std::string_view codeset);

// The page the host locale asks for, read once.
unsigned HostCodePage();

// The option as the command line spells it: "utf-8" (also "utf8", "65001"), "1252" (also "cp1252",
// "windows-1252"), "28591" (also "iso-8859-1", "latin1"), or "locale" / "0" for the host locale; case
// does not matter. Empty for anything else, so a mistyped option is an error rather than a silent default.
std::optional<int> CodePageFromOption(std::string_view text);

}  // namespace device
