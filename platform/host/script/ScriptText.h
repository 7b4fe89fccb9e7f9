// The script's text conventions: escapes in typed text, and the escaped form the queries print.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace device {

// Script text is UTF-8; the device's is UTF-16. Both go through the platform's own UTF-8 code page, so a
// byte that is not UTF-8 comes back as the same byte.
std::u16string WideFromUtf8(std::string_view text);
// Stops before a unit that cannot be encoded (a lone surrogate).
std::string Utf8FromWide(std::u16string_view text);

// UTF-8 text with the escapes \r \n \t \\ \uXXXX decoded. Nullopt, with the reason in error, for an
// unknown escape, a lone trailing backslash or a \u without four hex digits.
std::optional<std::u16string> UnescapeScriptText(std::string_view text, std::string& error);

// \r \n \t \\ as such, printable ASCII as is, \uXXXX for every other unit; quote (when not 0) is
// escaped as \" too.
std::string EscapeForPrint(std::u16string_view text, char quote = 0);

}  // namespace device
