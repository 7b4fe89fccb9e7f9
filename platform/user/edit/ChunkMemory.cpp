/*
 * Hands out fixed-size pieces of memory cut from 2 MiB blocks mapped straight from the system. A
 * request takes a free slot from a block of its size or maps a new block; a return finds its block
 * by rounding the address down, and unmaps the block once all its slots are free. One lock guards
 * the block list and the free slots of each block.
 */
#include "platform/user/edit/ChunkMemory.h"

#include <sys/mman.h>

#include <cassert>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "platform/kernel/faults/FaultInjection.h"

namespace device {

namespace {

constexpr std::size_t BlockBytes = std::size_t{2} << 20;
// Sized for the smaller chunk: 2 MiB / 64 KiB = 32 slots. A block of 128 KiB chunks uses 16 of
// them.
constexpr std::size_t MostSlots = BlockBytes / NarrowChunkMemoryBytes;

// A block holds chunks of one size.
struct Block {
    char* base = nullptr;
    std::size_t slotBytes = 0;
    std::size_t slots = 0;
    // The first freeCount entries of freeSlots are the free ones, used as a stack.
    std::size_t freeCount = 0;
    void* freeSlots[MostSlots] = {};
};

std::mutex blocksLock;
std::vector<Block*>& Blocks() {
    static std::vector<Block*> blocks;
    return blocks;
}

// A 2 MiB-aligned block: mapped twice the size, trimmed to the aligned middle.
char* MapBlock() {
    void* mapped = mmap(nullptr, 2 * BlockBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(mapped);
    // A mapping from 5 to 9 MiB rounds up to 6, so 5 to 6 and 8 to 9 are unmapped. The mask needs
    // BlockBytes to be a power of two.
    const std::uintptr_t aligned = (start + BlockBytes - 1) & ~(BlockBytes - 1);
    if (aligned > start) munmap(mapped, aligned - start);
    const std::uintptr_t end = start + 2 * BlockBytes;
    if (end > aligned + BlockBytes) munmap(reinterpret_cast<void*>(aligned + BlockBytes), end - aligned - BlockBytes);
    // Only advice: without huge pages the block works the same.
    madvise(reinterpret_cast<void*>(aligned), BlockBytes, MADV_HUGEPAGE);
    return reinterpret_cast<char*>(aligned);
}

}  // namespace

void* TakeChunkMemory(std::size_t bytes) {
    assert(bytes == ChunkMemoryBytes || bytes == NarrowChunkMemoryBytes);
    if (TakeTextAllocationFault()) return nullptr;
    std::lock_guard lock(blocksLock);
    std::vector<Block*>& blocks = Blocks();
    for (Block* block : blocks) {
        if (block->slotBytes == bytes && block->freeCount > 0) return block->freeSlots[--block->freeCount];
    }
    try {
        // Room in the list is made first, so that push_back cannot throw after the mapping and
        // lose the block.
        blocks.reserve(blocks.size() + 1);
        auto* block = new Block;
        block->base = MapBlock();
        if (!block->base) {
            delete block;
            return nullptr;
        }
        block->slotBytes = bytes;
        block->slots = block->freeCount = BlockBytes / bytes;
        // Handed out from the start, so a document fills its blocks in order.
        for (std::size_t i = 0; i < block->slots; ++i) block->freeSlots[i] = block->base + (block->slots - 1 - i) * bytes;
        blocks.push_back(block);
        return block->freeSlots[--block->freeCount];
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void GiveChunkMemory(void* memory) {
    if (!memory) return;
    std::lock_guard lock(blocksLock);
    std::vector<Block*>& blocks = Blocks();
    // Gives the base for any slot, because a block is aligned to its own size. An address that
    // belongs to no block is ignored.
    const auto base = reinterpret_cast<std::uintptr_t>(memory) & ~(BlockBytes - 1);
    for (auto it = blocks.begin(); it != blocks.end(); ++it) {
        Block* block = *it;
        if (reinterpret_cast<std::uintptr_t>(block->base) != base) continue;
        block->freeSlots[block->freeCount++] = memory;
        if (block->freeCount == block->slots) {
            munmap(block->base, BlockBytes);
            delete block;
            blocks.erase(it);
        }
        return;
    }
}

}  // namespace device
