/*
 * Compares names by folded units and enlarges the hash table, moving its slots by their stored
 * hashes so that no name is read again.
 */
#include "platform/kernel/settings/FoldedNameIndex.h"

#include <bit>

namespace device {

bool SameFoldedName(std::u16string_view a, std::u16string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] != b[i] && FoldForIndex(a[i]) != FoldForIndex(b[i])) return false;
    }
    return true;
}

void FoldedNameIndex::Grow(std::size_t names) {
    std::size_t size = slots.empty() ? 16 : slots.size();
    while (size < names * 2) size *= 2;
    std::vector<Slot> old = std::move(slots);
    slots.assign(size, Slot{});
    // The size is a power of two, so this keeps log2(size) high bits in Home: 9 names need 32
    // slots and a shift of 59.
    shift = 64 - std::countr_zero(slots.size());
    for (const Slot& slot : old) {
        if (slot.position == Empty) continue;
        std::size_t i = Home(slot.hash);
        while (slots[i].position != Empty) i = (i + 1) & Mask();
        slots[i] = slot;
    }
}

}  // namespace device
