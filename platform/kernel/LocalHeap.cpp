/*
 * Hands out local memory blocks from the C heap and keeps a running count of those outstanding,
 * which LiveLocalAllocations reports. The count rises only once an allocation has succeeded and
 * falls only for a non-null free, so failed calls leave it unchanged.
 */
#include "platform/kernel/LocalHeap.h"

#include <atomic>
#include <cstdlib>

#include "platform/api/kernel.h"
#include "platform/kernel/FaultInjection.h"

namespace {
std::atomic<std::size_t> liveBlocks{0};
}

HLOCAL LocalAlloc(UINT flags, std::size_t bytes) {
    if ((flags & ~LMEM_ZEROINIT) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // Bad flags have already returned by now, so such a call does not reach the fault injector.
    if (device::TakeAllocationFault()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // A zero-byte block is still a distinct block the caller must free.
    std::size_t size = bytes == 0 ? 1 : bytes;
    void* block = (flags & LMEM_ZEROINIT) ? std::calloc(1, size) : std::malloc(size);
    if (block == nullptr) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    ++liveBlocks;
    return block;
}

HLOCAL LocalFree(HLOCAL block) {
    if (block != nullptr) {
        std::free(block);
        --liveBlocks;
    }
    return nullptr;
}

namespace device {

std::size_t LiveLocalAllocations() { return liveBlocks.load(); }

}  // namespace device
