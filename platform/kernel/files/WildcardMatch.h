// File-name patterns with * and ?, matched without regard to case as the platform's file system does.
#pragma once

#include <string_view>

namespace device {

// "*.*" matches every name, also names without a dot.
bool MatchesWildcard(std::u16string_view pattern, std::u16string_view name);

}  // namespace device
