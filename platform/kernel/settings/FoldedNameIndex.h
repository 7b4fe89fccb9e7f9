// Positions in a list of names, found by name without regard to case: an open-addressing table of
// (hash, position) pairs that keeps no copy of the names, so that indexing a large settings file costs
// no allocation per name. The owner passes the way to read the name at a position, and may pass a hash
// it has already computed (the hash of a path grows one unit at a time, so its prefixes come free).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/kernel/WideStrings.h"

namespace device {

inline char16_t FoldForIndex(char16_t unit) {
    if (unit < 0x80) return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 0x20) : unit;
    return FoldCase(unit);
}

// The hash of a folded name, fed one unit at a time so that the hash of every prefix is at hand along the
// way. Units are packed four to a word and mixed a word at a time, as names can be long.
class FoldedHasher {
public:
    void Add(char16_t unit) {
        pending = (pending << 16) | FoldForIndex(unit);
        if (++length % 4 == 0) {
            state = Mix(state ^ pending);
            pending = 0;
        }
    }
    std::uint32_t Value() const { return static_cast<std::uint32_t>(Mix(state ^ pending ^ (length << 48)) >> 32); }

private:
    static std::uint64_t Mix(std::uint64_t x) {
        x *= 0x9E3779B97F4A7C15ull;
        return x ^ (x >> 29);
    }

    std::uint64_t state = 0x243F6A8885A308D3ull;
    std::uint64_t pending = 0;
    std::uint64_t length = 0;
};

inline std::uint32_t FoldedNameHash(std::u16string_view name) {
    FoldedHasher hasher;
    for (char16_t unit : name) hasher.Add(unit);
    return hasher.Value();
}

bool SameFoldedName(std::u16string_view a, std::u16string_view b);

class FoldedNameIndex {
public:
    // NameAt: std::u16string_view (std::size_t position).
    template <typename NameAt>
    std::optional<std::size_t> Find(std::u16string_view name, NameAt nameAt) const {
        return Find(name, FoldedNameHash(name), nameAt);
    }
    template <typename NameAt>
    std::optional<std::size_t> Find(std::u16string_view name, std::uint32_t hash, NameAt nameAt) const {
        if (slots.empty()) return std::nullopt;
        for (std::size_t i = Home(hash);; i = (i + 1) & Mask()) {
            const Slot& slot = slots[i];
            if (slot.position == Empty) return std::nullopt;
            if (slot.hash == hash && SameFoldedName(nameAt(slot.position), name)) return slot.position;
        }
    }

    // The position already holding the name, else position itself, recorded for it.
    template <typename NameAt>
    std::size_t Insert(std::u16string_view name, std::size_t position, NameAt nameAt) {
        return Insert(name, FoldedNameHash(name), position, nameAt);
    }
    template <typename NameAt>
    std::size_t Insert(std::u16string_view name, std::uint32_t hash, std::size_t position, NameAt nameAt) {
        if ((count + 1) * 2 > slots.size()) Grow(count + 1);
        for (std::size_t i = Home(hash);; i = (i + 1) & Mask()) {
            Slot& slot = slots[i];
            if (slot.position == Empty) {
                slot = {hash, static_cast<std::uint32_t>(position)};
                ++count;
                return position;
            }
            if (slot.hash == hash && SameFoldedName(nameAt(slot.position), name)) return slot.position;
        }
    }

    // Room for `names` without growing on the way.
    void Reserve(std::size_t names) {
        if (names * 2 > slots.size()) Grow(names);
    }

    void Clear() {
        slots.clear();
        count = 0;
        shift = 64;
    }

private:
    static constexpr std::uint32_t Empty = UINT32_MAX;
    struct Slot {
        std::uint32_t hash = 0;
        std::uint32_t position = Empty;
    };

    std::size_t Mask() const { return slots.size() - 1; }
    // The high bits of a multiplicative mix: names that differ only at the end do not crowd together.
    std::size_t Home(std::uint32_t hash) const {
        return static_cast<std::size_t>((static_cast<std::uint64_t>(hash) * 0x9E3779B97F4A7C15ull) >> shift);
    }
    void Grow(std::size_t names);

    std::vector<Slot> slots;
    std::size_t count = 0;
    int shift = 64;
};

}  // namespace device
