// Process-wide counters bumped on every heap and file call. Each thread counts in its own slot,
// so the hot path is a plain store with no locked instruction; a reader sums the slots.
#pragma once

#include <atomic>
#include <cstddef>

namespace device {

enum class Counter { Allocations, Reads, Writes, LiveBlocks, Count };

struct CounterSlot {
    // Written only by the owning thread; atomic so that a reader on another thread sees whole values.
    std::atomic<std::size_t> values[static_cast<std::size_t>(Counter::Count)] = {};
    bool registered = false;
};

// Constant-initialised, so an access is a plain thread-relative load with no initialisation check.
extern constinit thread_local CounterSlot counterSlot;

// Makes this thread's slot known to readers; its counts are kept when the thread ends.
void RegisterCounterSlot();

// Adds delta (wrapping, so a block freed on another thread than it was taken on still balances).
inline void AddToCounter(Counter counter, std::size_t delta) {
    if (!counterSlot.registered) RegisterCounterSlot();
    std::atomic<std::size_t>& value = counterSlot.values[static_cast<std::size_t>(counter)];
    value.store(value.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

// The sum over every thread, those that have ended included.
std::size_t CounterTotal(Counter counter);

}  // namespace device
