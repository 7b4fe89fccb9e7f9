/*
 * Rounds a range inward to 2 MiB boundaries and passes the whole large pages left to madvise,
 * whose result is dropped.
 */
#include "platform/kernel/settings/LargePages.h"

#include <sys/mman.h>

#include <cstdint>

namespace device {

void PreferLargePages(const void* data, std::size_t bytes) {
    constexpr std::uintptr_t Large = 2 * 1024 * 1024;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + Large - 1) & ~(Large - 1);
    const std::uintptr_t last = (begin + bytes) & ~(Large - 1);
    // Starting at 1 MiB, 3 MiB of data leave the range 2 to 4 MiB; 2 MiB of data leave nothing.
    if (last <= first) return;
    ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

}  // namespace device
