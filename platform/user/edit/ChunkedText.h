// A long sequence of code units kept as gap-buffer chunks of at most ChunkUnits each, with a
// Fenwick tree over the chunks' lengths. No two neighbouring chunks fit together in three quarters of
// a chunk, so the chunks are on average more than three eighths full. An edit moves at most one chunk's gap, so its cost depends
// neither on the document's size nor on how far it lies from the last one; finding a position's
// chunk is O(log chunks). A text that fits one chunk is a single gap buffer grown as needed, so a
// small control holds no more than its text. A chunk stores its units one byte each until one above
// 0xFF goes into it (UnitChunk.h).
//
// Memory is taken only by Reserve: after it, Insert of as many units cannot fail, so a caller can
// delete and then insert knowing the insertion will go through.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/user/edit/UnitChunk.h"

namespace device {

class ChunkedText {
public:
    // One block of the chunk memory (ChunkMemory.h).
    static constexpr std::size_t ChunkUnits = UnitChunk::PooledUnits;

    // Tests use small chunks to reach every case with short texts.
    explicit ChunkedText(std::size_t chunkUnits = ChunkUnits) : chunkUnits(chunkUnits) {}
    ChunkedText(const ChunkedText&) = delete;
    ChunkedText& operator=(const ChunkedText&) = delete;

    std::size_t Length() const { return length; }
    char16_t At(std::size_t pos) const {
        if (cacheValid && pos - cachedStart < chunks[cachedChunk].Length()) return chunks[cachedChunk].At(pos - cachedStart);
        return FindAt(pos);
    }
    void Copy(std::size_t pos, std::size_t count, char16_t* out) const;

    // For count units, wide when any of them is above 0xFF; false (nothing changed) when memory
    // runs out. Typing and loading mostly find the room or the spares there already, which is
    // checked inline.
    bool Reserve(std::size_t count, bool wide) { return HasRoom(count, wide) || MakeRoom(count, wide); }
    // The same for an insertion at pos that follows with no other change between: nothing more is
    // needed when the chunk there has the room, as it mostly has.
    bool ReserveAt(std::size_t pos, std::size_t count, bool wide) {
        return (pos == length && LastChunkFits(count, wide)) || FitsWithin(pos, count, wide) || Reserve(count, wide);
    }
    // Reserves first; false (nothing changed) when that fails. wide as for Reserve: the caller has
    // mostly scanned the units already. Appending into the last chunk's room, as a load does for
    // every piece, is inline.
    bool Insert(std::size_t pos, const char16_t* units, std::size_t count, bool wide) {
        if (pos != length || !LastChunkFits(count, wide)) return InsertAnywhere(pos, units, count, wide);
        Chunk& last = chunks.back();
        last.Insert(last.Length(), units, count);  // within its room: cannot fail
        // The last chunk's sum is the tree's last entry alone; the cached chunk keeps its start.
        tree.back() += count;
        length += count;
        return true;
    }
    bool Insert(std::size_t pos, const char16_t* units, std::size_t count) {
        return Insert(pos, units, count, HasWideUnit(units, count));
    }
    void Delete(std::size_t pos, std::size_t count);
    // Gives back slack after large deletions.
    void Shrink();
    void Clear();

    std::size_t ChunkCount() const { return chunks.size(); }
    std::size_t MemoryBytes() const;
    // Chunk sizes, the tree's sums and the total; O(chunks).
    bool CheckInvariants() const;

private:
    using Chunk = UnitChunk;
    struct Place {
        std::size_t chunk;
        std::size_t offset;
    };
    // The chunk holding pos; the end of the text is the end of the last chunk, and a position on a
    // boundary is the start of the later chunk.
    Place Find(std::size_t pos) const;
    // Widening the target, the part split off after the insertion point, and the new chunks; without
    // a division for the usual insertion of less than a chunk.
    std::size_t ChunksNeeded(std::size_t count) const {
        return (count <= chunkUnits ? 1 : (count + chunkUnits - 1) / chunkUnits) + 2;
    }
    // Narrow units going into a wide chunk still need wide spares for it and for its split-off part.
    std::size_t WideSparesNeeded(std::size_t needed, bool wide) const { return wide ? needed : mayHoldWide ? 2 : 0; }
    bool HasRoom(std::size_t count, bool wide) const {
        if (count == 0) return true;
        if (chunks.size() == 1) {
            return length + count <= chunkUnits && chunks[0].Room() >= count && (!wide || chunks[0].IsWide());
        }
        const std::size_t needed = ChunksNeeded(count);
        const std::size_t wideNeeded = WideSparesNeeded(needed, wide);
        return chunks.size() > 1 && spares.size() >= needed && chunks.capacity() >= chunks.size() + needed &&
               tree.capacity() > chunks.size() + needed && (wideNeeded == 0 || WideSpares() >= wideNeeded);
    }
    bool MakeRoom(std::size_t count, bool wide);
    bool LastChunkFits(std::size_t count, bool wide) const {
        return !chunks.empty() && chunks.back().Room() >= count && (!wide || chunks.back().IsWide());
    }
    // Whether the chunk an insertion at pos goes into has the room, as Insert decides it.
    bool FitsWithin(std::size_t pos, std::size_t count, bool wide) const;
    bool InsertAnywhere(std::size_t pos, const char16_t* units, std::size_t count, bool wide);
    std::size_t ChunkStart(std::size_t chunk) const;
    char16_t FindAt(std::size_t pos) const;
    void AddLength(std::size_t chunk, std::size_t delta);
    void RebuildTree();
    // Adds the entries of chunks appended since the tree was last right.
    void ExtendTree();
    // Inserts into the chunk at place, which has the room.
    void InsertWithin(Place place, const char16_t* units, std::size_t count);
    // A wide spare for wide units; for narrow ones a narrow spare while there is one.
    Chunk TakeSpare(bool wide);
    std::size_t WideSpares() const;
    void GiveBack(Chunk chunk);
    // Gives chunks[at] the full chunk size (from the spares), and wide storage when wide, so that
    // filling it needs no allocation.
    void Widen(std::size_t at, bool wide);
    // Returns the last chunk that holds any of the insertion.
    std::size_t InsertSplitting(Place place, const char16_t* units, std::size_t count, bool wide);
    bool JoinSmall(std::size_t left);
    // Joins small neighbours among the pairs whose left chunk is in [first, end).
    void JoinAround(std::size_t first, std::size_t end);

    template <typename T>
    using List = std::vector<T, TextAllocator<T>>;

    std::size_t chunkUnits;
    List<Chunk> chunks;
    List<std::size_t> tree;  // 1-based Fenwick sums of the chunks' lengths
    List<Chunk> spares;      // full-size and empty, set aside by Reserve for the next Insert
    std::size_t length = 0;
    // Set whenever a chunk has wide storage, cleared when the chunks are gone: a narrow insertion
    // then reserves wide spares for the target and the part split off from it.
    bool mayHoldWide = false;
    // The chunk of the last lookup: reading walks the text in order.
    mutable std::size_t cachedChunk = 0;
    mutable std::size_t cachedStart = 0;
    mutable bool cacheValid = false;
};

}  // namespace device
