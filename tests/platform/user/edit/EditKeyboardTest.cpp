// Keys as a table: (text, selection, key) → (text, selection).
#include "tests/platform/user/edit/EditTestSupport.h"

namespace {

using test::Chord;

class EditKeyTest : public test::EditTest {};

struct KeyCase {
    const char* what;
    std::u16string text;
    // Offsets count UTF-16 units, so a CR LF takes two. The anchor and caret have a direction, but
    // the wanted selection is given low end first: shift+left from 2 wants 1 to 2, with the caret
    // at 1.
    DWORD anchor, caret;
    // The values are the key, Shift, Ctrl and the character, so {VK_LEFT, true} is shift+left and
    // {VK_LEFT, false, true} is ctrl+left.
    Chord key;
    std::u16string wantText;
    DWORD wantStart, wantEnd;
};

// In "down keeps the column" the second line starts at 6, after four letters and CR LF, so column
// 2 becomes 6 + 2 = 8. In "down to a shorter line" column 3 does not exist on a line of one letter
// at 6, and the caret stops at its end, 7. Ctrl+right goes to the start of the next word, past the
// space: from 0 to 4 in "one two".
const KeyCase KeyCases[] = {
    {"type at caret", u"ac", 1, 1, {'B', false, false, u'b'}, u"abc", 2, 2},
    {"type over selection", u"abcd", 1, 3, {'X', false, false, u'x'}, u"axd", 2, 2},
    {"enter breaks the line", u"ab", 1, 1, {VK_RETURN}, u"a\r\nb", 3, 3},
    {"tab", u"ab", 1, 1, {VK_TAB}, u"a\tb", 2, 2},
    {"backspace", u"abc", 2, 2, {VK_BACK}, u"ac", 1, 1},
    {"backspace joins lines", u"a\r\nb", 3, 3, {VK_BACK}, u"ab", 1, 1},
    {"backspace at start", u"ab", 0, 0, {VK_BACK}, u"ab", 0, 0},
    {"backspace removes selection", u"abcd", 1, 3, {VK_BACK}, u"ad", 1, 1},
    {"delete", u"abc", 1, 1, {VK_DELETE}, u"ac", 1, 1},
    {"delete joins lines", u"a\r\nb", 1, 1, {VK_DELETE}, u"ab", 1, 1},
    {"delete at end", u"ab", 2, 2, {VK_DELETE}, u"ab", 2, 2},
    {"left", u"abc", 2, 2, {VK_LEFT}, u"abc", 1, 1},
    {"left over a line break", u"a\r\nb", 3, 3, {VK_LEFT}, u"a\r\nb", 1, 1},
    {"left collapses a selection", u"abcd", 1, 3, {VK_LEFT}, u"abcd", 1, 1},
    {"right", u"abc", 1, 1, {VK_RIGHT}, u"abc", 2, 2},
    {"right over a line break", u"a\r\nb", 1, 1, {VK_RIGHT}, u"a\r\nb", 3, 3},
    {"right at end", u"ab", 2, 2, {VK_RIGHT}, u"ab", 2, 2},
    {"shift+left selects", u"abc", 2, 2, {VK_LEFT, true}, u"abc", 1, 2},
    {"shift+right extends", u"abcd", 1, 2, {VK_RIGHT, true}, u"abcd", 1, 3},
    {"shift+left shrinks", u"abcd", 1, 3, {VK_LEFT, true}, u"abcd", 1, 2},
    {"ctrl+left by words", u"one two", 7, 7, {VK_LEFT, false, true}, u"one two", 4, 4},
    {"ctrl+right by words", u"one two", 0, 0, {VK_RIGHT, false, true}, u"one two", 4, 4},
    {"ctrl+shift+right", u"one two", 0, 0, {VK_RIGHT, true, true}, u"one two", 0, 4},
    {"home", u"ab\r\ncd", 5, 5, {VK_HOME}, u"ab\r\ncd", 4, 4},
    {"end", u"ab\r\ncd", 0, 0, {VK_END}, u"ab\r\ncd", 2, 2},
    {"shift+home", u"ab\r\ncd", 5, 5, {VK_HOME, true}, u"ab\r\ncd", 4, 5},
    {"shift+end", u"abc", 1, 1, {VK_END, true}, u"abc", 1, 3},
    {"ctrl+home", u"ab\r\ncd", 5, 5, {VK_HOME, false, true}, u"ab\r\ncd", 0, 0},
    {"ctrl+end", u"ab\r\ncd", 1, 1, {VK_END, false, true}, u"ab\r\ncd", 6, 6},
    {"ctrl+shift+end", u"ab\r\ncd", 1, 1, {VK_END, true, true}, u"ab\r\ncd", 1, 6},
    {"down keeps the column", u"aaaa\r\naaaa", 2, 2, {VK_DOWN}, u"aaaa\r\naaaa", 8, 8},
    {"up keeps the column", u"aaaa\r\naaaa", 8, 8, {VK_UP}, u"aaaa\r\naaaa", 2, 2},
    {"down to a shorter line", u"aaaa\r\na", 3, 3, {VK_DOWN}, u"aaaa\r\na", 7, 7},
    {"up on the first line stays", u"aaaa", 2, 2, {VK_UP}, u"aaaa", 2, 2},
    {"shift+down", u"aa\r\naa", 1, 1, {VK_DOWN, true}, u"aa\r\naa", 1, 5},
    {"page down to the end", u"a\r\nb\r\nc", 0, 0, {VK_NEXT}, u"a\r\nb\r\nc", 6, 6},
    {"shift+page up", u"a\r\nb\r\nc", 6, 6, {VK_PRIOR, true}, u"a\r\nb\r\nc", 0, 6},
    {"ctrl+a", u"abc", 1, 1, {'A', false, true}, u"abc", 0, 3},
};

TEST_F(EditKeyTest, KeysEditAndMove) {
    // Text and selection are set anew for each row, so rows can be added or reordered without
    // regard to their neighbours.
    for (const auto& c : KeyCases) {
        SCOPED_TRACE(c.what);
        SetText(c.text);
        Select(c.anchor, c.caret);
        Press(c.key);
        EXPECT_EQ(Text(), c.wantText);
        EXPECT_EQ(Selection(), std::make_pair(c.wantStart, c.wantEnd));
    }
}

// What a key-down answers the window system: 0 when the control acted on it, non-zero when the key is
// left to others (a dialog's Esc, the program's accelerators, the character that follows).
constexpr LRESULT Handled = 0;
// The table compares with exactly this value, so a control that answered some other non-zero
// number would fail here.
constexpr LRESULT NotHandled = 1;
// The order counts, since the lists are compared element by element: EN_UPDATE comes before
// EN_CHANGE.
const std::vector<WORD> Changed{EN_UPDATE, EN_CHANGE};

struct AnswerCase {
    const char* what;
    std::u16string text;
    DWORD anchor, caret;
    Chord key;
    std::u16string wantText;
    DWORD wantStart, wantEnd;
    LRESULT answer;
    // The complete list expected from this one key; an empty list means the key must notify
    // nothing.
    std::vector<WORD> notifications;
    std::u16string clipboard;  // before is "clip"
};

// The answer tells whether the key belongs to the control, not whether the text changed: delete at
// the end is handled yet notifies nothing. For shift+insert, "clip" replaces units 1 to 3 of
// "abcd", which gives "aclipd" with the caret at 1 + 4 = 5. Ctrl+delete from 0 takes "one"
// together with its space.
const AnswerCase kAnswerCases[] = {
    {"left moves", u"abc", 2, 2, {VK_LEFT}, u"abc", 1, 1, Handled, {}, u"clip"},
    {"delete changes", u"abc", 1, 1, {VK_DELETE}, u"ac", 1, 1, Handled, Changed, u"clip"},
    {"delete at the end changes nothing", u"ab", 2, 2, {VK_DELETE}, u"ab", 2, 2, Handled, {}, u"clip"},
    {"ctrl+delete removes to the next word", u"one two", 0, 0, {VK_DELETE, false, true}, u"two", 0, 0, Handled,
     Changed, u"clip"},
    {"shift+delete cuts", u"abcd", 1, 3, {VK_DELETE, true}, u"ad", 1, 1, Handled, Changed, u"bc"},
    {"ctrl+insert copies", u"abcd", 1, 3, {VK_INSERT, false, true}, u"abcd", 1, 3, Handled, {}, u"bc"},
    {"shift+insert pastes", u"abcd", 1, 3, {VK_INSERT, true}, u"aclipd", 5, 5, Handled, Changed, u"clip"},
    {"ctrl+a selects all", u"abc", 1, 1, {'A', false, true}, u"abc", 0, 3, Handled, {}, u"clip"},
    {"ctrl+x cuts", u"abcd", 0, 2, {'X', false, true}, u"cd", 0, 0, Handled, Changed, u"ab"},
    {"ctrl+z with nothing to undo", u"abc", 1, 1, {'Z', false, true}, u"abc", 1, 1, Handled, {}, u"clip"},
    {"escape is the dialog's", u"abc", 1, 1, {VK_ESCAPE}, u"abc", 1, 1, NotHandled, {}, u"clip"},
    {"f1 is the program's", u"abc", 1, 1, {VK_F1}, u"abc", 1, 1, NotHandled, {}, u"clip"},
    {"ctrl+b is the program's", u"abc", 1, 1, {'B', false, true}, u"abc", 1, 1, NotHandled, {}, u"clip"},
    {"a letter comes as its character", u"abc", 1, 1, {'B'}, u"abc", 1, 1, NotHandled, {}, u"clip"},
    {"return comes as its character", u"abc", 1, 1, {VK_RETURN}, u"abc", 1, 1, NotHandled, {}, u"clip"},
    {"backspace comes as its character", u"abc", 1, 1, {VK_BACK}, u"abc", 1, 1, NotHandled, {}, u"clip"},
};

// Sends a bare WM_KEYDOWN in place of Press, to see its return value and to keep the character
// out. That is why Return and Backspace leave the text alone here, while they edit it in the table
// above.
TEST_F(EditKeyTest, EachKeyAnswersWhetherItWasHandled) {
    for (const auto& c : kAnswerCases) {
        SCOPED_TRACE(c.what);
        SetText(c.text);
        Select(c.anchor, c.caret);
        // Cuts and copies of an earlier row would otherwise still be on the clipboard.
        clipboardHost->clipboard = u"clip";
        // WM_KEYDOWN names only the key itself, so the modifiers are pressed as device events
        // first and pumped through, to be down when the message arrives.
        if (c.key.control) device::DeliverRawEvent(test::Key(device::RawEventKind::KeyDown, VK_CONTROL));
        if (c.key.shift) device::DeliverRawEvent(test::Key(device::RawEventKind::KeyDown, VK_SHIFT));
        Pump();
        // Cleared only now, so that what SetText and the modifier keys caused is not counted as
        // the tested key's doing.
        spy.record.clear();
        EXPECT_EQ(Send(WM_KEYDOWN, c.key.key), c.answer);
        Pump();
        EXPECT_EQ(Notifications(), c.notifications);
        // Released before the next row starts, which would otherwise run with Shift or Ctrl still
        // held.
        if (c.key.shift) device::DeliverRawEvent(test::Key(device::RawEventKind::KeyUp, VK_SHIFT));
        if (c.key.control) device::DeliverRawEvent(test::Key(device::RawEventKind::KeyUp, VK_CONTROL));
        Pump();
        EXPECT_EQ(Text(), c.wantText);
        EXPECT_EQ(Selection(), std::make_pair(c.wantStart, c.wantEnd));
        EXPECT_EQ(clipboardHost->clipboard, c.clipboard);
    }
}

TEST_F(EditKeyTest, UpAndDownKeepTheirColumnUntilTheCaretMovesOtherwise) {
    // Lines of one letter each, so a column is the same distance from the left on every line.
    const std::u16string text = u"xxxx\r\nx\r\nxxxx";  // the lines start at 0, 6 and 9
    const Chord up{VK_UP}, down{VK_DOWN}, left{VK_LEFT}, home{VK_HOME};
    // A character alone, as the input panel sends it: no key-down to forget the column by.
    const Chord typed{0, false, false, u'x'};
    struct Case {
        const char* what;
        std::vector<Chord> keys;
        DWORD wantStart, wantEnd;
    };
    // From 3, down stops at 7, the end of the short line, and the next down returns to column 3 at
    // 9 + 3 = 12. A left in between goes to 6, column 0, so the last down gives 9. Typing in
    // between makes the short line "xx" with the caret at column 2, and the last line now starts
    // at 10, so the result is 12; a column still remembered as 3 would give 13.
    const Case cases[] = {
        {"down through a shorter line", {down, down}, 12, 12},
        {"and back up", {down, down, up, up}, 3, 3},
        {"up from the short line", {down, up}, 3, 3},
        {"shift keeps it too", {{VK_DOWN, true}, {VK_DOWN, true}}, 3, 12},
        {"a move sideways forgets it", {down, left, down}, 9, 9},
        {"home forgets it", {down, home, down}, 9, 9},
        {"typing forgets it", {down, typed, down}, 12, 12},  // the last line starts at 10 now
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(text);
        Select(3, 3);
        for (const Chord& key : c.keys) {
            // Key 0 marks the chord that is only a character, which must go in without a key-down.
            if (key.key == 0) {
                Type(std::u16string(1, key.ch));
            } else {
                Press(key);
            }
        }
        EXPECT_EQ(Selection(), std::make_pair(c.wantStart, c.wantEnd));
    }
}

TEST_F(EditKeyTest, ControlCharactersOtherThanTabAndBreaksAreRefused) {
    // The literals are split after the hex escapes because such an escape takes in all hex digits
    // that follow: the "b" would become part of the number. Backspace, in the last row, is a
    // control character too, but it is acted on and removes the "b".
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"a\x1B" "b", u"ab"},                 // Esc
        {u"a\x7F" "b", u"ab"},                 // DEL
        {u"\x01\x02\x07\x0B\x0C\x1A\x1F", u""},
        {u"a\tb", u"a\tb"},
        {u"ab\b", u"a"},
    };
    for (const auto& [typed, want] : cases) {
        SCOPED_TRACE(testing::PrintToString(typed));
        SetText(u"");
        spy.record.clear();
        Type(typed);
        EXPECT_EQ(Text(), want);
        // When the whole input is refused the text has not changed, so the parent must not be told
        // of an update or a change.
        if (want.empty()) {
            EXPECT_EQ(Notifications(), std::vector<WORD>{});
        }
    }
}

