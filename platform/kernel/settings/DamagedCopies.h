// Damaged files kept aside for the user to inspect: NAME.damaged, NAME.damaged.1, ... in the order they
// were set aside, at most MaxDamagedCopies of them.
#pragma once

#include <string>

namespace device {

inline constexpr int MaxDamagedCopies = 1000;

// The name of copy number n (0 is NAME.damaged).
std::string DamagedCopyName(const std::string& path, int n);

// Moves path aside after the newest copy. An earlier copy is never overwritten; when the series is full
// the oldest copy is dropped and the rest move down one place. False when the file could not be moved.
bool KeepDamagedCopy(const std::string& path);

}  // namespace device
