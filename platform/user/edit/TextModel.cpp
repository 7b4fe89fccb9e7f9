#include "platform/user/edit/TextModel.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <new>
#include <vector>

#include "platform/user/edit/UnitScan.h"

namespace device {

namespace {

constexpr char16_t Cr = u'\r';
constexpr char16_t Lf = u'\n';

// Whether the position between before and after starts a line (after is 0 at the end of the text).
bool StartsLine(char16_t before, char16_t after, bool atEnd) {
    return before == Lf || (before == Cr && (atEnd || after != Lf));
}

}  // namespace

std::u16string TextModel::Text(std::size_t pos, std::size_t count) const {
    pos = std::min(pos, Length());
    count = std::min(count, Length() - pos);
    std::u16string out(count, u'\0');
    text.Copy(pos, count, out.data());
    return out;
}

std::size_t TextModel::Copy(std::size_t pos, std::size_t count, char16_t* out) const {
    pos = std::min(pos, Length());
    count = std::min(count, Length() - pos);
    text.Copy(pos, count, out);
    return count;
}

std::size_t TextModel::LineStart(std::size_t line) const {
    return lines.LineStart(std::min(line, LineCount() - 1));
}

std::size_t TextModel::LineEnd(std::size_t line) const {
    line = std::min(line, LineCount() - 1);
    if (line + 1 == LineCount()) return Length();
    const std::size_t start = LineStart(line);
    std::size_t end = LineStart(line + 1);
    if (text.At(end - 1) == Lf && end - 1 > start && text.At(end - 2) == Cr) return end - 2;
    return end - 1;
}

std::size_t TextModel::LineFromPosition(std::size_t pos) const {
    return lines.LineFromPosition(std::min(pos, Length()));
}

bool TextModel::IsLineStart(std::size_t pos) const {
    if (pos == 0 || pos > Length()) return false;
    const bool atEnd = pos == Length();
    return StartsLine(text.At(pos - 1), atEnd ? u'\0' : text.At(pos), atEnd);
}

bool TextModel::Reserve(std::size_t pos, const char16_t* units, std::size_t count, bool wide, bool textChanges) {
    // A short insertion reserves as if every unit were a break: a little room spared saves a scan.
    constexpr std::size_t CountedFrom = 256;
    const std::size_t breaks = count < CountedFrom ? count : CountBreakUnits(units, count);
    // One more for a start at the insertion point that is taken out and decided again.
    return (textChanges ? text.Reserve(count, wide) : text.ReserveAt(pos, count, wide)) && lines.Reserve(breaks + 1);
}

bool TextModel::ReserveAndInsert(std::size_t pos, const char16_t* units, std::size_t count) {
    const bool wide = HasWideUnit(units, count);
    if (!Reserve(pos, units, count, wide, false)) return false;
    InsertUnits(pos, units, count, wide);
    return true;
}

void TextModel::InsertUnits(std::size_t pos, const char16_t* units, std::size_t count, bool wide) {
    if (count == 0) return;
    const std::size_t linesBefore = LineCount();
    std::size_t line = lines.LineFromPosition(pos);
    // Only the two positions next to the old neighbours can change their start: pos, between the unit
    // before and units[0], and pos + count, between the last unit and the one that followed pos.
    const char16_t following = pos < Length() ? text.At(pos) : u'\0';
    const bool startedAtPos = pos > 0 && lines.LineStart(line) == pos;
    const bool startsAtPos = pos > 0 && StartsLine(text.At(pos - 1), units[0], false);
    // An LF joining the CR before it takes that start away.
    if (startedAtPos && !startsAtPos) lines.RemoveLines(line--, 1);
    const std::size_t firstLine = line;
    [[maybe_unused]] const bool inserted = text.Insert(pos, units, count, wide);
    assert(inserted);  // reserved by the caller
    lines.ShiftAfter(line, static_cast<std::int64_t>(count));
    if (startsAtPos && !startedAtPos) lines.InsertLine(++line, pos);
    InsertStartsWithin(line, pos, units, count, following);
    assert(CheckAround(firstLine) && text.CheckInvariants());

    if (listener) listener->OnTextChanged(TextChange{pos, 0, count, firstLine, LineCount() != linesBefore});
}

void TextModel::InsertStartsWithin(std::size_t line, std::size_t pos, const char16_t* units, std::size_t count,
                                   char16_t following) {
    std::uint32_t starts[BreakBlockUnits];
    for (std::size_t at = 0; at < count; at += BreakBlockUnits) {
        std::size_t found = 0;
        // A line starts after each LF, and after each CR that no LF follows.
        for (std::uint64_t breaks = FindBreakUnits(units + at, std::min(BreakBlockUnits, count - at)); breaks != 0;
             breaks &= breaks - 1) {
            const std::size_t i = at + static_cast<std::size_t>(std::countr_zero(breaks));
            if (units[i] == Cr && (i + 1 < count ? units[i + 1] : following) == Lf) continue;
            starts[found++] = static_cast<std::uint32_t>(pos + i + 1);
        }
        if (found == 0) continue;
        // Within the room Reserve made.
        lines.InsertLines(line + 1, starts, found);
        line += found;
    }
}

void TextModel::DeleteUnits(std::size_t pos, std::size_t count) {
    const std::size_t linesBefore = LineCount();
    const std::size_t first = lines.LineFromPosition(pos);
    // Every line starting in [pos, pos + count] goes; only pos itself can start a line afterwards.
    const std::size_t firstGone = (pos > 0 && lines.LineStart(first) == pos) ? first : first + 1;
    const std::size_t lastGone = lines.LineFromPosition(pos + count);
    if (lastGone >= firstGone) lines.RemoveLines(firstGone, lastGone - firstGone + 1);
    const std::size_t line = firstGone - 1;
    text.Delete(pos, count);
    lines.ShiftAfter(line, -static_cast<std::int64_t>(count));
    // Cannot fail: a start comes back only where one was just removed, so the room is there.
    if (IsLineStart(pos)) lines.InsertLine(line + 1, pos);
    assert(CheckAround(line) && text.CheckInvariants());

    if (listener) listener->OnTextChanged(TextChange{pos, count, 0, line, LineCount() != linesBefore});
}

// Both halves of a replacement go into the history before the text changes, so that a history that
// cannot take them leaves the text as it was.
bool TextModel::Record(std::size_t start, std::size_t end, const char16_t* units, std::size_t count) {
    try {
        UndoText removed(end - start, u'\0');
        text.Copy(start, end - start, removed.data());
        return history.RecordReplacement(start, removed.data(), removed.size(), units, count);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool TextModel::Insert(std::size_t pos, const char16_t* units, std::size_t count, Undoable undoable) {
    return Replace(pos, pos, units, count, undoable);
}

bool TextModel::Delete(std::size_t pos, std::size_t count, Undoable undoable) {
    pos = std::min(pos, Length());
    return Replace(pos, pos + std::min(count, Length() - pos), nullptr, 0, undoable);
}

bool TextModel::Replace(std::size_t start, std::size_t end, const char16_t* units, std::size_t count,
                        Undoable undoable) {
    start = std::min(start, Length());
    end = std::clamp(end, start, Length());
    if (count > MaxLength - (Length() - (end - start))) return false;
    // Scanned once here, for the room and for the insertion.
    const bool wide = HasWideUnit(units, count);
    // Room and history first: once the deletion is made, nothing can fail.
    if (!Reserve(start, units, count, wide, end > start)) return false;
    if (undoable == Undoable::Yes) {
        if (!Record(start, end, units, count)) return false;
    } else {
        history.Clear();
    }
    if (end > start) DeleteUnits(start, end - start);
    if (count > 0) InsertUnits(start, units, count, wide);
    if (count < end - start) {
        text.Shrink();
        lines.Shrink();
    }
    return true;
}

bool TextModel::SetText(const char16_t* units, std::size_t count) {
    if (count > MaxLength) return false;
    history.Clear();
    const std::size_t oldLength = Length();
    text.Clear();
    lines.Reset();
    if (listener) listener->OnTextChanged(TextChange{0, oldLength, 0, 0, true});
    if (count == 0) return true;
    return ReserveAndInsert(0, units, count);
}

bool TextModel::Undo(std::size_t& caret) {
    const UndoHistory::Actions* step = history.TakeUndo();
    if (!step) return false;
    for (auto action = step->rbegin(); action != step->rend(); ++action) {
        if (action->kind == EditKind::Insert) {
            DeleteUnits(action->position, action->text.size());
            caret = action->position;
        } else {
            // The room was there before, but memory may have been given back since.
            if (!ReserveAndInsert(action->position, action->text.data(), action->text.size())) return false;
            caret = action->position + action->text.size();
        }
    }
    return true;
}

bool TextModel::Redo(std::size_t& caret) {
    const UndoHistory::Actions* step = history.TakeRedo();
    if (!step) return false;
    for (const UndoAction& action : *step) {
        if (action.kind == EditKind::Insert) {
            if (!ReserveAndInsert(action.position, action.text.data(), action.text.size())) return false;
            caret = action.position + action.text.size();
        } else {
            DeleteUnits(action.position, action.text.size());
            caret = action.position;
        }
    }
    return true;
}

std::size_t TextModel::MemoryBytes() const {
    return text.MemoryBytes() + lines.MemoryBytes() + history.MemoryBytes();
}

bool TextModel::CheckAround(std::size_t line) const {
    // The lines next to an edit: each start must be a real line start, and nothing between them may be.
    const std::size_t first = line > 0 ? line - 1 : 0;
    const std::size_t last = std::min(line + 3, LineCount() - 1);
    for (std::size_t l = first; l <= last; ++l) {
        if (l > 0 && !IsLineStart(lines.LineStart(l))) return false;
        if (l > first && lines.LineStart(l) <= lines.LineStart(l - 1)) return false;
    }
    return lines.LineStart(0) == 0 && lines.LineStart(LineCount() - 1) <= Length();
}

bool TextModel::CheckInvariants() const {
    if (!text.CheckInvariants() || !lines.CheckInvariants()) return false;
    std::size_t line = 0;
    for (std::size_t pos = 1; pos <= Length(); ++pos) {
        if (!IsLineStart(pos)) continue;
        if (++line >= LineCount() || lines.LineStart(line) != pos) return false;
    }
    return line + 1 == LineCount();
}

}  // namespace device