// An LF right after a typed CR belongs to the same break and adds nothing; a key between them ends
// that pairing. After "a" and CR the text is "a\r\n" with the caret at 3. Right cannot move at the
// end of the text, yet it still counts, so the LF adds a second break and the caret ends at 5.
TEST_F(EditKeyTest, AKeyBetweenCrAndLfMakesTwoBreaks) {
    SetText(u"");
    Type(u"a\r");
    Press({VK_RIGHT});
    Type(u"\n");
    EXPECT_EQ(Text(), u"a\r\n\r\n");
    EXPECT_EQ(Selection(), std::make_pair(5u, 5u));
}

TEST_F(EditKeyTest, TypedLineBreaksAreCrLf) {
    // Only an LF directly after a CR is absorbed. Two CRs or two LFs in a row are two breaks, each
    // stored as CR LF.
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"a\r\nb", u"a\r\nb"},      // CR LF as two characters is one break
        {u"a\nb", u"a\r\nb"},
        {u"a\rb", u"a\r\nb"},
        {u"a\r\rb", u"a\r\n\r\nb"},
        {u"a\n\nb", u"a\r\n\r\nb"},
    };
    for (const auto& [typed, want] : cases) {
        SetText(u"");
        Type(typed);
        EXPECT_EQ(Text(), want);
    }
}

