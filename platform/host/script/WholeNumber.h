// Decimal numbers in the host's command lines and scripts.
#pragma once

#include <optional>
#include <string_view>

namespace device {

// The int the whole of text spells in decimal (a '-' may lead, a '+' may not); nullopt for anything
// else, blanks and overflow included.
std::optional<int> ParseWholeNumber(std::string_view text);

}  // namespace device
