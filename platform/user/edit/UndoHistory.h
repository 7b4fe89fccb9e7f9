// Multi-level undo and redo of a text model's insertions and deletions.
//
// Changes are recorded as actions and grouped into steps; one undo takes back one whole step. The
// control opens a group around each program message it handles, keyed by the program command in
// progress (EditControl.h), so every replacement a command makes, however many messages it sends,
// forms one step.
// Typing coalesces: a group opened with a merge rule may extend the previous step when the rule's
// row of the merge table allows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/user/edit/TextAllocation.h"

namespace device {

enum class EditKind { Insert, Delete };

// How a group may merge with the step before it.
enum class MergeRule {
    None,           // always a step of its own
    Typing,         // characters typed one after another
    Backspace,      // characters removed backwards from the caret
    ForwardDelete,  // characters removed forwards from the caret
};

using UndoText = std::basic_string<char16_t, std::char_traits<char16_t>, TextAllocator<char16_t>>;

struct UndoAction {
    EditKind kind = EditKind::Insert;
    std::size_t position = 0;
    UndoText text;  // what was inserted or removed
};

class UndoHistory {
public:
    // Groups nest; only the outermost one counts. Two outermost groups with the same non-zero key
    // (one top-level message) form one step.
    // Inline, as Clear: the control opens a group around every message, and a load sends millions.
    void BeginGroup(MergeRule rule = MergeRule::None, std::uint64_t key = 0) {
        if (depth++ > 0) return;
        groupRule = rule;
        groupKey = key;
        groupHasStep = key != 0 && continuable && done == steps.size() && !steps.empty() && steps.back().key == key;
    }
    void EndGroup() {
        if (depth > 0) --depth;
    }

    // False when memory runs out; the history is then unchanged.
    bool Record(EditKind kind, std::size_t position, const char16_t* text, std::size_t length);
    // The removal of removed at position and the insertion of inserted there, recorded both or
    // neither: false, with the history unchanged, when memory runs out.
    bool RecordReplacement(std::size_t position, const char16_t* removed, std::size_t removedLength,
                           const char16_t* inserted, std::size_t insertedLength);
    // Forgets everything; recording goes on into a fresh step. Every replacement made without undo
    // clears, so clearing an empty history costs nothing.
    void Clear() {
        if (steps.capacity() > 0) ReleaseSteps();
        done = 0;
        groupHasStep = false;
        continuable = false;
        sealed = true;
        savedValid = false;
    }
    // The next recording starts a new step (the caret was moved elsewhere).
    void Seal();

    bool CanUndo() const { return done > 0; }
    bool CanRedo() const { return done < steps.size(); }
    // The step to take back (apply its actions inverted, last first) or to do again (in order);
    // null when there is none. The history moves past it.
    using Actions = std::vector<UndoAction, TextAllocator<UndoAction>>;
    const Actions* TakeUndo();
    const Actions* TakeRedo();

    // The text as it is now is the saved one (EM_SETMODIFY FALSE): undo and redo that come back to
    // this point report it. Later edits start a step of their own, so the point stays reachable.
    void MarkSaved();
    // No point of the history is the saved text any more.
    void ForgetSaved() { savedValid = false; }
    bool AtSaved() const { return savedValid && done == saved; }

    std::size_t MemoryBytes() const;

private:
    struct Step {
        Actions actions;
        MergeRule rule = MergeRule::None;
        std::uint64_t key = 0;
    };
    struct Piece {
        EditKind kind;
        std::size_t position;
        const char16_t* text;
        std::size_t length;
    };
    bool MergesWithLast(const Piece& piece) const;
    bool RecordPieces(const Piece* pieces, std::size_t count);
    void ReleaseSteps();

    std::vector<Step, TextAllocator<Step>> steps;
    std::size_t done = 0;          // steps [0, done) are done; [done, size) can be redone
    int depth = 0;                 // nesting of open groups
    MergeRule groupRule = MergeRule::None;
    std::uint64_t groupKey = 0;
    bool groupHasStep = false;     // the open group already owns steps.back()
    bool continuable = false;      // steps.back() may still be joined by a group of its key
    bool sealed = true;            // steps.back() takes no more merges
    std::size_t saved = 0;         // the value of done at which the text is the saved one
    bool savedValid = false;
};

}  // namespace device
