// Undo steps as a person sees them: one program command, one word typed, one run of deletions.
#include "tests/platform/user/edit/EditTestSupport.h"

namespace {

constexpr WORD BoldCommand = 40012;
// Control with Z, shift up; the cases below press it like any other key, so undo is tested through
// the keyboard path as well as by message.
const test::Chord Undo{'Z', false, true};
const test::Chord Redo{'Y', false, true};

class EditUndoTest : public test::EditTest {
protected:
    void SetUp() override {
        // The base has to run first, since it creates the parent and the control that the handler
        // below works on.
        EditTest::SetUp();
        // The parent wraps the selection in a tag pair the way a markup command does: four messages.
        spy.handlers["parent"] = [this](HWND, UINT message, WPARAM wParam, LPARAM, LRESULT&) {
            if (message != WM_COMMAND || LOWORD(wParam) != BoldCommand) return false;
            const auto [start, end] = Selection();
            Select(start, start);
            Replace(u"<b>");
            // The opening tag has pushed the old end along by its three units. For "word",
            // selected from 0 to 4, the closing tag therefore goes in at 7.
            Select(end + 3, end + 3);
            Replace(u"</b>");
            return true;
        };
    }
    // As the menu bar does it: the command is posted and handled by the loop.
    void Bold() {
        // Posting makes the loop deliver the command, so all four messages of the handler fall
        // within one turn of it and form one step.
        PostMessageW(parent, WM_COMMAND, BoldCommand, 0);
        Pump();
    }
};

TEST_F(EditUndoTest, OneUndoTakesBackOneWholeCommand) {
    Type(u"word");
    Select(0, 4);
    Bold();
    // "<b>word</b>" is 11 units long, so this selects the first result whole and the second
    // command nests around it.
    Select(0, 11);
    Bold();
    ASSERT_EQ(Text(), u"<b><b>word</b></b>");
    const std::u16string afterEachUndo[] = {u"<b>word</b>", u"word", u""};
    for (const auto& want : afterEachUndo) {
        Press(Undo);
        EXPECT_EQ(Text(), want);
    }
    EXPECT_EQ(Send(EM_CANUNDO), FALSE);
    const std::u16string afterEachRedo[] = {u"word", u"<b>word</b>", u"<b><b>word</b></b>"};
    for (const auto& want : afterEachRedo) {
        Press(Redo);
        EXPECT_EQ(Text(), want);
    }
    EXPECT_EQ(Send(EM_CANREDO), FALSE);
}

TEST_F(EditUndoTest, CommandsSentFromOutsideTheLoopAreStepsOnceTheLoopRuns) {
    // SendMessageW runs the handler at once, outside the loop. Only the Pump after it ends the
    // step; without the first one both commands would be undone together.
    SendMessageW(parent, WM_COMMAND, BoldCommand, 0);
    Pump();
    SendMessageW(parent, WM_COMMAND, BoldCommand, 0);
    Pump();
    EXPECT_EQ(Send(EM_UNDO), TRUE);
    EXPECT_EQ(Text(), u"<b></b>");
    // The first command leaves "<b></b>", 7 units with the caret behind it. The second inserts at
    // 7, so undoing it puts the caret back there.
    EXPECT_EQ(Selection(), std::make_pair(7u, 7u)) << "the caret stands where the undone text began";
}

TEST_F(EditUndoTest, TypingUndoesWordByWordAndDeletionsAsARun) {
    struct Case {
        const char* what;
        std::vector<test::Chord> keys;
        std::vector<std::u16string> afterEachUndo;
    };
    const test::Chord backspace{VK_BACK, false, false, u'\b'};
    const test::Chord del{VK_DELETE};
    const test::Chord left{VK_LEFT};
    // Every case starts from "hello world", which is two steps by itself. In "deletes" the caret
    // moves back to 8 and two presses leave "hello wod"; one undo restores both letters and the
    // next takes away "world". An arrow key ends the typing step, so the X is undone alone.
    const Case cases[] = {
        {"two words", {}, {u"hello ", u""}},
        {"backspaces", {backspace, backspace, backspace}, {u"hello world", u"hello "}},
        {"deletes", {left, left, left, del, del}, {u"hello world", u"hello "}},
        {"typing after moving", {left, left, {'X', false, false, u'X'}}, {u"hello world", u"hello "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(u"");
        Type(u"hello world");
        for (const auto& key : c.keys) Press(key);
        for (const auto& want : c.afterEachUndo) {
            Press(Undo);
            EXPECT_EQ(Text(), want);
        }
    }
}

TEST_F(EditUndoTest, StepsThatTypingAndDeletingForm) {
    // One thing a person does: characters typed, or one key pressed.
    struct Action {
        std::u16string typed;
        // A key of 0 means no key is pressed and the typed text is used instead.
        test::Chord key{0};
    };
    struct Case {
        const char* what;
        std::u16string initial;
        DWORD caret;
        std::vector<Action> actions;
        std::vector<std::u16string> afterEachUndo;
    };
    // This backspace arrives as a typed character, not as a press of VK_BACK as in the test above.
    const Action backspace{u"\b"};
    const Action del{u"", {VK_DELETE}};
    const Action shiftLeft{u"", {VK_LEFT, true}};
    // A step ends where the kind of change turns. "abc", two backspaces and "x" give "ax", undone
    // through "a" and "abc" to nothing. Deletes and backspaces do not merge with each other, nor
    // does a backspace over a selection with the single one before it. After an undo, new typing
    // replaces the undone step, leaving one step to take back.
    const Case cases[] = {
        {"a word after a tab", u"", 0, {{u"a\tb"}}, {u"a\t", u""}},
        {"a word after a line break", u"", 0, {{u"a\rb"}}, {u"a\r\n", u""}},
        {"a word after spaces", u"", 0, {{u"ab  cd"}}, {u"ab  ", u""}},
        {"blanks after a word stay with it", u"", 0, {{u"ab \t"}}, {u""}},
        {"punctuation is part of the word", u"", 0, {{u"a.b,c"}}, {u""}},
        {"backspaces, then typing", u"", 0, {{u"abc"}, backspace, backspace, {u"x"}}, {u"a", u"abc", u""}},
        {"deletes, then a backspace", u"abcd", 2, {del, del, backspace}, {u"ab", u"abcd"}},
        {"a backspace over a selection", u"abcd", 4, {backspace, shiftLeft, shiftLeft, backspace}, {u"abc", u"abcd"}},
        {"typing after an undo", u"", 0, {{u"ab"}, {u"", Undo}, {u"c"}}, {u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(c.initial);
        Select(c.caret, c.caret);
        for (const Action& action : c.actions) {
            if (action.key.key != 0) {
                Press(action.key);
            } else {
                Type(action.typed);
            }
        }
        std::vector<std::u16string> seen;
        // Undoes until the control says nothing is left, so a surplus step fails the comparison as
        // surely as one too few. The bound of 10 ends the loop even if EM_CANUNDO stayed true.
        while (Send(EM_CANUNDO) && seen.size() < 10) {
            Press(Undo);
            seen.push_back(Text());
        }
        EXPECT_EQ(seen, c.afterEachUndo);
    }
}

TEST_F(EditUndoTest, PersonAndProgramNeverShareAStep) {
    Type(u"ab");
    // With nothing selected the tags go in at the caret, and the caret ends behind them. The "cd"
    // typed next touches the program's text but must still be a step of its own.
    Bold();
    Type(u"cd");
    ASSERT_EQ(Text(), u"ab<b></b>cd");
    const std::u16string afterEachUndo[] = {u"ab<b></b>", u"ab", u""};
    for (const auto& want : afterEachUndo) {
        Press(Undo);
        EXPECT_EQ(Text(), want);
    }
}

TEST_F(EditUndoTest, HistoryIsEmptiedBySetTextUnundoableChangesAndOnRequest) {
    const std::function<void()> emptiers[] = {
        [this] { SetText(u"new"); },
        [this] { Replace(u"load", false); },
        [this] { Send(EM_EMPTYUNDOBUFFER); },
    };
    for (const auto& empty : emptiers) {
        // The text is not reset between rounds; typing only has to put one step in the history for
        // the emptier to remove.
        Type(u"typed");
        ASSERT_EQ(Send(EM_CANUNDO), TRUE);
        empty();
        Pump();
        EXPECT_EQ(Send(EM_CANUNDO), FALSE);
        EXPECT_EQ(Send(EM_UNDO), FALSE);
    }
}

TEST_F(EditUndoTest, ANewChangeDropsWhatCouldBeRedone) {
    Type(u"one ");
    Type(u"two");
    Press(Undo);
    EXPECT_EQ(Send(EM_CANREDO), TRUE);
    // Typing here starts a new branch: "two" can no longer be redone, and "three" stands in its
    // place after "one ".
    Type(u"three");
    EXPECT_EQ(Send(EM_CANREDO), FALSE);
    EXPECT_EQ(Text(), u"one three");
}

}  // namespace

// The modify flag follows the text back to where it was last saved, through undo and redo.
TEST_F(EditUndoTest, TheModifyFlagComesBackToTheSavedText) {
    SetText(u"saved");
    EXPECT_EQ(Send(EM_GETMODIFY), FALSE) << "set text is unchanged text";
    Select(5, 5);
    Type(u"A");
    EXPECT_EQ(Send(EM_GETMODIFY), TRUE);
    Send(EM_SETMODIFY, FALSE);  // saved here
    Type(u"B");                 // would merge with "A", but starts a step so the saved point stays
    EXPECT_EQ(Send(EM_GETMODIFY), TRUE);
    struct Step {
        const test::Chord* key;
        const char16_t* text;
        LRESULT modified;
    } steps[] = {
        {&Undo, u"savedA", FALSE}, {&Undo, u"saved", TRUE}, {&Redo, u"savedA", FALSE}, {&Redo, u"savedAB", TRUE},
    };
    // The flag depends on the place in the history, not on the direction it was reached from:
    // "savedA" is clean both when undone to and when redone to, and the texts on either side of it
    // are modified.
    for (const Step& step : steps) {
        Press(*step.key);
        ASSERT_EQ(Text(), step.text);
        EXPECT_EQ(Send(EM_GETMODIFY), step.modified) << "at the text " << Text().size() << " long";
    }
    // A new edit after undoing past the saved point drops the steps that led to it.
    Press(Undo);
    Press(Undo);
    // Both steps are undone by now, and typing drops them from redo. Undoing the "!" gives "saved"
    // again, but the saved text was "savedA", which no step reaches any more, so the flag must
    // stay set.
    Type(u"!");
    Press(Undo);
    ASSERT_EQ(Text(), u"saved");
    EXPECT_EQ(Send(EM_GETMODIFY), TRUE);
    // A change made without undo leaves nothing that leads back to the saved text.
    Type(u"C");
    Send(EM_SETMODIFY, FALSE);
    // This empties the history, so the undo that follows has nothing to take back and the flag
    // stays set.
    Replace(u"x", false);
    Press(Undo);
    EXPECT_EQ(Send(EM_GETMODIFY), TRUE);
    // The flag set by hand stays set through undo.
    SetText(u"");
    Type(u"a");
    // The undo returns to the empty text that SetText left, which would otherwise count as
    // unchanged. The flag set by the program has to win over that.
    Send(EM_SETMODIFY, TRUE);
    Press(Undo);
    EXPECT_EQ(Send(EM_GETMODIFY), TRUE);
}
