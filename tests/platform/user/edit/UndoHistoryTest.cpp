/*
 * Checks undo and redo of a TextModel by making small edits and comparing the whole text after
 * each step back. Apply puts one replacement in a group of its own, and the rule, the key and the
 * place of the edit decide whether that group joins the step before it. UndoAll then unwinds the
 * model, so the number of texts it returns is the number of steps the edits made. The later tests
 * call Undo and Redo directly, to look at the caret and at what a new edit does to the steps that
 * were undone.
 */
#include "platform/user/edit/TextModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace device {
namespace {

// One handled message: a group holding one replacement.
struct Edit {
    MergeRule rule;
    std::size_t start;
    std::size_t end;
    std::u16string text;
};

// Returns void because ASSERT_TRUE needs a void function. The default key 0 joins nothing by
// itself: two MergeRule::None edits made with it remain two steps.
void Apply(TextModel& model, const Edit& edit, std::uint64_t key = 0) {
    model.History().BeginGroup(edit.rule, key);
    ASSERT_TRUE(model.Replace(edit.start, edit.end, edit.text.data(), edit.text.size(), Undoable::Yes));
    model.History().EndGroup();
}

// The texts seen after each undo, until nothing is left to undo.
std::vector<std::u16string> UndoAll(TextModel& model) {
    // Newest step first, so the last entry is the text from before the oldest recorded edit. The
    // loop uses up the undo steps, so look at CanUndo or CanRedo before calling this.
    std::vector<std::u16string> texts;
    std::size_t caret = 0;
    while (model.Undo(caret)) texts.push_back(model.Text());
    return texts;
}

struct CoalesceCase {
    const char* name;
    std::u16string initial;
    std::vector<Edit> edits;
    // One text per expected step, not per edit: three edits that merge leave a single entry.
    std::vector<std::u16string> afterEachUndo;
};

TEST(UndoCoalescing, MergeTable) {
    using R = MergeRule;
    const CoalesceCase cases[] = {
        {"typing in a row is one step", u"", {{R::Typing, 0, 0, u"a"}, {R::Typing, 1, 1, u"b"}, {R::Typing, 2, 2, u"c"}}, {u""}},
        {"a word after a space starts a step",
         u"",
         {{R::Typing, 0, 0, u"a"}, {R::Typing, 1, 1, u" "}, {R::Typing, 2, 2, u"b"}, {R::Typing, 3, 3, u"c"}},
         {u"a ", u""}},
        {"typing elsewhere starts a step", u"", {{R::Typing, 0, 0, u"a"}, {R::Typing, 0, 0, u"b"}}, {u"a", u""}},
        {"backspaces in a row", u"abcd", {{R::Backspace, 3, 4, u""}, {R::Backspace, 2, 3, u""}, {R::Backspace, 1, 2, u""}}, {u"abcd"}},
        {"forward deletes in a row", u"abcd", {{R::ForwardDelete, 1, 2, u""}, {R::ForwardDelete, 1, 2, u""}}, {u"abcd"}},
        {"typing then backspace are two steps", u"", {{R::Typing, 0, 0, u"ab"}, {R::Backspace, 1, 2, u""}}, {u"ab", u""}},
        {"typing over a selection starts a step", u"xyz", {{R::Typing, 3, 3, u"a"}, {R::Typing, 0, 2, u"b"}, {R::Typing, 1, 1, u"c"}}, {u"xyza", u"xyz"}},
        {"no rule never merges", u"", {{R::None, 0, 0, u"a"}, {R::None, 1, 1, u"b"}}, {u"a", u""}},
    };
    // A fresh model for each case keeps steps from leaking between rows. SetText adds no step, so
    // the last undo lands on the initial text. In the selection row the text goes "xyz", "xyza",
    // "bza", "bcza"; the "c" joins the step of the "b", so the first undo goes straight back to
    // "xyza".
    for (const CoalesceCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextModel model;
        ASSERT_TRUE(model.SetText(c.initial.data(), c.initial.size()));
        for (const Edit& edit : c.edits) Apply(model, edit);
        EXPECT_EQ(UndoAll(model), c.afterEachUndo);
    }
}

TEST(UndoCoalescing, SealStopsAMerge) {
    TextModel model;
    Apply(model, {MergeRule::Typing, 0, 0, u"a"});
    // Without the seal these two edits would merge, as the first row of the table shows.
    model.History().Seal();
    Apply(model, {MergeRule::Typing, 1, 1, u"b"});
    EXPECT_EQ(UndoAll(model), (std::vector<std::u16string>{u"a", u""}));
}

TEST(UndoGrouping, EverythingInOneGroupIsOneStep) {
    TextModel model;
    const std::u16string open = u"<b>", close = u"</b>";
    ASSERT_TRUE(model.SetText(u"word", 4));
    model.History().BeginGroup();
    ASSERT_TRUE(model.Insert(0, open.data(), open.size(), Undoable::Yes));
    model.History().BeginGroup();  // nested groups do not start a step
    // Offset 7 is the end of "<b>word", 3 + 4 units, because the first insertion has already moved
    // the word.
    ASSERT_TRUE(model.Insert(7, close.data(), close.size(), Undoable::Yes));
    model.History().EndGroup();
    model.History().EndGroup();
    EXPECT_EQ(model.Text(), u"<b>word</b>");
    EXPECT_EQ(UndoAll(model), (std::vector<std::u16string>{u"word"}));
}

TEST(UndoGrouping, GroupsOfOneTopLevelMessageShareAStep) {
    // Each replacement arrives as a message of its own, but all while key 7 is being dispatched.
    TextModel model;
    Apply(model, {MergeRule::None, 0, 0, u"<i>"}, 7);
    Apply(model, {MergeRule::None, 3, 3, u"</i>"}, 7);
    // The new key ends the shared step, so the first undo takes away only the "!" and the second
    // removes both tags at once.
    Apply(model, {MergeRule::None, 7, 7, u"!"}, 8);
    EXPECT_EQ(UndoAll(model), (std::vector<std::u16string>{u"<i></i>", u""}));
}

TEST(UndoGrouping, NonUndoableChangeEmptiesTheHistory) {
    TextModel model;
    Apply(model, {MergeRule::None, 0, 0, u"abc"});
    const std::u16string x = u"x";
    // The step that inserted "abc" is lost along with this change: neither can be undone.
    ASSERT_TRUE(model.Insert(3, x.data(), 1, Undoable::No));
    EXPECT_FALSE(model.History().CanUndo());
    // Recording goes on afterwards, even inside a group that was already open.
    model.History().BeginGroup();
    ASSERT_TRUE(model.Insert(0, x.data(), 1, Undoable::Yes));
    ASSERT_TRUE(model.Insert(0, x.data(), 1, Undoable::No));
    // The text is now "xxxabcx". Only this last insertion came after the history was emptied, so
    // the single undo gives "xxabcx".
    ASSERT_TRUE(model.Insert(0, x.data(), 1, Undoable::Yes));
    model.History().EndGroup();
    EXPECT_EQ(UndoAll(model), (std::vector<std::u16string>{u"xxabcx"}));
}

TEST(UndoRedo, RedoReplaysAndANewEditDropsIt) {
    TextModel model;
    Apply(model, {MergeRule::None, 0, 0, u"one"});
    Apply(model, {MergeRule::None, 0, 3, u"two"});
    // A value no caret could have in this text, so the check below fails unless Undo writes it.
    std::size_t caret = 99;
    ASSERT_TRUE(model.Undo(caret));
    EXPECT_EQ(model.Text(), u"one");
    EXPECT_EQ(caret, 3u);  // after the restored text
    ASSERT_TRUE(model.History().CanRedo());
    ASSERT_TRUE(model.Redo(caret));
    EXPECT_EQ(model.Text(), u"two");
    EXPECT_EQ(caret, 3u);
    // A redo with nothing left reports false.
    EXPECT_FALSE(model.Redo(caret));

    ASSERT_TRUE(model.Undo(caret));
    ASSERT_TRUE(model.Undo(caret));
    EXPECT_EQ(model.Text(), u"");
    EXPECT_EQ(caret, 0u);
    // Both undone edits could still be redone at this point; recording a new one discards them.
    Apply(model, {MergeRule::None, 0, 0, u"new"});
    EXPECT_FALSE(model.History().CanRedo());
    EXPECT_EQ(UndoAll(model), (std::vector<std::u16string>{u""}));
}

TEST(UndoRedo, UndoDoesNotMergeWithTheNextTyping) {
    TextModel model;
    Apply(model, {MergeRule::Typing, 0, 0, u"a"});
    Apply(model, {MergeRule::Typing, 1, 1, u"b"});
    std::size_t caret = 0;
    ASSERT_TRUE(model.Undo(caret));
    // The undo took back "ab" as one step. "c" and "d" then form a step of their own, so one undo
    // leads from "cd" to the empty text.
    Apply(model, {MergeRule::Typing, 0, 0, u"c"});
    Apply(model, {MergeRule::Typing, 1, 1, u"d"});
    EXPECT_EQ(UndoAll(model), (std::vector<std::u16string>{u""}));
    EXPECT_TRUE(model.CheckInvariants());
}

TEST(UndoRedo, UndoRestoresLineBreaks) {
    TextModel model;
    ASSERT_TRUE(model.SetText(u"a\r\nb\nc", 6));
    // Replaces four units, CR LF, "b" and LF, which leaves "a-c" on one line. After the undo CR LF
    // counts as a single break, hence three lines.
    Apply(model, {MergeRule::None, 1, 5, u"-"});
    EXPECT_EQ(model.LineCount(), 1u);
    std::size_t caret = 0;
    ASSERT_TRUE(model.Undo(caret));
    EXPECT_EQ(model.Text(), u"a\r\nb\nc");
    EXPECT_EQ(model.LineCount(), 3u);
    EXPECT_TRUE(model.CheckInvariants());
}

}  // namespace
}  // namespace device
