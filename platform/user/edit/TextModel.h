// The text of an edit control: code units in gap-buffer chunks, the starts of its lines, and its undo
// history. Insert and Delete are the one way the text changes; they record undo, keep the line index
// right and tell the listener.
//
// Lines end at CR LF, at a lone LF and at a lone CR. Whether a position starts a line depends only on
// the two code units around it, so a CR and the LF after it form one break however they arrived, and
// putting text between them splits it in two. A line's length never includes its break; the text after
// the last break is always a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/user/edit/ChunkedText.h"
#include "platform/user/edit/LineIndex.h"
#include "platform/user/edit/UndoHistory.h"

namespace device {

enum class Undoable { No, Yes };

struct TextChange {
    std::size_t position = 0;
    std::size_t removed = 0;
    std::size_t inserted = 0;
    std::size_t firstLine = 0;  // the line that holds position
    bool linesChanged = false;  // lines were added or removed
};

class TextListener {
public:
    virtual void OnTextChanged(const TextChange& change) = 0;

protected:
    ~TextListener() = default;
};

struct TextRange {
    std::size_t start = 0;
    std::size_t end = 0;
};

class TextModel {
public:
    // Positions travel in 32-bit message parameters, with -1 kept free for "none".
    static constexpr std::size_t MaxLength = 0x7FFFFFFE;

    TextModel() = default;
    TextModel(const TextModel&) = delete;
    TextModel& operator=(const TextModel&) = delete;

    std::size_t Length() const { return text.Length(); }
    char16_t CharAt(std::size_t pos) const { return text.At(pos); }
    std::u16string Text(std::size_t pos, std::size_t count) const;
    std::u16string Text() const { return Text(0, Length()); }
    // Copies [pos, pos + count) clamped to the text; returns how many units were copied.
    std::size_t Copy(std::size_t pos, std::size_t count, char16_t* out) const;

    std::size_t LineCount() const { return lines.LineCount(); }
    // Out-of-range lines and positions are clamped to the last line and the end of the text.
    std::size_t LineStart(std::size_t line) const;
    std::size_t LineEnd(std::size_t line) const;  // where the line's break (or the text) begins
    std::size_t LineLength(std::size_t line) const { return LineEnd(line) - LineStart(line); }
    std::size_t LineFromPosition(std::size_t pos) const;

    // False, with nothing changed, when the text would outgrow MaxLength or memory runs out.
    bool Insert(std::size_t pos, const char16_t* units, std::size_t count, Undoable undoable);
    bool Delete(std::size_t pos, std::size_t count, Undoable undoable);
    bool Replace(std::size_t start, std::size_t end, const char16_t* units, std::size_t count, Undoable undoable);
    // Replaces everything and forgets the history.
    bool SetText(const char16_t* units, std::size_t count);

    UndoHistory& History() { return history; }
    const UndoHistory& History() const { return history; }
    // Take back or do again one step; false when there is none. caret receives where the last
    // change of the step left off: before what an undone insertion had added, after what an
    // undone deletion restored (and the other way round for redo).
    bool Undo(std::size_t& caret);
    bool Redo(std::size_t& caret);

    void SetListener(TextListener* newListener) { listener = newListener; }

    std::size_t MemoryBytes() const;
    // Recomputes every line start from the text; O(length). For tests and debug builds.
    bool CheckInvariants() const;

private:
    bool IsLineStart(std::size_t pos) const;
    // Room for inserting the units at pos; textChanges: a deletion comes first. wide: some unit is
    // above 0xFF (HasWideUnit), found once for this and InsertUnits.
    bool Reserve(std::size_t pos, const char16_t* units, std::size_t count, bool wide, bool textChanges);
    void InsertUnits(std::size_t pos, const char16_t* units, std::size_t count, bool wide);
    // Both, scanning the units first; false when memory runs out.
    bool ReserveAndInsert(std::size_t pos, const char16_t* units, std::size_t count);
    bool Record(std::size_t start, std::size_t end, const char16_t* units, std::size_t count);
    // Adds the line starts in (pos, pos + count] that the inserted units make, as lines after line;
    // following is the unit after them, 0 at the end of the text.
    void InsertStartsWithin(std::size_t line, std::size_t pos, const char16_t* units, std::size_t count,
                            char16_t following);
    void DeleteUnits(std::size_t pos, std::size_t count);
    bool CheckAround(std::size_t line) const;

    ChunkedText text;
    LineIndex lines;
    UndoHistory history;
    TextListener* listener = nullptr;
};

}  // namespace device
