// The start positions of a text's lines. Line 0 always starts at 0.
//
// Starts are 32-bit and kept in a gap buffer, so adding a line near the last edit is cheap. A change of
// length inside one line shifts every later start; rather than touching them all, the shift is held as a
// pending step (stepLength, owed by every line after stepLine) and applied only as far as a later edit
// or query needs it. Typing in one place thus costs O(1) per character; position → line is a binary search.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

#include "platform/user/edit/GapBuffer.h"

namespace device {

class LineIndex {
public:
    LineIndex();

    std::size_t LineCount() const { return starts.Length(); }
    // Inline, with the last line's case below: every insertion asks, and a load appends at the end.
    std::size_t LineStart(std::size_t line) const {
        assert(line < LineCount());
        const std::uint32_t stored = starts.At(line);
        return line > stepLine ? static_cast<std::uint32_t>(stored + stepLength) : stored;
    }
    // The line holding pos: the last line whose start is at or before pos.
    std::size_t LineFromPosition(std::size_t pos) const {
        const std::size_t last = LineCount() - 1;
        return last == 0 || pos >= LineStart(last) ? last : SearchLine(pos);
    }

    // Shifts the starts of every line after line by delta (text grew or shrank inside line).
    void ShiftAfter(std::size_t line, std::int64_t delta) {
        assert(line < LineCount());
        if (delta != 0 && line + 1 != LineCount()) ShiftLaterLines(line, delta);
    }
    // Adds lines starting at newStarts[0..count) as line numbers line, line + 1, ...; starts must stay
    // ascending. False when out of memory (nothing changed).
    bool InsertLines(std::size_t line, const std::uint32_t* newStarts, std::size_t count);
    bool InsertLine(std::size_t line, std::size_t start) {
        const auto value = static_cast<std::uint32_t>(start);
        return InsertLines(line, &value, 1);
    }
    // Removes lines [first, first + count); line 0 is never removed.
    void RemoveLines(std::size_t first, std::size_t count);
    bool Reserve(std::size_t lines) { return starts.Reserve(lines); }
    void Shrink() { starts.Shrink(); }
    void Reset();

    std::size_t MemoryBytes() const { return starts.Capacity() * sizeof(std::uint32_t); }
    // Full check of the ascending order; O(lines).
    bool CheckInvariants() const;

private:
    // LineFromPosition for a position before the last line.
    std::size_t SearchLine(std::size_t pos) const;
    void ShiftLaterLines(std::size_t line, std::int64_t delta);
    void ApplyStepThrough(std::size_t line);
    void MoveStepBackTo(std::size_t line);

    GapBuffer<std::uint32_t> starts;
    std::size_t stepLine = 0;      // lines after this one still owe stepLength
    std::uint32_t stepLength = 0;  // modular: a shrink is a wrap-around addition
    // The last line found for a position: queries mostly walk the text in order (saving, painting),
    // so it or the next is tried before searching. Only a guess: it is checked against the starts.
    mutable std::size_t lastFound = 0;
};

}  // namespace device
