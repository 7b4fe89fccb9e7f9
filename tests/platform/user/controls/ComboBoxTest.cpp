// The COMBOBOX control: its messages, both kinds' text, keys, and choosing from the dropped list.
#include <gtest/gtest.h>

#include "ComboBoxTestSupport.h"

namespace {

// Exercises combo boxes of two kinds, one with a text field to type in and one that shows nothing
// but its items, through messages, keys and stylus taps. MakeCombo builds and fills a box under an
// id, input goes to it, and the tests then compare its text, its current item and the codes that
// CodesFrom returns for that id. SelectAsUser goes the whole way a person would, from opening the
// list to tapping a row. Key and character input needs the focus on the box first, and exact code
// lists depend on what was recorded before.
constexpr DWORD Typing = CBS_DROPDOWN | WS_VSCROLL | WS_TABSTOP;
constexpr DWORD ListOnly = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;

// CB_GETLBTEXT isn't told the buffer's size, so an item must fit in 63 characters and the
// terminator. With a bad index the zeroed buffer stays as it is and the result is empty.
std::u16string ItemText(HWND combo, int index) {
    WCHAR text[64] = {};
    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

class ComboBoxTest : public test::ControlTest {
protected:
    HWND MakeCombo(DWORD style, std::initializer_list<const char16_t*> items, int id = 60) {
        // The height of 119 covers the face and the dropped list together, not the closed box
        // alone.
        HWND combo = Create(u"COMBOBOX", style, id, 10, 10, 120, 119);
        for (const char16_t* item : items) test::AddItem(combo, CB_ADDSTRING, item);
        return combo;
    }

    // What the script host does for `select ID TEXT`: open the list, bring the item into view and tap it.
    void SelectAsUser(HWND combo, const std::u16string& text) {
        // A start of -1 searches from the first item. The match is on the whole text but ignores
        // case.
        const LRESULT index = SendMessageW(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                           reinterpret_cast<LPARAM>(text.c_str()));
        // A failed ASSERT leaves just this helper; the calling test carries on with its own
        // checks.
        ASSERT_GE(index, 0);
        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        SendMessageW(combo, CB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        RECT drop;
        SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&drop));
        // A list can't scroll past its last page, so the wanted item need not end up at the top.
        // The row is worked out from the real top index: with 16 items and 7 showing, item 15
        // leaves the top at 9 and is in row 6.
        const LRESULT row = index - SendMessageW(combo, CB_GETTOPINDEX, 0, 0);
        const LRESULT height = SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0);
        // One pixel for the border, the rows above, then half a row to hit the middle. For row 6
        // at a height of 16 that is 1 + 96 + 8 = 105 below the top.
        const POINT point{drop.left + 8, static_cast<LONG>(drop.top + 1 + row * height + height / 2)};
        Tap(point);
    }
};

TEST_F(ComboBoxTest, MessagesAsATable) {
    HWND combo = MakeCombo(ListOnly | CBS_SORT, {});
    ASSERT_NE(combo, nullptr);
    struct Step {
        UINT message;
        WPARAM wParam;
        const char16_t* text;
        LRESULT expected;
    };
    // The steps build on one another, so their order matters. Sorting ignores case: "arial" goes
    // in front of "Verdana", "Courier New" lands at 1 and "Tahoma" at 2, giving arial, Courier
    // New, Tahoma, Verdana. An index out of range, such as 9, not only returns CB_ERR but also
    // clears the current item, as the next step checks.
    const Step steps[] = {
        {CB_ADDSTRING, 0, u"Verdana", 0},
        {CB_ADDSTRING, 0, u"arial", 0},
        {CB_ADDSTRING, 0, u"Courier New", 1},
        {CB_ADDSTRING, 0, u"Tahoma", 2},
        {CB_GETCOUNT, 0, nullptr, 4},
        {CB_GETCURSEL, 0, nullptr, CB_ERR},
        {CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), u"TAHOMA", 2},
        {CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), u"Courier", CB_ERR},
        {CB_FINDSTRINGEXACT, 2, u"arial", 0},  // wraps round
        {CB_FINDSTRING, static_cast<WPARAM>(-1), u"cour", 1},
        {CB_SETCURSEL, 3, nullptr, 3},
        {CB_GETCURSEL, 0, nullptr, 3},
        {CB_GETLBTEXTLEN, 1, nullptr, 11},
        {CB_GETLBTEXTLEN, 4, nullptr, CB_ERR},
        {CB_SETCURSEL, 9, nullptr, CB_ERR},
        {CB_GETCURSEL, 0, nullptr, CB_ERR},
        {CB_SETCURSEL, 1, nullptr, 1},
        {CB_SETCURSEL, static_cast<WPARAM>(-1), nullptr, CB_ERR},  // clears
        {CB_GETCURSEL, 0, nullptr, CB_ERR},
        {CB_SETCURSEL, 0, nullptr, 0},
        {CB_RESETCONTENT, 0, nullptr, 0},
        {CB_GETCURSEL, 0, nullptr, CB_ERR},
        {CB_GETCOUNT, 0, nullptr, 0},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(SendMessageW(combo, s.message, s.wParam, reinterpret_cast<LPARAM>(s.text)), s.expected)
            << std::hex << s.message << " " << s.wParam;
    }
}