TEST_F(EditKeyTest, ShiftSelectionKeepsItsAnchor) {
    SetText(u"abcdef");
    Select(3, 3);
    Press({VK_RIGHT, true});
    Press({VK_RIGHT, true});
    EXPECT_EQ(Selection(), std::make_pair(3u, 5u));
    Press({VK_HOME, true});
    // The caret jumps from 5 to 0 while the anchor stays at 3, so the selection is 0 to 3 and not
    // 0 to 5. The typed X then replaces "abc".
    EXPECT_EQ(Selection(), std::make_pair(0u, 3u)) << "the anchor stays where Shift began";
    Type(u"X");
    EXPECT_EQ(Text(), u"Xdef");
}

TEST_F(EditKeyTest, UpAndDownKeepTheColumnAcrossShorterLinesWithOrWithoutShift) {
    struct Case {
        const char* what;
        std::vector<Chord> keys;
        DWORD start, end;
    } cases[] = {
        {"down twice", {{VK_DOWN}, {VK_DOWN}}, 18, 18},
        {"shift+down twice", {{VK_DOWN, true}, {VK_DOWN, true}}, 6, 18},
        {"down, then shift+down", {{VK_DOWN}, {VK_DOWN, true}}, 10, 18},
        {"shift+down, shift+up", {{VK_DOWN, true}, {VK_DOWN, true}, {VK_UP, true}}, 6, 10},
        {"a move along the line forgets the column", {{VK_DOWN}, {VK_LEFT}, {VK_DOWN}}, 13, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetText(u"abcdef\r\nab\r\nabcdef");
        Select(6, 6);
        for (const Chord& key : c.keys) Press(key);
        EXPECT_EQ(Selection(), std::make_pair(c.start, c.end));
    }
}

TEST_F(EditKeyTest, ClipboardKeys) {
    SetText(u"copy me");
    Select(0, 4);
    Press({'C', false, true});
    EXPECT_EQ(clipboardHost->clipboard, u"copy");
    // Copying left the selection in place, so the cut takes the same four letters and " me"
    // remains.
    Press({'X', false, true});
    EXPECT_EQ(Text(), u" me");
    Press({VK_END});
    Press({'V', false, true});
    // The second paste shows that pasting neither empties the clipboard nor leaves the pasted text
    // selected, which would be overwritten. From the end at 3, two pastes of four units put the
    // caret at 11.
    Press({'V', false, true});
    EXPECT_EQ(Text(), u" mecopycopy");
    EXPECT_EQ(Selection(), std::make_pair(11u, 11u));
}

TEST_F(EditKeyTest, ASingleLineFieldTakesNoLineBreaksAndNumberFieldsOnlyDigits) {
    // The fixture's `edit` is replaced so that the following checks look at this field, and it
    // needs the focus to receive the keys. Without ES_MULTILINE, Return and Tab must leave no
    // trace: "ab" on one line.
    edit = MakeEdit(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{0, 0, 100, 20});
    SetFocus(edit);
    Type(u"a");
    Press({VK_RETURN});
    Press({VK_TAB});
    Type(u"b");
    EXPECT_EQ(Text(), u"ab");
    EXPECT_EQ(Send(EM_GETLINECOUNT), 1);

    edit = MakeEdit(WS_CHILD | WS_VISIBLE | ES_NUMBER, RECT{0, 20, 100, 40});
    SetFocus(edit);
    // A refused character drops out alone, and the digits typed after it are still taken.
    Type(u"1a2-3");
    EXPECT_EQ(Text(), u"123");
}

}  // namespace
