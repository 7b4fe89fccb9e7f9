#include "platform/user/edit/LineIndex.h"

#include <cassert>

namespace device {

LineIndex::LineIndex() { Reset(); }

void LineIndex::Reset() {
    starts.Clear();
    starts.InsertValue(0, 0);
    stepLine = 0;
    stepLength = 0;
}

std::size_t LineIndex::SearchLine(std::size_t pos) const {
    const std::size_t count = LineCount();
    // The last line starts after pos.
    if (lastFound + 1 < count && pos >= LineStart(lastFound)) {
        if (pos < LineStart(lastFound + 1)) return lastFound;
        if (lastFound + 2 < count && pos < LineStart(lastFound + 2)) return ++lastFound;
    }
    std::size_t low = 0;
    std::size_t high = count - 1;  // LineStart(high) > pos, LineStart(low) <= pos
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (LineStart(middle) <= pos) {
            low = middle;
        } else {
            high = middle;
        }
    }
    lastFound = low;
    return low;
}

void LineIndex::ApplyStepThrough(std::size_t line) {
    if (stepLength != 0 && line > stepLine) starts.AddToRange(stepLine + 1, line + 1, stepLength);
    stepLine = line;
}

void LineIndex::MoveStepBackTo(std::size_t line) {
    assert(line < stepLine);
    const std::size_t count = LineCount();
    if (stepLength == 0) {
        stepLine = line;
        return;
    }
    // Either un-apply the step over (line, stepLine] or settle it over everything after stepLine;
    // whichever touches fewer lines.
    if (stepLine - line <= count - 1 - stepLine) {
        starts.AddToRange(line + 1, stepLine + 1, static_cast<std::uint32_t>(0u - stepLength));
    } else {
        starts.AddToRange(stepLine + 1, count, stepLength);
        stepLength = 0;
    }
    stepLine = line;
}

void LineIndex::ShiftLaterLines(std::size_t line, std::int64_t delta) {
    if (line >= stepLine) {
        ApplyStepThrough(line);
    } else {
        MoveStepBackTo(line);
    }
    stepLength = static_cast<std::uint32_t>(stepLength + static_cast<std::uint32_t>(delta));
}

bool LineIndex::InsertLines(std::size_t line, const std::uint32_t* newStarts, std::size_t count) {
    assert(line >= 1 && line <= LineCount());
    if (count == 0) return true;
    if (!starts.Reserve(count)) return false;
    if (line - 1 > stepLine) ApplyStepThrough(line - 1);
    starts.Insert(line, newStarts, count);
    // The new lines hold their real starts, so the step moves up past them.
    stepLine += count;
    return true;
}

void LineIndex::RemoveLines(std::size_t first, std::size_t count) {
    assert(first >= 1 && first + count <= LineCount());
    if (count == 0) return;
    if (stepLine >= first + count) {
        stepLine -= count;
    } else if (stepLine >= first) {
        stepLine = first - 1;
    }
    // Lines after the removed ones keep owing the step; lines before keep their real starts.
    starts.Delete(first, count);
    if (stepLine + 1 == LineCount()) stepLength = 0;
}

bool LineIndex::CheckInvariants() const {
    if (!starts.CheckInvariants() || LineCount() == 0 || LineStart(0) != 0 || stepLine >= LineCount()) return false;
    for (std::size_t line = 1; line < LineCount(); ++line) {
        if (LineStart(line) <= LineStart(line - 1)) return false;
    }
    return true;
}

}  // namespace device
