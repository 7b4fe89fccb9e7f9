// Inside the kernel: the case folding behind lstrcmpiW, for code that compares one unit at a time.
#pragma once

namespace device {

// Simple one-to-one case folding of the letters the device's fonts show.
char16_t FoldCase(char16_t c);

}  // namespace device
