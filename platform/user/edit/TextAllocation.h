// Memory of the text model, its line index and its undo history. It comes from the process heap, and
// tests make it fail on demand through the fault injector, so every out-of-memory path can be driven.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

#include "platform/kernel/faults/FaultInjection.h"

namespace device {

// realloc, or null (block untouched) when memory runs out or a fault is injected.
inline void* ReallocateText(void* block, std::size_t bytes) {
    if (TakeTextAllocationFault()) return nullptr;
    return std::realloc(block, bytes);
}

// For the standard containers of the undo history: throws std::bad_alloc, which the history turns
// into a failed recording.
template <typename T>
struct TextAllocator {
    using value_type = T;
    TextAllocator() = default;
    template <typename U>
    TextAllocator(const TextAllocator<U>&) noexcept {}
    T* allocate(std::size_t count) {
        if (count > SIZE_MAX / sizeof(T) || TakeTextAllocationFault()) throw std::bad_alloc();
        return static_cast<T*>(::operator new(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t) noexcept { ::operator delete(block); }
    template <typename U>
    bool operator==(const TextAllocator<U>&) const noexcept { return true; }
};

}  // namespace device
