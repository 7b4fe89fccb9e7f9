// The messages by which a program reads and changes the text, the selection and the lines.
#include "tests/platform/user/edit/EditTestSupport.h"

namespace {

using test::EditTest;

// One text and what each of its lines must report. The units of a break push the next start along
// but are left out of the length, so "abc\r\n" is a line of 3 at 0 and an empty line at 5.
struct LineCase {
    std::u16string text;
    std::vector<std::pair<LRESULT, LRESULT>> lines;  // (EM_LINEINDEX, EM_LINELENGTH) of every line
};

TEST_F(EditTest, LinesAroundEveryKindOfBreak) {
    // CR directly followed by LF is one break, while either alone is a break too. So "\n\r", in
    // the wrong order, is two breaks and gives three empty lines at 0, 1 and 2.
    const LineCase cases[] = {
        {u"", {{0, 0}}},
        {u"abc", {{0, 3}}},
        {u"abc\r\n", {{0, 3}, {5, 0}}},
        {u"a\r\n\r\nbc", {{0, 1}, {3, 0}, {5, 2}}},
        {u"a\nb\rc", {{0, 1}, {2, 1}, {4, 1}}},
        {u"\n\r", {{0, 0}, {1, 0}, {2, 0}}},
    };
    for (const auto& c : cases) {
        SetText(c.text);
        SCOPED_TRACE(std::string(c.text.begin(), c.text.end()));
        EXPECT_EQ(GetWindowTextLengthW(edit), static_cast<int>(c.text.size()));
        // An assertion, not an expectation: with a wrong line count the checks below would compare
        // unrelated lines.
        ASSERT_EQ(Send(EM_GETLINECOUNT), static_cast<LRESULT>(c.lines.size()));
        for (std::size_t line = 0; line < c.lines.size(); ++line) {
            const auto [start, length] = c.lines[line];
            EXPECT_EQ(Send(EM_LINEINDEX, line), start) << "line " << line;
            // EM_LINELENGTH takes a character position, not a line number, so the line's start is
            // passed where EM_LINEINDEX took its index.
            EXPECT_EQ(Send(EM_LINELENGTH, static_cast<WPARAM>(start)), length) << "line " << line;
            EXPECT_EQ(Send(EM_LINEFROMCHAR, static_cast<WPARAM>(start)), static_cast<LRESULT>(line));
        }
        EXPECT_EQ(Send(EM_LINEINDEX, c.lines.size()), -1) << "past the last line";
    }
}

TEST_F(EditTest, ACrAndItsLfArrivingSeparatelyAreOneBreak) {
    // The CR alone already makes a second line, starting at 4. The LF that follows must join it:
    // the count stays 2 and the second line's start moves to 5. Counting the LF as its own break
    // would give 3 lines.
    Replace(u"abc\r", false);
    EXPECT_EQ(Send(EM_GETLINECOUNT), 2);
    Replace(u"\ndef", false);
    EXPECT_EQ(Text(), u"abc\r\ndef");
    EXPECT_EQ(Send(EM_GETLINECOUNT), 2);
    EXPECT_EQ(Send(EM_LINEINDEX, 1), 5);
    EXPECT_EQ(Send(EM_LINELENGTH, 0), 3);
}

TEST_F(EditTest, CopyingTextOut) {
    SetText(u"first\r\nsecond");
    // EM_GETLINE: capacity in the first word, no terminator written.
    WCHAR line[8];
    // The filler shows how far each copy wrote. With a capacity of 7 the six units of "second"
    // fit, and the '#' still standing at index 6 proves that no terminator was added.
    std::fill(std::begin(line), std::end(line), u'#');
    line[0] = 7;
    EXPECT_EQ(Send(EM_GETLINE, 1, reinterpret_cast<LPARAM>(line)), 6);
    EXPECT_EQ(std::u16string(line, 7), u"second#");
    // The capacity has to be stored again before this call, because the copy above wrote its first
    // letter over it. Room for 3 cuts "first" to "fir".
    line[0] = 3;
    EXPECT_EQ(Send(EM_GETLINE, 0, reinterpret_cast<LPARAM>(line)), 3);
    EXPECT_EQ(std::u16string(line, 3), u"fir");
    EXPECT_EQ(Send(EM_GETLINE, 9, reinterpret_cast<LPARAM>(line)), 0);
    EXPECT_EQ(Send(EM_GETLINE, 0, 0), 0);

    // EM_GETTEXTRANGE copies [cpMin, cpMax) and terminates; -1 is the end.
    const std::pair<std::pair<LONG, LONG>, std::u16string> ranges[] = {
        {{2, 9}, u"rst\r\nse"}, {{7, -1}, u"second"}, {{4, 2}, u""}, {{10, 99}, u"ond"}, {{-5, 3}, u""},
    };
    // The text is 13 units long, with "second" starting at 7, so {10, 99} is cut at 13 and gives
    // "ond". A reversed range and a negative start give nothing; the negative start is not moved
    // up to 0.
    for (const auto& [range, expected] : ranges) {
        WCHAR buffer[32];
        std::fill(std::begin(buffer), std::end(buffer), u'#');
        TEXTRANGEW request{range.first, range.second, buffer};
        EXPECT_EQ(Send(EM_GETTEXTRANGE, 0, reinterpret_cast<LPARAM>(&request)),
                  static_cast<LRESULT>(expected.size()));
        // Building the string from the bare pointer reads up to the terminator, so the empty
        // results also prove that one was written over the filler.
        EXPECT_EQ(std::u16string(buffer), expected) << range.first << ".." << range.second;
    }
    EXPECT_EQ(Send(EM_GETTEXTRANGE, 0, 0), 0);

    // WM_GETTEXT stops one short of the capacity, for the terminator.
    WCHAR small[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_EQ(Send(WM_GETTEXT, 4, reinterpret_cast<LPARAM>(small)), 3);
    EXPECT_EQ(std::u16string(small), u"fir");
    EXPECT_EQ(Send(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(small)), 0);
}

TEST_F(EditTest, SelectionIsClampedAndReportedBothWays) {
    SetText(u"hello world");
    struct Case {
        WPARAM start;
        LPARAM end;
        DWORD wantStart, wantEnd;
    };
    // Ends given in reverse come back in order, an end of -1 means the end of the text, and
    // positions past it are cut to 11.
    const Case cases[] = {
        {2, 5, 2, 5},    {5, 2, 2, 5},      {0, -1, 0, 11},       {3, 99, 3, 11},
        {99, 99, 11, 11}, {4, 4, 4, 4},     {static_cast<WPARAM>(-1), 0, 4, 4},  // -1 drops the selection
    };
    // The cases share one control with no reset between them. The last one depends on this: its
    // start of -1 collapses the selection where {4, 4} left it, so that pair must stay directly
    // before it.
    for (const auto& c : cases) {
        Send(EM_SETSEL, c.start, c.end);
        const auto [start, end] = Selection();
        EXPECT_EQ(start, c.wantStart) << c.start << "," << c.end;
        EXPECT_EQ(end, c.wantEnd) << c.start << "," << c.end;
    }
    Select(3, 7);
    EXPECT_EQ(Send(EM_GETSEL), MAKELONG(3, 7)) << "the result packs both ends";
    DWORD start = 0;
    // Either pointer may be null; the start is still stored when no end is asked for.
    Send(EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
    EXPECT_EQ(start, 3u);
}

TEST_F(EditTest, ReplaceSelectionLeavesTheCaretAfterTheInsertion) {
    struct Case {
        std::u16string text;
        DWORD start, end;
        const char16_t* insert;
        std::u16string want;
        DWORD caret;
    };
    // The caret wanted is the start of the replaced range plus the length inserted. A break counts
    // as two units, so "\r\n" put in at 1 leaves the caret at 3.
    const Case cases[] = {
        {u"", 0, 0, u"abc", u"abc", 3},
        {u"abc", 3, 3, u"def", u"abcdef", 6},
        {u"hello world", 0, 5, u"bye", u"bye world", 3},
        {u"hello", 1, 4, u"", u"ho", 1},
        {u"ab", 1, 1, u"\r\n", u"a\r\nb", 3},
    };
    for (const auto& c : cases) {
        SetText(c.text);
        Select(c.start, c.end);
        Replace(c.insert);
        EXPECT_EQ(Text(), c.want);
        EXPECT_EQ(Selection(), std::make_pair(c.caret, c.caret));
    }
    Send(EM_REPLACESEL, 1, 0);  // no text at all: nothing happens, nothing breaks
    EXPECT_EQ(Text(), u"a\r\nb");
}

TEST_F(EditTest, SuccessiveReplacementsAfterClearingAppend) {
    SetText(u"old");
    SetText(u"");
    EXPECT_EQ(Selection(), std::make_pair(0u, 0u));
    // The first break is split between two chunks, CR at the end of one and LF at the start of the
    // next. It must still count once, which makes three lines and not four.
    for (const char16_t* chunk : {u"line one\r", u"\nline two\r\n", u"end"}) Replace(chunk, false);
    EXPECT_EQ(Text(), u"line one\r\nline two\r\nend");
    EXPECT_EQ(Send(EM_GETLINECOUNT), 3);
    EXPECT_EQ(Send(EM_CANUNDO), FALSE) << "loading is not undoable";
}

TEST_F(EditTest, ReplacementTextEndsAtItsTerminatorWhereverItLies) {
    // Texts of every length up to a few words, starting at every unit offset of a word, with a
    // non-zero unit after the terminator in the same word.
    for (std::size_t offset = 0; offset < 4; ++offset) {
        for (std::size_t length = 0; length <= 13; ++length) {
            // Eight bytes hold four units, so with this alignment the offsets 0 to 3 cover each
            // place in a word where a text can begin. The furthest terminator lands at 3 + 13 =
            // 16, inside the 24 units.
            alignas(8) char16_t buffer[24];
            std::fill(std::begin(buffer), std::end(buffer), u'x');
            std::u16string expected;
            // Every third unit has a high byte of 0xFF. The first is 0xFF00, whose low byte is
            // zero, so a search that looked at single bytes instead of whole units would end the
            // text there.
            for (std::size_t i = 0; i < length; ++i) expected += static_cast<char16_t>(i % 3 == 0 ? 0xFF00 + i : u'a' + i);
            std::copy(expected.begin(), expected.end(), buffer + offset);
            buffer[offset + length] = 0;
            SetText(u"");
            Replace(buffer + offset, false);
            EXPECT_EQ(Text(), expected) << offset << " " << length;
        }
    }
}

TEST_F(EditTest, EveryChangingMessageNotifiesTheParentOnce) {
    Replace(u"abc");
    EXPECT_EQ(Notifications(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    spy.record.clear();
    Select(0, 1);
    Send(EM_LINELENGTH, 0);
    EXPECT_TRUE(Notifications().empty()) << "reading and selecting change nothing";
    SetText(u"x\r\ny");
    EXPECT_EQ(Notifications(), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
}

// A parent that destroys its edit control when told of one notification.
WORD destroyOnCode = 0;
// WM_COMMAND carries the notification code in the high word of wParam and the control's handle in
// lParam. The control is destroyed before this returns, while the code that sent the notification
// is still running and has yet to find its window gone.
LRESULT DestroyingParentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && HIWORD(wParam) == destroyOnCode) {
        DestroyWindow(HandleFromValue<HWND>(static_cast<std::uintptr_t>(lParam)));
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(EditTest, AParentMayDestroyTheControlFromInsideAnyNotification) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DestroyingParentProc;
    windowClass.lpszClassName = u"DestroyingParent";
    ASSERT_NE(RegisterClassW(&windowClass), 0);
    // Each provocation is the least that brings its code: three units against a limit of 2 for
    // EN_MAXTEXT, and eight lines in a control 30 pixels high for EN_VSCROLL, where following the
    // caret has to scroll the view.
    struct Case {
        WORD code;
        void (*provoke)(HWND edit);
    } cases[] = {
        {EN_UPDATE, [](HWND edit) { SendMessageW(edit, EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(u"abc")); }},
        {EN_CHANGE, [](HWND edit) { SendMessageW(edit, EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(u"abc")); }},
        {EN_MAXTEXT,
         [](HWND edit) {
             SendMessageW(edit, EM_LIMITTEXT, 2, 0);
             SendMessageW(edit, EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(u"abc"));
         }},
        {EN_VSCROLL,
         [](HWND edit) {
             SendMessageW(edit, EM_REPLACESEL, 1, reinterpret_cast<LPARAM>(u"1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        destroyOnCode = c.code;
        HWND owner = CreateWindowExW(0, u"DestroyingParent", u"", WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr, nullptr,
                                     nullptr);
        HWND child = CreateWindowExW(0, u"EDIT", u"", test::DocumentStyle, 0, 0, 100, 30, owner,
                                     HandleFromValue<HMENU>(static_cast<std::uintptr_t>(test::EditId)), nullptr, nullptr);
        ASSERT_NE(child, nullptr);
        c.provoke(child);
        // This also proves that the notification was sent, since nothing else destroys the child
        // before this point. The pump that follows lets the loop handle whatever was still queued
        // for the dead window.
        EXPECT_FALSE(IsWindow(child));
        Pump();
        DestroyWindow(owner);
    }
    destroyOnCode = 0;
}

TEST_F(EditTest, ModifyFlagFollowsChangesUntilReset) {
    EXPECT_EQ(Send(EM_GETMODIFY), FALSE);
    Replace(u"a");
    EXPECT_EQ(Send(EM_GETMODIFY), TRUE);
    Send(EM_SETMODIFY, FALSE);
    EXPECT_EQ(Send(EM_GETMODIFY), FALSE);
    Type(u"b");
    EXPECT_EQ(Send(EM_GETMODIFY), TRUE);
    // Setting the whole text counts as loading and clears the flag, unlike a replacement or
    // typing, which set it.
    SetText(u"fresh");
    EXPECT_EQ(Send(EM_GETMODIFY), FALSE);
}

TEST_F(EditTest, LimitTextKeepsWhatFitsAndTellsTheParent) {
    Send(EM_LIMITTEXT, 5);
    EXPECT_EQ(Send(EM_GETLIMITTEXT), 5);
    Replace(u"abc");
    Type(u"de");
    // Cleared here so that the record holds only the refused letter. The text does not change, so
    // EN_MAXTEXT must come without EN_UPDATE or EN_CHANGE.
    spy.record.clear();
    Type(u"f");
    EXPECT_EQ(Text(), u"abcde");
    EXPECT_EQ(Notifications(), std::vector<WORD>{EN_MAXTEXT});
    SetText(u"");
    // Six units against a limit of 5 leave room for the CR but not its LF, so the cut moves back
    // to 4 and drops the whole break.
    Replace(u"abcd\r\n");
    EXPECT_EQ(Text(), u"abcd") << "half a line break is never kept";
    Send(EM_LIMITTEXT, 0);
    Replace(u"0123456789");
    EXPECT_EQ(Text(), u"abcd0123456789") << "0 lifts the limit";
}

TEST_F(EditTest, ClipboardMessages) {
    SetText(u"cut and paste");
    Select(0, 4);
    Send(WM_COPY);
    EXPECT_EQ(clipboardHost->clipboard, u"cut ");
    EXPECT_EQ(Text(), u"cut and paste");
    Send(WM_CUT);
    EXPECT_EQ(Text(), u"and paste");
    Select(9, 9);
    Send(WM_PASTE);
    EXPECT_EQ(Text(), u"and pastecut ");
    EXPECT_EQ(Selection(), std::make_pair(13u, 13u));
    Select(0, 4);
    Send(WM_CLEAR);
    EXPECT_EQ(Text(), u"pastecut ");
    // No pump has run since the cut, so the cut, the paste and the clear are still one step. The
    // Pump below closes it, which is why the next cut can be undone alone.
    Send(EM_UNDO);
    EXPECT_EQ(Text(), u"cut and paste") << "the three changes of one program step undo together";
    Pump();
    Select(0, 3);
    Send(WM_CUT);
    Pump();
    Send(EM_UNDO);
    EXPECT_EQ(Text(), u"cut and paste") << "a step of its own once the loop has run";

    // A single-line field takes only the first line of what is pasted.
    HWND field = MakeEdit(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, RECT{0, 0, 100, 20});
    clipboardHost->clipboard = u"one\r\ntwo";
    SendMessageW(field, WM_PASTE, 0, 0);
    WCHAR text[16] = {};
    GetWindowTextW(field, text, 16);
    EXPECT_EQ(std::u16string(text), u"one");
}

TEST_F(EditTest, ReadOnlyTakesNoEditsFromThePerson) {
    SetText(u"fixed");
    Send(EM_SETREADONLY, TRUE);
    Select(5, 5);
    Type(u"x");
    Press({VK_BACK, false, false, u'\b'});
    clipboardHost->clipboard = u"pasted";
    Press({'V', false, true});
    Send(WM_PASTE);
    Select(0, 5);
    Send(WM_CUT);
    EXPECT_EQ(Text(), u"fixed");
    Send(WM_COPY);
    EXPECT_EQ(clipboardHost->clipboard, u"fixed") << "copying still works";
    // The selection of 0 to 5 has survived the refused cut and the copy, so this replaces the
    // whole word instead of inserting beside it.
    Replace(u"program");
    EXPECT_EQ(Text(), u"program") << "the program itself may still change the text";
}

TEST_F(EditTest, FontAndTabStops) {
    HFONT font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    Send(WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    EXPECT_EQ(Send(WM_GETFONT), static_cast<LRESULT>(HandleValue(font)));
    const INT stops[] = {20};
    EXPECT_EQ(Send(EM_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(stops)), TRUE);
    const INT bad[] = {20, 10};
    EXPECT_EQ(Send(EM_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(bad)), FALSE) << "stops must climb";
    EXPECT_EQ(Send(EM_SETTABSTOPS, 1, 0), FALSE);
}

TEST_F(EditTest, BadArgumentsNeverCrash) {
    SetText(u"abc");
    Send(EM_LINELENGTH, 1000);
    Send(EM_LINEFROMCHAR, 1000);
    Send(EM_LINEINDEX, 0x7FFFFFFF);
    Send(EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
    Send(WM_GETTEXT, 10, 0);
    Send(WM_SETTEXT, 0, 0);
    EXPECT_EQ(Text(), u"") << "a null text clears";
    Send(EM_GETSEL, 0, 0);
    Send(EM_SETTABSTOPS, 0, 0);
    EXPECT_EQ(Send(EM_LINEFROMCHAR, 1000), 0);
}

}  // namespace
