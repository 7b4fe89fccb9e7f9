#include "platform/user/edit/UndoHistory.h"

#include <algorithm>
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

// reserve() of the standard vector takes exactly what is asked; growing by doubling keeps a long
// history's recording linear.
template <typename List>
void ReserveGrowing(List& list, std::size_t size) {
    if (size > list.capacity()) list.reserve(std::max(size, 2 * list.capacity()));
}

// How a new action can extend the previous one as one contiguous change; None when it cannot.
enum class Extension { None, Append, Prepend };

Extension ExtensionOf(const UndoAction& previous, EditKind kind, std::size_t position, std::size_t length) {
    if (previous.kind != kind) return Extension::None;
    if (kind == EditKind::Insert) {
        return Adjacent(Adjacency::AtEnd, previous, position, length) ? Extension::Append : Extension::None;
    }
    if (Adjacent(Adjacency::Same, previous, position, length)) return Extension::Append;
    if (Adjacent(Adjacency::Before, previous, position, length)) return Extension::Prepend;
    return Extension::None;
}

}  // namespace

bool UndoHistory::MergesWithLast(const Piece& piece) const {
    if (groupRule == MergeRule::None || sealed || steps.empty() || steps.back().rule != groupRule) return false;
    const UndoAction& previous = steps.back().actions.back();
    for (const MergeRow& row : MergeTable) {
        if (row.rule != groupRule) continue;
        if (row.kind != piece.kind || previous.kind != piece.kind ||
            !Adjacent(row.where, previous, piece.position, piece.length)) {
            return false;
        }
        return !(row.breaksAtWord && piece.length > 0 && !previous.text.empty() && IsSpace(previous.text.back()) &&
                 !IsSpace(piece.text[0]));
    }
    return false;
}

bool UndoHistory::Record(EditKind kind, std::size_t position, const char16_t* text, std::size_t length) {
    const Piece piece{kind, position, text, length};
    return RecordPieces(&piece, 1);
}

bool UndoHistory::RecordReplacement(std::size_t position, const char16_t* removed, std::size_t removedLength,
                                    const char16_t* inserted, std::size_t insertedLength) {
    Piece pieces[2];
    std::size_t count = 0;
    if (removedLength > 0) pieces[count++] = Piece{EditKind::Delete, position, removed, removedLength};
    if (insertedLength > 0) pieces[count++] = Piece{EditKind::Insert, position, inserted, insertedLength};
    return count == 0 || RecordPieces(pieces, count);
}

// Everything that can run out of memory happens first, on new objects and spare capacity; the
// history itself changes only once nothing can fail any more.
bool UndoHistory::RecordPieces(const Piece* pieces, std::size_t count) {
    const bool inGroup = depth > 0;
    // A redo tail is dropped by the recording, and with it any claim of the group on the last step.
    const bool dropsRedo = done < steps.size();
    const bool joins = inGroup && !dropsRedo && ((groupHasStep && !steps.empty()) || MergesWithLast(pieces[0]));
    // The first piece may extend the last action; the rest (an insertion after a removal) never can.
    Extension extension = Extension::None;
    if (joins) {
        extension = ExtensionOf(steps.back().actions.back(), pieces[0].kind, pieces[0].position, pieces[0].length);
    }
    UndoAction fresh[2];
    std::size_t freshCount = 0;
    Step step;
    try {
        for (std::size_t i = extension == Extension::None ? 0 : 1; i < count; ++i) {
            fresh[freshCount++] = UndoAction{pieces[i].kind, pieces[i].position,
                                             UndoText(pieces[i].text, pieces[i].length)};
        }
        if (joins) {
            Step& last = steps.back();
            if (extension != Extension::None) {
                UndoText& text = last.actions.back().text;
                text.reserve(text.size() + pieces[0].length);
            }
            ReserveGrowing(last.actions, last.actions.size() + freshCount);
        } else {
            step.rule = inGroup ? groupRule : MergeRule::None;
            step.key = inGroup ? groupKey : 0;
            step.actions.reserve(freshCount);
            ReserveGrowing(steps, done + 1);
        }
    } catch (const std::bad_alloc&) {
        return false;
    }

    // From here on within reserved capacity: nothing allocates.
    if (dropsRedo) {
        if (saved > done) savedValid = false;
        steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(done), steps.end());
        continuable = false;
    }
    // Growing the step that ends at the saved point moves the text past it for good.
    if (joins && saved == done) savedValid = false;
    Step& target = joins ? steps.back() : step;
    if (extension == Extension::Append) {
        target.actions.back().text.append(pieces[0].text, pieces[0].length);
    } else if (extension == Extension::Prepend) {
        UndoAction& previous = target.actions.back();
        previous.text.insert(0, pieces[0].text, pieces[0].length);
        previous.position = pieces[0].position;
    }
    for (std::size_t i = 0; i < freshCount; ++i) target.actions.push_back(std::move(fresh[i]));
    if (!joins) {
        steps.push_back(std::move(step));
        done = steps.size();
        continuable = true;
    }
    groupHasStep = inGroup;
    sealed = false;
    return true;
}

void UndoHistory::ReleaseSteps() {
    steps.clear();
    steps.shrink_to_fit();
}

void UndoHistory::Seal() { sealed = true; }

void UndoHistory::MarkSaved() {
    saved = done;
    savedValid = true;
    sealed = true;
    continuable = false;
    groupHasStep = false;
}

const UndoHistory::Actions* UndoHistory::TakeUndo() {
    if (!CanUndo()) return nullptr;
    sealed = true;
    continuable = false;
    groupHasStep = false;
    return &steps[--done].actions;
}

const UndoHistory::Actions* UndoHistory::TakeRedo() {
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
