// The version --version reports; kept equal to the project's.
#pragma once

namespace device {

inline constexpr char Version[] = "1.23.88";

}  // namespace device
