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

#include "platform/user/edit/GapBuffer.h"
#include "platform/user/edit/UnitScan.h"

namespace device {

class UnitChunk {
public:
    // The capacity of a chunk of the chunk memory, in either form.
    static constexpr std::size_t PooledUnits = ChunkMemoryBytes / sizeof(char16_t);

    std::size_t Length() const { return wide ? wideUnits.Length() : narrowUnits.Length(); }
    std::size_t Capacity() const { return wide ? wideUnits.Capacity() : narrowUnits.Capacity(); }
    std::size_t Room() const { return wide ? wideUnits.Room() : narrowUnits.Room(); }
    bool IsWide() const { return wide; }
    std::size_t MemoryBytes() const { return wide ? Capacity() * sizeof(char16_t) : Capacity(); }
    // Whether other's units fit in the room as it is: wide units need wide storage.
    bool CanTake(const UnitChunk& other) const { return Room() >= other.Length() && (wide || !other.wide); }

    char16_t At(std::size_t pos) const { return wide ? wideUnits.At(pos) : narrowUnits.At(pos); }

    // False (nothing changed) when memory runs out. Units above 0xFF need wide storage (Reserve
    // with wideStorage): the caller knows, and every insertion would otherwise scan them again.
    bool Insert(std::size_t pos, const char16_t* units, std::size_t count) {
        assert(wide || !HasWideUnit(units, count));
        return wide ? wideUnits.Insert(pos, units, count) : narrowUnits.Insert(pos, units, count);
    }

    // Puts [pos, pos + count) of other at at (or at the end); CanTake must hold for them.
    void InsertFrom(std::size_t at, const UnitChunk& other, std::size_t pos, std::size_t count) {
        assert(count <= Room() && (wide || !other.wide));
        if (!wide) {
            narrowUnits.InsertFrom(at, other.narrowUnits, pos, count);
        } else if (other.wide) {
            wideUnits.InsertFrom(at, other.wideUnits, pos, count);
        } else {
            wideUnits.InsertFrom(at, other.narrowUnits, pos, count);
        }
    }
    void AppendFrom(const UnitChunk& other, std::size_t pos, std::size_t count) {
        InsertFrom(Length(), other, pos, count);
    }

    void Delete(std::size_t pos, std::size_t count) {
        wide ? wideUnits.Delete(pos, count) : narrowUnits.Delete(pos, count);
    }

    void Copy(std::size_t pos, std::size_t count, char16_t* out) const {
        wide ? wideUnits.Copy(pos, count, out) : narrowUnits.Copy(pos, count, out);
    }

    // An empty chunk takes a chunk of the chunk memory, of the size its form needs; false when
    // memory runs out.
    bool ReservePooled(bool wideStorage) {
        assert(Capacity() == 0);
        wide = wideStorage;
        return wide ? wideUnits.ReservePooled(PooledUnits) : narrowUnits.ReservePooled(PooledUnits);
    }

    // Room for count more units, in wide storage when wideStorage (widening narrow storage into a
    // new block of at least the same capacity); growth stops at most units unless count needs
    // more. False (nothing changed) when memory runs out.
    bool Reserve(std::size_t count, std::size_t most = SIZE_MAX, bool wideStorage = false) {
        if (wide) return wideUnits.Reserve(count, most);
        if (!wideStorage) return narrowUnits.Reserve(count, most);
        const std::size_t length = narrowUnits.Length();
        if (count > SIZE_MAX / sizeof(char16_t) - length) return false;
        GapBuffer<char16_t> widened;
        if (!widened.Reserve(std::max(narrowUnits.Capacity(), length + count))) return false;
        widened.InsertFrom(0, narrowUnits, 0, length);
        wideUnits = std::move(widened);
        narrowUnits.Clear();
        wide = true;
        return true;
    }

    void Shrink() { wide ? wideUnits.Shrink() : narrowUnits.Shrink(); }

    void Clear() {
        narrowUnits.Clear();
        wideUnits.Clear();
        wide = false;
    }

    bool CheckInvariants() const {
        const std::size_t unused = wide ? narrowUnits.Capacity() : wideUnits.Capacity();
        return unused == 0 && narrowUnits.CheckInvariants() && wideUnits.CheckInvariants();
    }

private:
    // Only one of the two holds storage.
    GapBuffer<std::uint8_t> narrowUnits;
    GapBuffer<char16_t> wideUnits;
    bool wide = false;
};

}  // namespace device
