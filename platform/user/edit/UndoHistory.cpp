#include "platform/user/edit/UndoHistory.h"

#include <new>

namespace device {

namespace {

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Where a new action must lie, relative to the previous one, to extend it.
enum class Adjacency {
    AtEnd,   // new insertion starts where the previous insertion ended
    Before,  // new removal ends where the previous removal began
    Same,    // new removal starts where the previous removal started
};

struct MergeRow {
    MergeRule rule;
    EditKind kind;
    Adjacency where;
    bool breaksAtWord;  // a word typed after a space starts a step of its own
};

// The one place that decides when separate groups coalesce into one undo step.
constexpr MergeRow MergeTable[] = {
    {MergeRule::Typing, EditKind::Insert, Adjacency::AtEnd, true},
    {MergeRule::Backspace, EditKind::Delete, Adjacency::Before, false},
    {MergeRule::ForwardDelete, EditKind::Delete, Adjacency::Same, false},
};

bool Adjacent(Adjacency where, const UndoAction& previous, std::size_t position, std::size_t length) {
    switch (where) {
        case Adjacency::AtEnd: return position == previous.position + previous.text.size();
        case Adjacency::Before: return position + length == previous.position;
        case Adjacency::Same: return position == previous.position;
    }
    return false;
}

// Extends previous by the new action when the two are one contiguous change; false otherwise.
bool Extend(UndoAction& previous, EditKind kind, std::size_t position, const char16_t* text, std::size_t length) {
    if (previous.kind != kind) return false;
    if (kind == EditKind::Insert && Adjacent(Adjacency::AtEnd, previous, position, length)) {
        previous.text.append(text, length);
        return true;
    }
    if (kind == EditKind::Delete && Adjacent(Adjacency::Same, previous, position, length)) {
        previous.text.append(text, length);
        return true;
    }
    if (kind == EditKind::Delete && Adjacent(Adjacency::Before, previous, position, length)) {
        previous.text.insert(0, text, length);
        previous.position = position;
        return true;
    }
    return false;
}

}  // namespace

void UndoHistory::BeginGroup(MergeRule rule, std::uint64_t key) {
    if (depth++ > 0) return;
    groupRule = rule;
    groupKey = key;
    groupHasStep = key != 0 && continuable && done == steps.size() && !steps.empty() && steps.back().key == key;
}

void UndoHistory::EndGroup() {
    if (depth > 0) --depth;
}

bool UndoHistory::MergesWithLast(EditKind kind, std::size_t position, const char16_t* text,
                                 std::size_t length) const {
    if (groupRule == MergeRule::None || sealed || steps.empty() || steps.back().rule != groupRule) return false;
    const UndoAction& previous = steps.back().actions.back();
    for (const MergeRow& row : MergeTable) {
        if (row.rule != groupRule) continue;
        if (row.kind != kind || previous.kind != kind || !Adjacent(row.where, previous, position, length)) {
            return false;
        }
        return !(row.breaksAtWord && length > 0 && !previous.text.empty() && IsSpace(previous.text.back()) &&
                 !IsSpace(text[0]));
    }
    return false;
}

bool UndoHistory::Record(EditKind kind, std::size_t position, const char16_t* text, std::size_t length) {
    try {
        if (done < steps.size()) {
            if (saved > done) savedValid = false;
            steps.resize(done);
            groupHasStep = false;
            continuable = false;
        }
        const bool inGroup = depth > 0;
        if (inGroup && (groupHasStep || MergesWithLast(kind, position, text, length))) {
            // Growing the step that ends at the saved point moves the text past it for good.
            if (saved == done) savedValid = false;
            UndoAction& previous = steps.back().actions.back();
            if (!Extend(previous, kind, position, text, length)) {
                steps.back().actions.push_back(UndoAction{kind, position, std::u16string(text, length)});
            }
        } else {
            Step step;
            step.rule = inGroup ? groupRule : MergeRule::None;
            step.key = inGroup ? groupKey : 0;
            step.actions.push_back(UndoAction{kind, position, std::u16string(text, length)});
            steps.push_back(std::move(step));
            done = steps.size();
            continuable = true;
        }
        groupHasStep = inGroup;
        sealed = false;
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void UndoHistory::Clear() {
    // Every replacement made without undo clears: an empty history gives back nothing.
    if (steps.capacity() > 0) {
        steps.clear();
        steps.shrink_to_fit();
    }
    done = 0;
    groupHasStep = false;
    continuable = false;
    sealed = true;
    savedValid = false;
}

void UndoHistory::Seal() { sealed = true; }

void UndoHistory::MarkSaved() {
    saved = done;
    savedValid = true;
    sealed = true;
    continuable = false;
    groupHasStep = false;
}

const std::vector<UndoAction>* UndoHistory::TakeUndo() {
    if (!CanUndo()) return nullptr;
    sealed = true;
    continuable = false;
    groupHasStep = false;
    return &steps[--done].actions;
}

const std::vector<UndoAction>* UndoHistory::TakeRedo() {
    if (!CanRedo()) return nullptr;
    sealed = true;
    continuable = false;
    groupHasStep = false;
    return &steps[done++].actions;
}

std::size_t UndoHistory::MemoryBytes() const {
    std::size_t bytes = steps.capacity() * sizeof(Step);
    for (const Step& step : steps) {
        bytes += step.actions.capacity() * sizeof(UndoAction);
        for (const UndoAction& action : step.actions) bytes += action.text.capacity() * sizeof(char16_t);
    }
    return bytes;
}

}  // namespace device
