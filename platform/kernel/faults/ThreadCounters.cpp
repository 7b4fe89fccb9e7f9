#include "platform/kernel/faults/ThreadCounters.h"

#include <mutex>
#include <vector>

namespace device {

constinit thread_local CounterSlot counterSlot;

namespace {

constexpr std::size_t Kinds = static_cast<std::size_t>(Counter::Count);

struct Registry {
    std::mutex lock;
    std::vector<CounterSlot*> slots;
    std::size_t ended[Kinds] = {};
};

// Never destroyed: threads may still end, and count, while the process exits.
Registry& Slots() {
    static Registry* registry = new Registry;
    return *registry;
}

// Folds the slot's counts into the ended totals when its thread ends.
struct SlotRetirement {
    ~SlotRetirement() {
        Registry& registry = Slots();
        std::lock_guard guard(registry.lock);
        for (std::size_t k = 0; k < Kinds; ++k) {
            registry.ended[k] += counterSlot.values[k].load(std::memory_order_relaxed);
            // Anything counted later in the thread's teardown starts from zero and is not seen.
            counterSlot.values[k].store(0, std::memory_order_relaxed);
        }
        std::erase(registry.slots, &counterSlot);
    }
};

}  // namespace

void RegisterCounterSlot() {
    {
        Registry& registry = Slots();
        std::lock_guard guard(registry.lock);
        registry.slots.push_back(&counterSlot);
    }
    counterSlot.registered = true;
    thread_local SlotRetirement retirement;
}

std::size_t CounterTotal(Counter counter) {
    const auto k = static_cast<std::size_t>(counter);
    Registry& registry = Slots();
    std::lock_guard guard(registry.lock);
    std::size_t total = registry.ended[k];
    for (const CounterSlot* slot : registry.slots) total += slot->values[k].load(std::memory_order_relaxed);
    return total;
}

}  // namespace device