TEST_F(ComboBoxTest, TemplateHeightBecomesTheListAndTheFaceTakesOneLine) {
    // Twelve items are more than the height leaves room for, so here the template height limits
    // the list, not the item count.
    HWND combo = MakeCombo(ListOnly, {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j", u"k", u"l"});
    RECT face;
    GetWindowRect(combo, &face);
    EXPECT_LT(face.bottom - face.top, 40);
    RECT drop;
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&drop));
    // The list begins exactly where the face ends, with no gap or overlap.
    EXPECT_EQ(drop.top, face.bottom);
    EXPECT_LE(drop.bottom - drop.top, 119 - (face.bottom - face.top));
    EXPECT_GT(drop.bottom - drop.top, 3 * SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));

    // Few items: the list shrinks to them.
    HWND small = MakeCombo(ListOnly, {u"x"}, 61);
    SendMessageW(small, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&drop));
    // One row, with up to 4 pixels allowed for the borders.
    EXPECT_LE(drop.bottom - drop.top, SendMessageW(small, CB_GETITEMHEIGHT, 0, 0) + 4);
}

TEST_F(ComboBoxTest, TextOfEachKind) {
    HWND list = MakeCombo(ListOnly, {u"8", u"9", u"10"}, 60);
    HWND typing = MakeCombo(Typing, {u"stylesheet", u"home"}, 61);
    // With no current item, the list kind has no text at all, although it holds items.
    EXPECT_EQ(test::TextOf(list), u"");
    SendMessageW(list, CB_SETCURSEL, 2, 0);
    EXPECT_EQ(test::TextOf(list), u"10");
    EXPECT_EQ(GetWindowTextLengthW(list), 2);
    EXPECT_EQ(SendMessageW(list, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u"11")), CB_ERR);  // items only
    EXPECT_EQ(test::TextOf(list), u"10");
    // For this kind, setting the text means choosing the item that has it: "9" is item 1, which
    // becomes current. "11" above matches no item and so changes nothing.
    EXPECT_TRUE(SetWindowTextW(list, u"9"));
    EXPECT_EQ(SendMessageW(list, CB_GETCURSEL, 0, 0), 1);

    SendMessageW(typing, CB_SETCURSEL, 1, 0);
    EXPECT_EQ(test::TextOf(typing), u"home");
    EXPECT_TRUE(SetWindowTextW(typing, u"anything"));
    EXPECT_EQ(test::TextOf(typing), u"anything");
    // Text set from outside matches no item here, so the earlier choice of item 1 is dropped.
    EXPECT_EQ(SendMessageW(typing, CB_GETCURSEL, 0, 0), CB_ERR);
    // Emptying the list clears the text field too, even though its text was not one of the items.
    SendMessageW(typing, CB_RESETCONTENT, 0, 0);
    EXPECT_EQ(test::TextOf(typing), u"");

    WCHAR small[4];
    SetWindowTextW(typing, u"abcdef");
    // The buffer of 4 takes three characters and the terminator, and the terminator isn't counted
    // in the result.
    EXPECT_EQ(GetWindowTextW(typing, small, 4), 3);
    EXPECT_EQ(std::u16string(small), u"abc");
}

TEST_F(ComboBoxTest, TypingKindTextAfterTypingAndAfterChoosing) {
    HWND combo = MakeCombo(Typing, {u"stylesheet", u"fontdef", u"home", u"toc"});
    SetFocus(combo);
    TypeText(u"my rel");
    EXPECT_EQ(test::TextOf(combo), u"my rel");
    Raw(device::RawEventKind::KeyDown, 0, 0, VK_BACK);
    Raw(device::RawEventKind::KeyUp, 0, 0, VK_BACK);
    EXPECT_EQ(test::TextOf(combo), u"my re");
    // Moves the caret to the front, so the next character goes before the text and not after it.
    Key(VK_HOME);
    TypeText(u">");
    EXPECT_EQ(test::TextOf(combo), u">my re");
    EXPECT_EQ(CodesFrom(60).back(), CBN_EDITCHANGE);

    // Drops the codes from the typing above, so that the exact list below holds only what the
    // choice sends.
    test::Notifications().clear();
    SelectAsUser(combo, u"home");
    EXPECT_EQ(test::TextOf(combo), u"home");
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    // The list closes before CBN_SELCHANGE arrives. There is no CBN_EDITCHANGE, as the text
    // changed by choosing and not by typing.
    EXPECT_EQ(CodesFrom(60), (std::vector<WORD>{CBN_DROPDOWN, CBN_SELENDOK, CBN_CLOSEUP, CBN_SELCHANGE}));

    // Typing after choosing replaces the chosen text, which is selected.
    TypeText(u"x");
    EXPECT_EQ(test::TextOf(combo), u"x");
    Key(VK_DOWN);  // the arrows move through the items and show each one
    // Typing "x" left no current item, so the arrow starts at the first one. Had "home" still been
    // current, it would have moved to "toc".
    EXPECT_EQ(test::TextOf(combo), u"stylesheet");
}

