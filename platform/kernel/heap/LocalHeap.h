// Bookkeeping of the local heap, for tests that check a path frees what it took.
#pragma once

#include <cstddef>

namespace device {

// Blocks handed out by LocalAlloc and not yet freed.
std::size_t LiveLocalAllocations();

}  // namespace device
