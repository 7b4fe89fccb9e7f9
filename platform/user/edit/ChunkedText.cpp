#include "platform/user/edit/ChunkedText.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <new>
#include <utility>

namespace device {

namespace {

// Spare chunks kept back after an edit, so that typing across chunk boundaries does not allocate
// and free a chunk on every key.
constexpr std::size_t KeptSpares = 4;

// reserve() of the standard vector takes exactly what is asked; a chunk added at a time must not
// copy the whole list each time.
template <typename List>
void ReserveGrowing(List& list, std::size_t size) {
    if (size > list.capacity()) list.reserve(std::max(size, 2 * list.capacity()));
}

}  // namespace

ChunkedText::Place ChunkedText::Find(std::size_t pos) const {
    const std::size_t count = chunks.size();
    if (count == 0) return {0, 0};
    if (pos >= length) return {count - 1, chunks[count - 1].Length()};
    if (cacheValid && pos >= cachedStart && pos - cachedStart < chunks[cachedChunk].Length()) {
        return {cachedChunk, pos - cachedStart};
    }
    std::size_t index = 0;
    std::size_t rest = pos;
    for (std::size_t step = std::bit_floor(count); step > 0; step >>= 1) {
        if (index + step <= count && tree[index + step] <= rest) {
            index += step;
            rest -= tree[index];
        }
    }
    cachedChunk = index;
    cachedStart = pos - rest;
    cacheValid = true;
    return {index, rest};
}

std::size_t ChunkedText::ChunkStart(std::size_t chunk) const {
    std::size_t sum = 0;
    for (std::size_t i = chunk; i > 0; i &= i - 1) sum += tree[i];
    return sum;
}

void ChunkedText::AddLength(std::size_t chunk, std::size_t delta) {
    // delta wraps for a shrink; the sums come out right modulo the word size.
    for (std::size_t i = chunk + 1; i < tree.size(); i += i & (~i + 1)) tree[i] += delta;
}

void ChunkedText::RebuildTree() {
    const std::size_t count = chunks.size();
    tree.resize(count + 1);  // within the room Reserve made
    tree[0] = 0;
    for (std::size_t i = 1; i <= count; ++i) tree[i] = chunks[i - 1].Length();
    for (std::size_t i = 1; i <= count; ++i) {
        const std::size_t parent = i + (i & (~i + 1));
        if (parent <= count) tree[parent] += tree[i];
    }
    cacheValid = false;
}

void ChunkedText::ExtendTree() {
    // Entry i sums the chunks (i - lowest bit of i, i]: its own chunk and the entries below it there.
    for (std::size_t i = tree.size(); i <= chunks.size(); ++i) {
        std::size_t sum = chunks[i - 1].Length();
        for (std::size_t below = i - 1; below > i - (i & (~i + 1)); below &= below - 1) sum += tree[below];
        tree.push_back(sum);  // within the room Reserve made
    }
}

char16_t ChunkedText::FindAt(std::size_t pos) const {
    assert(pos < length);
    const Place place = Find(pos);
    return chunks[place.chunk].At(place.offset);
}

void ChunkedText::Copy(std::size_t pos, std::size_t count, char16_t* out) const {
    assert(pos + count <= length);
    if (count == 0) return;
    Place place = Find(pos);
    for (std::size_t i = place.chunk, offset = place.offset; count > 0; ++i, offset = 0) {
        const std::size_t take = std::min(count, chunks[i].Length() - offset);
        chunks[i].Copy(offset, take, out);
        out += take;
        count -= take;
    }
}

bool ChunkedText::MakeRoom(std::size_t count, bool wide) {
    const std::size_t needed = ChunksNeeded(count);
    const std::size_t wideNeeded = WideSparesNeeded(needed, wide);
    try {
        if (chunks.size() <= 1 && length + count <= chunkUnits) {
            // One chunk, grown in place as a plain gap buffer.
            if (chunks.empty()) {
                chunks.reserve(1);
                tree.reserve(2);
                chunks.emplace_back();
                RebuildTree();
            }
            mayHoldWide |= wide;
            // A spare left from a longer text saves growing (and a deletion may have left one).
            const bool wideTarget = wide || chunks[0].IsWide();
            if ((chunks[0].Room() < count || wideTarget != chunks[0].IsWide()) &&
                (wideTarget ? WideSpares() > 0 : !spares.empty())) {
                Widen(0, wide);
                return true;
            }
            return chunks[0].Reserve(count, chunkUnits, wide);
        }
        // Widening the target, the part split off after the insertion point, and the new chunks.
        ReserveGrowing(chunks, chunks.size() + needed);
        ReserveGrowing(tree, chunks.size() + needed + 1);
        spares.reserve(std::max(needed, KeptSpares));
        // Full-size chunks of the standard size come from the chunk memory.
        const bool pooled = chunkUnits == UnitChunk::PooledUnits;
        for (std::size_t wideSpares = WideSpares(); spares.size() < needed || wideSpares < wideNeeded;) {
            const bool wideSpare = wideSpares < wideNeeded;
            Chunk spare;
            if (!(pooled ? spare.ReservePooled(wideSpare) : spare.Reserve(chunkUnits, chunkUnits, wideSpare))) return false;
            spares.push_back(std::move(spare));
            wideSpares += wideSpare;
        }
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

ChunkedText::Chunk ChunkedText::TakeSpare(bool wide) {
    assert(!spares.empty());
    auto match = std::find_if(spares.rbegin(), spares.rend(), [wide](const Chunk& spare) { return spare.IsWide() == wide; });
    if (match == spares.rend()) {
        assert(!wide);
        match = spares.rbegin();
    }
    Chunk spare = std::move(*match);
    if (match != spares.rbegin()) *match = std::move(spares.back());
    spares.pop_back();
    mayHoldWide |= spare.IsWide();
    return spare;
}

std::size_t ChunkedText::WideSpares() const {
    return static_cast<std::size_t>(std::count_if(spares.begin(), spares.end(), [](const Chunk& spare) { return spare.IsWide(); }));
}

void ChunkedText::GiveBack(Chunk chunk) {
    if (chunk.Capacity() != chunkUnits || spares.size() >= std::min(spares.capacity(), KeptSpares)) return;
    chunk.Delete(0, chunk.Length());
    spares.push_back(std::move(chunk));
}

void ChunkedText::Widen(std::size_t at, bool wide) {
    wide |= chunks[at].IsWide();
    if (chunks[at].Capacity() >= chunkUnits && chunks[at].IsWide() == wide) return;
    Chunk full = TakeSpare(wide);
    full.AppendFrom(chunks[at], 0, chunks[at].Length());
    GiveBack(std::exchange(chunks[at], std::move(full)));
}

bool ChunkedText::FitsWithin(std::size_t pos, std::size_t count, bool wide) const {
    if (chunks.empty()) return false;
    const Chunk& target = chunks[Find(pos).chunk];
    return target.Room() >= count && (!wide || target.IsWide());
}

bool ChunkedText::InsertAnywhere(std::size_t pos, const char16_t* units, std::size_t count, bool wide) {
    assert(pos <= length && wide == HasWideUnit(units, count));
    if (count == 0) return true;
    // Typing: the chunk has the room, and nothing else is needed.
    if (FitsWithin(pos, count, wide)) {
        InsertWithin(Find(pos), units, count);
        return true;
    }
    if (!Reserve(count, wide)) return false;
    if (chunks.empty()) {
        chunks.push_back(TakeSpare(wide));
        RebuildTree();
    }
    const Place place = Find(pos);
    Chunk& target = chunks[place.chunk];
    if ((target.Room() < count && target.Length() + count <= chunkUnits) || (wide && !target.IsWide())) {
        Widen(place.chunk, wide);
    }
    if (chunks[place.chunk].Room() >= count) {
        InsertWithin(place, units, count);
        return true;
    }
    const bool atEnd = pos == length;
    const std::size_t lengthBefore = chunks[place.chunk].Length();
    const std::size_t last = InsertSplitting(place, units, count, wide);
    length += count;
    if (atEnd) {
        // Appending only fills the last chunk and adds chunks after it: the tree grows, as it is.
        AddLength(place.chunk, chunks[place.chunk].Length() - lengthBefore);
        ExtendTree();
    } else {
        RebuildTree();
    }
    JoinAround(place.chunk > 0 ? place.chunk - 1 : 0, last + 2);
    return true;
}

void ChunkedText::InsertWithin(Place place, const char16_t* units, std::size_t count) {
    chunks[place.chunk].Insert(place.offset, units, count);  // within its room: cannot fail
    AddLength(place.chunk, count);
    length += count;
}

std::size_t ChunkedText::InsertSplitting(Place place, const char16_t* units, std::size_t count, bool wide) {
    const std::size_t at = place.chunk;
    Widen(at, wide);
    // What follows the insertion point leaves the chunk; it goes back after the new units, joined to
    // the last of them when it fits.
    Chunk tail;
    const std::size_t tailLength = chunks[at].Length() - place.offset;
    if (tailLength > 0) {
        tail = TakeSpare(chunks[at].IsWide());
        tail.AppendFrom(chunks[at], place.offset, tailLength);
        chunks[at].Delete(place.offset, tailLength);
    }
    std::size_t done = std::min(count, chunks[at].Room());
    chunks[at].Insert(place.offset, units, done);
    std::size_t next = at + 1;
    while (done < count) {
        Chunk chunk = TakeSpare(wide);
        const std::size_t take = std::min(count - done, chunkUnits);
        chunk.Insert(0, units + done, take);
        done += take;
        chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(next++), std::move(chunk));
    }
    if (tailLength > 0) {
        if (chunks[next - 1].CanTake(tail)) {
            chunks[next - 1].AppendFrom(tail, 0, tailLength);
            GiveBack(std::move(tail));
        } else {
            chunks.insert(chunks.begin() + static_cast<std::ptrdiff_t>(next), std::move(tail));
        }
    }
    return next - 1;
}

void ChunkedText::Delete(std::size_t pos, std::size_t count) {
    assert(pos + count <= length);
    if (count == 0) return;
    const Place place = Find(pos);
    const std::size_t first = place.chunk;
    std::size_t wholeFrom = 0;
    std::size_t wholeCount = 0;
    std::size_t rest = count;
    for (std::size_t i = first, offset = place.offset; rest > 0; ++i, offset = 0) {
        const std::size_t take = std::min(rest, chunks[i].Length() - offset);
        if (offset == 0 && take == chunks[i].Length()) {
            // Only the first and the last chunk can be cut partly, so the whole ones are a run.
            if (wholeCount++ == 0) wholeFrom = i;
        } else {
            chunks[i].Delete(offset, take);
            AddLength(i, 0 - take);
        }
        rest -= take;
    }
    length -= count;
    cacheValid = false;
    if (wholeCount > 0) {
        for (std::size_t i = wholeFrom; i < wholeFrom + wholeCount; ++i) GiveBack(std::move(chunks[i]));
        const auto from = chunks.begin() + static_cast<std::ptrdiff_t>(wholeFrom);
        chunks.erase(from, from + static_cast<std::ptrdiff_t>(wholeCount));
        mayHoldWide &= !chunks.empty();
        RebuildTree();
    }
    JoinAround(first > 0 ? first - 1 : 0, first + 2);
}

bool ChunkedText::JoinSmall(std::size_t left) {
    if (left + 1 >= chunks.size()) return false;
    Chunk& a = chunks[left];
    Chunk& b = chunks[left + 1];
    if (a.Length() + b.Length() > chunkUnits / 4 * 3) return false;
    // Into whichever can take the other as it is: the room is there (the chunks of a text longer
    // than one are full-size), and a wide chunk takes a narrow one.
    if (a.CanTake(b)) {
        a.AppendFrom(b, 0, b.Length());
        GiveBack(std::move(b));
    } else if (b.CanTake(a)) {
        b.InsertFrom(0, a, 0, a.Length());
        GiveBack(std::move(a));
        a = std::move(b);
    } else {
        return false;
    }
    chunks.erase(chunks.begin() + static_cast<std::ptrdiff_t>(left) + 1);
    return true;
}

void ChunkedText::JoinAround(std::size_t first, std::size_t end) {
    // From the right, so that a join never moves a boundary still to be looked at.
    bool joined = false;
    for (std::size_t left = std::min(end, chunks.size()); left-- > first;) joined |= JoinSmall(left);
    if (joined) RebuildTree();
}

void ChunkedText::Shrink() {
    if (chunks.size() == 1) {
        chunks[0].Shrink();
        spares.clear();
    }
    while (spares.size() > KeptSpares) spares.pop_back();
}

void ChunkedText::Clear() {
    List<Chunk>().swap(chunks);
    List<std::size_t>().swap(tree);
    List<Chunk>().swap(spares);
    length = 0;
    mayHoldWide = false;
    cacheValid = false;
}

std::size_t ChunkedText::MemoryBytes() const {
    std::size_t bytes = chunks.capacity() * sizeof(Chunk) + spares.capacity() * sizeof(Chunk) +
                        tree.capacity() * sizeof(std::size_t);
    for (const Chunk& chunk : chunks) bytes += chunk.MemoryBytes();
    for (const Chunk& chunk : spares) bytes += chunk.MemoryBytes();
    return bytes;
}

bool ChunkedText::CheckInvariants() const {
    if (!chunks.empty() && tree.size() != chunks.size() + 1) return false;
    std::size_t total = 0;
    for (std::size_t i = 0; i < chunks.size(); ++i) {
        const Chunk& chunk = chunks[i];
        if (!chunk.CheckInvariants() || chunk.Capacity() > chunkUnits || (chunk.IsWide() && !mayHoldWide)) return false;
        if (chunk.Length() == 0 && chunks.size() > 1) return false;
        if (i > 0 && chunks[i - 1].Length() + chunk.Length() <= chunkUnits / 4 * 3) return false;
        if (ChunkStart(i) != total) return false;
        total += chunk.Length();
    }
    for (const Chunk& spare : spares) {
        if (spare.Length() != 0 || spare.Capacity() != chunkUnits) return false;
    }
    return total == length;
}

}  // namespace device
