// A contiguous array with a movable gap: inserting or deleting where the last change happened
// costs only the size of the change, however long the array is.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

#include "platform/user/edit/ChunkMemory.h"
#include "platform/user/edit/TextAllocation.h"

namespace device {

template <typename T>
class GapBuffer {
    // The storage is moved with realloc/memmove, which large blocks turn into page remapping.
    static_assert(std::is_trivially_copyable_v<T>, "GapBuffer holds plain values only");

public:
    GapBuffer() = default;
    GapBuffer(const GapBuffer&) = delete;
    GapBuffer& operator=(const GapBuffer&) = delete;
    GapBuffer(GapBuffer&& other) noexcept { Take(other); }
    GapBuffer& operator=(GapBuffer&& other) noexcept {
        if (this != &other) {
            Release();
            Take(other);
        }
        return *this;
    }
    ~GapBuffer() { Release(); }

    std::size_t Length() const { return capacity - gapLength; }
    std::size_t Capacity() const { return capacity; }
    std::size_t Room() const { return gapLength; }

    T At(std::size_t pos) const {
        assert(pos < Length());
        return pos < gapStart ? body[pos] : body[pos + gapLength];
    }

    // False (and nothing changed) when memory runs out. Values of another type are converted, so
    // they must fit T.
    template <typename From>
    bool Insert(std::size_t pos, const From* values, std::size_t count) {
        assert(pos <= Length());
        if (count == 0) return true;
        if (!Reserve(count)) return false;
        MoveGapTo(pos);
        ConvertValues(values, count, body + gapStart);
        gapStart += count;
        gapLength -= count;
        return true;
    }
    bool InsertValue(std::size_t pos, T value) { return Insert(pos, &value, 1); }

    // Puts [pos, pos + count) of other at at; the room must be there already.
    template <typename From>
    void InsertFrom(std::size_t at, const GapBuffer<From>& other, std::size_t pos, std::size_t count) {
        assert(at <= Length() && count <= gapLength && pos + count <= other.Length());
        MoveGapTo(at);
        other.Copy(pos, count, body + gapStart);
        gapStart += count;
        gapLength -= count;
    }

    void Delete(std::size_t pos, std::size_t count) {
        assert(pos + count <= Length());
        if (count == 0) return;
        if (pos == 0 && count == Length()) {
            gapStart = 0;
            gapLength = capacity;
            return;
        }
        MoveGapTo(pos);
        gapLength += count;
    }

    // Into an array of T or of another type the values fit.
    template <typename To>
    void Copy(std::size_t pos, std::size_t count, To* out) const {
        assert(pos + count <= Length());
        const std::size_t before = pos < gapStart ? std::min(count, gapStart - pos) : 0;
        if (before) ConvertValues(body + pos, before, out);
        if (count > before) ConvertValues(body + pos + before + gapLength, count - before, out + before);
    }

    // Adds delta to every element in [first, last); the lazy step of the line index needs this.
    void AddToRange(std::size_t first, std::size_t last, T delta) {
        assert(first <= last && last <= Length());
        std::size_t i = first;
        for (; i < last && i < gapStart; ++i) body[i] += delta;
        for (T* p = body + i + gapLength; i < last; ++i, ++p) *p += delta;
    }

    // An empty buffer takes a full-size chunk of the chunk memory (ChunkMemory.h) for elements as
    // its room; false when memory runs out. Growing or shrinking it later moves it to the heap.
    bool ReservePooled(std::size_t elements) {
        assert(!body);
        body = static_cast<T*>(TakeChunkMemory(elements * sizeof(T)));
        if (!body) return false;
        pooled = true;
        capacity = gapLength = elements;
        gapStart = 0;
        return true;
    }

    // Makes room for count more elements without touching the contents' order, growing to no more
    // than most elements unless count itself needs more.
    bool Reserve(std::size_t count, std::size_t most = SIZE_MAX) {
        if (count <= gapLength) return true;
        // Growth by half keeps appending linear while bounding slack to half the contents.
        const std::size_t length = Length();
        if (count > SIZE_MAX / sizeof(T) - length) return false;
        const std::size_t needed = length + count;
        std::size_t wanted = std::max<std::size_t>(std::max(needed, length + length / 2), 16);
        wanted = std::max(needed, std::min(wanted, most));
        if (wanted > SIZE_MAX / sizeof(T)) return false;
        return Regrow(wanted);
    }

    // After large deletions: when the slack exceeds three quarters of the contents, keeps a quarter.
    // Growth leaves at most half, so an edit near the limits does not reallocate back and forth.
    void Shrink() {
        const std::size_t length = Length();
        if (capacity <= 64 || capacity * 4 <= length * 7) return;
        MoveGapTo(length);
        const std::size_t wanted = std::max<std::size_t>(length + length / 4, 16);
        if (pooled) {
            Regrow(wanted);
        } else if (T* smaller = static_cast<T*>(std::realloc(body, wanted * sizeof(T)))) {
            body = smaller;
            gapLength = wanted - length;
            capacity = wanted;
        }
    }

    void Clear() {
        Release();
        body = nullptr;
        capacity = gapStart = gapLength = 0;
    }

    bool CheckInvariants() const {
        return gapStart + gapLength <= capacity && (capacity == 0) == (body == nullptr);
    }

private:
    template <typename From, typename To>
    static void ConvertValues(const From* values, std::size_t count, To* out) {
        if constexpr (std::is_same_v<From, To>) {
            std::memcpy(out, values, count * sizeof(To));
        } else {
            for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<To>(values[i]);
        }
    }

    void Release() {
        if (pooled) {
            GiveChunkMemory(body);
        } else {
            std::free(body);
        }
        pooled = false;
    }

    // New storage of wanted elements (at least the contents) with the contents in order around the
    // gap; false (nothing changed) when memory runs out.
    bool Regrow(std::size_t wanted) {
        assert(pooled || wanted >= capacity);
        const std::size_t tail = capacity - gapStart - gapLength;
        if (!pooled) {
            T* grown = static_cast<T*>(ReallocateText(body, wanted * sizeof(T)));
            if (!grown) return false;
            body = grown;
            if (tail && wanted > capacity) std::memmove(body + wanted - tail, body + gapStart + gapLength, tail * sizeof(T));
        } else {
            // Chunk memory is never resized in place: the contents move to the heap.
            T* moved = static_cast<T*>(ReallocateText(nullptr, wanted * sizeof(T)));
            if (!moved) return false;
            std::memcpy(moved, body, gapStart * sizeof(T));
            std::memcpy(moved + wanted - tail, body + gapStart + gapLength, tail * sizeof(T));
            Release();
            body = moved;
        }
        gapLength = wanted - gapStart - tail;
        capacity = wanted;
        return true;
    }

    void Take(GapBuffer& other) {
        pooled = std::exchange(other.pooled, false);
        body = std::exchange(other.body, nullptr);
        capacity = std::exchange(other.capacity, 0);
        gapStart = std::exchange(other.gapStart, 0);
        gapLength = std::exchange(other.gapLength, 0);
    }

    void MoveGapTo(std::size_t pos) {
        if (pos == gapStart) return;
        if (pos < gapStart) {
            std::memmove(body + pos + gapLength, body + pos, (gapStart - pos) * sizeof(T));
        } else {
            std::memmove(body + gapStart, body + gapStart + gapLength, (pos - gapStart) * sizeof(T));
        }
        gapStart = pos;
    }

    T* body = nullptr;
    std::size_t capacity = 0;
    std::size_t gapStart = 0;
    std::size_t gapLength = 0;
    bool pooled = false;  // body is chunk memory
};

}  // namespace device
