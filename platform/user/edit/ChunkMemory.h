// The memory of full-size text chunks. It comes in 2 MiB blocks that the kernel is asked to back
// with huge pages, so filling a giant document takes one page fault per 2 MiB instead of one per
// 4 KiB; a block goes back to the system when its last chunk is given back.
#pragma once

#include <cstddef>

namespace device {

// A full-size chunk of two-byte units; one of one-byte units takes half.
constexpr std::size_t ChunkMemoryBytes = std::size_t{128} << 10;
constexpr std::size_t NarrowChunkMemoryBytes = ChunkMemoryBytes / 2;

// A block of bytes (one of the two sizes above), or null when memory runs out (or a fault is injected).
void* TakeChunkMemory(std::size_t bytes);
void GiveChunkMemory(void* memory);

}  // namespace device