TEST_F(ComboBoxTest, SelectWorksOnAScrolledListOfTheListKind) {
    HWND combo = MakeCombo(ListOnly | CBS_SORT,
                           {u"stylesheet", u"fontdef", u"home", u"toc", u"contents", u"index", u"glossary", u"up",
                            u"parent", u"child", u"next", u"previous", u"last", u"end", u"first", u"help"});
    // In sorted order "up" is the last of the 16 items, so it can be tapped only after scrolling.
    SelectAsUser(combo, u"up");
    EXPECT_EQ(test::TextOf(combo), u"up");
    EXPECT_EQ(ItemText(combo, static_cast<int>(SendMessageW(combo, CB_GETCURSEL, 0, 0))), u"up");
    // "child" sorts first, so the list has to scroll back from the end, where the last choice left
    // it.
    SelectAsUser(combo, u"child");
    EXPECT_EQ(test::TextOf(combo), u"child");
}

TEST_F(ComboBoxTest, TapOutsideTheDroppedListClosesItAndKeepsTheItem) {
    HWND combo = MakeCombo(ListOnly, {u"8", u"9", u"10"});
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    RECT face;
    GetWindowRect(combo, &face);
    // The first tap both takes the focus and opens the list, which accounts for the first two
    // codes below.
    Tap(POINT{face.left + 10, face.top + 5});
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    Tap(POINT{200, 300});
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
    // Closing without a choice sends CBN_SELENDCANCEL and no CBN_SELCHANGE. The CB_SETCURSEL above
    // leaves no code either, since choosing by message isn't reported.
    EXPECT_EQ(CodesFrom(60), (std::vector<WORD>{CBN_SETFOCUS, CBN_DROPDOWN, CBN_SELENDCANCEL, CBN_CLOSEUP}));
}

TEST_F(ComboBoxTest, LosingTheDesktopFocusClosesTheDroppedListOfEitherKind) {
    for (DWORD style : {ListOnly, Typing}) {
        HWND combo = MakeCombo(style, {u"8", u"9", u"10"}, 61);
        SendMessageW(combo, CB_SETCURSEL, 1, 0);
        SetFocus(combo);
        SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
        ASSERT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
        // The focus leaves the whole desktop here, not just the combo box for another control. An
        // open list has to close as if cancelled, with item 1 kept.
        Raw(device::RawEventKind::FocusLost, 0, 0);
        EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) << (style == Typing ? "typing" : "list");
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
        DestroyWindow(combo);
    }
}

TEST_F(ComboBoxTest, ListKindKeys) {
    HWND combo = MakeCombo(ListOnly, {u"8", u"9", u"10", u"11", u"12", u"14", u"16"});
    SetFocus(combo);
    struct Step {
        WORD key;
        char16_t ch;
        const char16_t* shown;
    };
    // The steps run in order from no current item. A typed character searches onward from the
    // current item: from "8" the first '1' finds "10" and the second "11", and '9' wraps round to
    // item 1. The last VK_UP is already at the top and stays there.
    const Step steps[] = {
        {VK_DOWN, 0, u"8"}, {VK_DOWN, 0, u"9"}, {VK_END, 0, u"16"}, {VK_UP, 0, u"14"}, {VK_HOME, 0, u"8"},
        {0, u'1', u"10"},   {0, u'1', u"11"},   {0, u'9', u"9"},    {VK_UP, 0, u"8"},  {VK_UP, 0, u"8"},
    };
    for (const Step& s : steps) {
        // A zero key marks a step that sends a character instead.
        if (s.key) {
            Key(s.key);
        } else {
            Raw(device::RawEventKind::Char, 0, 0, 0, s.ch);
        }
        EXPECT_EQ(test::TextOf(combo), s.shown) << s.key << " " << static_cast<int>(s.ch);
    }
    // Each change is reported once; the key at the top that changes nothing is not.
    const auto codes = CodesFrom(60);
    // Ten steps, of which the last changes nothing, leave nine reports.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_SELCHANGE), 9);

    Key(VK_F4);
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    Key(VK_DOWN);
    Key(VK_ESCAPE);
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(ComboBoxTest, DestroyingTheDialogTakesTheDroppedListWithIt) {
    HWND combo = MakeCombo(ListOnly, {u"a", u"b"});
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    // The open list holds the stylus capture, so that a tap outside it can be noticed.
    EXPECT_NE(GetCapture(), nullptr);
    DestroyWindow(parent);
    EXPECT_FALSE(IsWindow(combo));
    // A capture left on a destroyed window would keep later stylus input from the other windows.
    EXPECT_EQ(GetCapture(), nullptr);
    // Handles what is still queued after the windows are gone, which must not cause trouble
    // either.
    Pump();
}

}  // namespace
