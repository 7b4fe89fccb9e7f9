// The device option that says what code page 0 stands for, as the command line spells it.
#pragma once

#include <optional>
#include <string_view>

namespace device {

// "utf-8" (also "utf8", "65001"), "1252" (also "cp1252", "windows-1252"), "28591" (also
// "iso-8859-1", "latin1"), or "locale" / "0" for the host locale; case does not matter.
// Empty for anything else, so a mistyped option is an error rather than a silent default.
std::optional<int> CodePageFromOption(std::string_view text);

}  // namespace device
