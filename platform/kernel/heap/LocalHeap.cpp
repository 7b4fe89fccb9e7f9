#include "platform/kernel/heap/LocalHeap.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/api/kernel.h"
#include "platform/kernel/faults/FaultInjection.h"
#include "platform/kernel/faults/ThreadCounters.h"

namespace {

// Each block carries its requested size, and a mark that tells our blocks from stray pointers.
struct alignas(std::max_align_t) BlockHeader {
    std::size_t size;
    std::uint64_t mark;
};
constexpr std::uint64_t LiveMark = 0x51504C4F43414C31ull;
constexpr std::uint64_t FreedMark = 0x51504C4F43414C30ull;
constexpr std::size_t MaxBlockBytes = (std::size_t{1} << 40);
constexpr std::size_t SmallBlockBytes = 16 * 1024;

BlockHeader* HeaderOf(HLOCAL block) {
    if (block == nullptr) return nullptr;
    auto* header = static_cast<BlockHeader*>(block) - 1;
    return header->mark == LiveMark ? header : nullptr;
}

HLOCAL BlockOf(BlockHeader* header) { return header + 1; }

HLOCAL FailNoMemory() {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
}

}  // namespace

HLOCAL LocalAlloc(UINT flags, std::size_t bytes) {
    if ((flags & ~(LMEM_ZEROINIT | LMEM_MOVEABLE)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if (device::TakeAllocationFault() || bytes > MaxBlockBytes) return FailNoMemory();
    std::size_t total = sizeof(BlockHeader) + bytes;
    // The host's calloc skips its per-thread cache of small blocks; clearing a small block by hand is
    // cheaper. A large one comes zeroed from the system, so calloc is the better way there. Only the
    // block's bytes are cleared, after the header: clearing all of what malloc returned is a pattern
    // the optimiser turns back into calloc.
    const bool clearByHand = (flags & LMEM_ZEROINIT) && total <= SmallBlockBytes;
    void* memory = (flags & LMEM_ZEROINIT) && !clearByHand ? std::calloc(1, total) : std::malloc(total);
    if (memory == nullptr) return FailNoMemory();
    auto* header = ::new (memory) BlockHeader{bytes, LiveMark};
    if (clearByHand) std::memset(BlockOf(header), 0, bytes);
    device::AddToCounter(device::Counter::LiveBlocks, 1);
    return BlockOf(header);
}

HLOCAL LocalFree(HLOCAL block) {
    if (block == nullptr) return nullptr;
    BlockHeader* header = HeaderOf(block);
    if (header == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return block;
    }
    header->mark = FreedMark;
    std::free(header);
    device::AddToCounter(device::Counter::LiveBlocks, static_cast<std::size_t>(-1));
    return nullptr;
}

HLOCAL LocalReAlloc(HLOCAL block, std::size_t bytes, UINT flags) {
    if ((flags & ~(LMEM_ZEROINIT | LMEM_MOVEABLE)) != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    BlockHeader* header = HeaderOf(block);
    if (header == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    std::size_t oldSize = header->size;
    if (bytes <= oldSize) {
        header->size = bytes;
        return block;
    }
    // A fixed block cannot grow where it stands on this heap, as on the platform without MOVEABLE.
    if ((flags & LMEM_MOVEABLE) == 0) return FailNoMemory();
    if (device::TakeAllocationFault() || bytes > MaxBlockBytes) return FailNoMemory();
    void* memory = std::realloc(header, sizeof(BlockHeader) + bytes);
    if (memory == nullptr) return FailNoMemory();
    header = static_cast<BlockHeader*>(memory);
    header->size = bytes;
    auto* data = static_cast<unsigned char*>(BlockOf(header));
    if (flags & LMEM_ZEROINIT) std::memset(data + oldSize, 0, bytes - oldSize);
    return data;
}

std::size_t LocalSize(HLOCAL block) {
    BlockHeader* header = HeaderOf(block);
    if (header == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    return header->size;
}

namespace device {

std::size_t LiveLocalAllocations() { return CounterTotal(Counter::LiveBlocks); }

}  // namespace device
