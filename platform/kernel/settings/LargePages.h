// Reading a large settings file fills tens of megabytes of fresh memory at once, and on a busy machine
// faulting it in a small page at a time costs more than the reading itself.
#pragma once

#include <cstddef>

namespace device {

// Asks that the whole large pages inside [data, data + bytes) be backed by large pages when first touched.
// Only advice: nothing changes where it is not taken.
void PreferLargePages(const void* data, std::size_t bytes);

}  // namespace device
