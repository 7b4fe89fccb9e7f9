// A gap buffer of UTF-16 code units that stores them one byte each while every one is Latin-1
// (at most 0xFF), as in most documents: such a chunk takes half the memory, and the system has half
// as much of it to clear when the text first fills it. The first unit above 0xFF widens the storage
// to two bytes a unit for good; only a cleared chunk starts narrow again. Positions, lengths and
// capacities count units in either form.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>

#include "platform/user/edit/GapBuffer.h"
#include "platform/user/edit/UnitScan.h"

namespace device {

class UnitChunk {
    // Defined first: the members below use their deduced types.
    GapBuffer<std::uint8_t>& Narrow() { return *std::get_if<0>(&storage); }
    const GapBuffer<std::uint8_t>& Narrow() const { return *std::get_if<0>(&storage); }
    GapBuffer<char16_t>& Wide() { return *std::get_if<1>(&storage); }

    // The stored units in their form, without the exception std::visit keeps for a variant that
    // lost its value (these never do: a gap buffer moves without throwing).
    template <typename Action>
    decltype(auto) Apply(Action&& action) {
        return IsWide() ? action(Wide()) : action(Narrow());
    }
    template <typename Action>
    decltype(auto) Apply(Action&& action) const {
        return IsWide() ? action(*std::get_if<1>(&storage)) : action(Narrow());
    }

public:
    // The capacity of a chunk of the chunk memory, in either form.
    static constexpr std::size_t PooledUnits = ChunkMemoryBytes / sizeof(char16_t);

    std::size_t Length() const { return Apply([](const auto& units) { return units.Length(); }); }
    std::size_t Capacity() const { return Apply([](const auto& units) { return units.Capacity(); }); }
    std::size_t Room() const { return Apply([](const auto& units) { return units.Room(); }); }
    bool IsWide() const { return storage.index() == 1; }
    std::size_t MemoryBytes() const { return IsWide() ? Capacity() * sizeof(char16_t) : Capacity(); }
    // Whether other's units fit in the room as it is: wide units need wide storage.
    bool CanTake(const UnitChunk& other) const {
        return Room() >= other.Length() && (IsWide() || !other.IsWide());
    }

    char16_t At(std::size_t pos) const {
        return Apply([pos](const auto& units) { return static_cast<char16_t>(units.At(pos)); });
    }

    // False (nothing changed) when memory runs out. Units above 0xFF need wide storage (Reserve
    // with wideStorage): the caller knows, and every insertion would otherwise scan them again.
    bool Insert(std::size_t pos, const char16_t* units, std::size_t count) {
        assert(IsWide() || !HasWideUnit(units, count));
        return Apply([&](auto& stored) { return stored.Insert(pos, units, count); });
    }

    // Puts [pos, pos + count) of other at at (or at the end); CanTake must hold for them.
    void InsertFrom(std::size_t at, const UnitChunk& other, std::size_t pos, std::size_t count) {
        assert(count <= Room() && (IsWide() || !other.IsWide()));
        if (!IsWide()) {
            Narrow().InsertFrom(at, other.Narrow(), pos, count);
        } else {
            other.Apply([&](const auto& from) { Wide().InsertFrom(at, from, pos, count); });
        }
    }
    void AppendFrom(const UnitChunk& other, std::size_t pos, std::size_t count) {
        InsertFrom(Length(), other, pos, count);
    }

    void Delete(std::size_t pos, std::size_t count) {
        Apply([&](auto& units) { units.Delete(pos, count); });
    }

    void Copy(std::size_t pos, std::size_t count, char16_t* out) const {
        Apply([&](const auto& units) { units.Copy(pos, count, out); });
    }

    // An empty chunk takes a chunk of the chunk memory, of the size its form needs; false when
    // memory runs out.
    bool ReservePooled(bool wideStorage) {
        assert(Capacity() == 0);
        if (wideStorage) return storage.emplace<GapBuffer<char16_t>>().ReservePooled(PooledUnits);
        return storage.emplace<GapBuffer<std::uint8_t>>().ReservePooled(PooledUnits);
    }

    // Room for count more units, in wide storage when wideStorage (widening narrow storage into a
    // new block of at least the same capacity); growth stops at most units unless count needs
    // more. False (nothing changed) when memory runs out.
    bool Reserve(std::size_t count, std::size_t most = SIZE_MAX, bool wideStorage = false) {
        if (IsWide() || !wideStorage) return Apply([&](auto& units) { return units.Reserve(count, most); });
        const GapBuffer<std::uint8_t>& narrow = Narrow();
        const std::size_t length = narrow.Length();
        if (count > SIZE_MAX / sizeof(char16_t) - length) return false;
        GapBuffer<char16_t> widened;
        if (!widened.Reserve(std::max(narrow.Capacity(), length + count))) return false;
        widened.InsertFrom(0, narrow, 0, length);
        storage = std::move(widened);
        return true;
    }

    void Shrink() {
        Apply([](auto& units) { units.Shrink(); });
    }

    void Clear() { storage.emplace<GapBuffer<std::uint8_t>>(); }

    bool CheckInvariants() const {
        return Apply([](const auto& units) { return units.CheckInvariants(); });
    }

private:
    std::variant<GapBuffer<std::uint8_t>, GapBuffer<char16_t>> storage;
};

}  // namespace device
