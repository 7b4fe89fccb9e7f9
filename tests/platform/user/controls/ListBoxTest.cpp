// The list model both list controls share, and the LISTBOX control's messages, keys and stylus.
#include <gtest/gtest.h>

#include "platform/user/controls/ListBoxModel.h"
#include "ComboBoxTestSupport.h"

namespace {

using device::ListBoxModel;
using device::ListOrder;

// Checks the list model on its own and then the LISTBOX window through messages, keys and stylus.
// The model tests call insertion, search, current item and scrolling directly and compare indexes,
// with -1 for none. The window tests create a list under the spy parent, send input and read the
// state back with LB_ messages, and they also compare the notifications the parent received. The
// last test moves the host's clock by hand to drive timed scrolling. Many steps build on the state
// left by the step before, so their order matters.
std::vector<std::u16string> Texts(const ListBoxModel& model) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < model.Count(); ++i) texts.push_back(model.Text(i));
    return texts;
}

TEST(ListBoxModel, SortedInsertionIgnoresCaseAndKeepsArrivalOrderOfEqualTexts) {
    ListBoxModel model(ListOrder::Sorted);
    // The number is the index Add returns at that moment, not the final one. \"pear\" goes in at 0
    // and \"Apple\" then takes 0 before it; \"apple\" lands at 1, after its equal. \"Äpfel\" comes
    // after \"zebra\", so accented letters sort behind plain ones here, yet still ignore case.
    const std::vector<std::pair<std::u16string, int>> adds = {
        {u"pear", 0}, {u"Apple", 0}, {u"zebra", 2}, {u"apple", 1}, {u"", 0}, {u"Äpfel", 5}, {u"b", 3}, {u"äPFEL", 7}};
    for (const auto& [text, index] : adds) EXPECT_EQ(model.Add(text), index) << std::string(text.begin(), text.end());
    EXPECT_EQ(Texts(model), (std::vector<std::u16string>{u"", u"Apple", u"apple", u"b", u"pear", u"zebra", u"Äpfel", u"äPFEL"}));
}

TEST(ListBoxModel, UnsortedKeepsOrderAndInsertChecksItsIndex) {
    ListBoxModel model(ListOrder::AsAdded);
    EXPECT_EQ(model.Add(u"b"), 0);
    EXPECT_EQ(model.Add(u"a"), 1);
    EXPECT_EQ(model.Insert(0, u"c"), 0);
    // An index of -1 appends, here at 3 behind c, b and a.
    EXPECT_EQ(model.Insert(-1, u"d"), 3);
    // With four items the index 5 is past the end, so nothing is inserted and the texts below stay
    // at four.
    EXPECT_EQ(model.Insert(5, u"x"), -1);
    EXPECT_EQ(Texts(model), (std::vector<std::u16string>{u"c", u"b", u"a", u"d"}));
}

TEST(ListBoxModel, FindExactRules) {
    ListBoxModel model;
    for (auto text : {u"Tahoma", u"Courier", u"tahoma", u"Tahoma Bold", u"Arial"}) model.Add(text);
    struct Case {
        int start;
        std::u16string text;
        int expected;
    };
    // The search begins at the item after the start, wraps at the end and looks at the start item
    // last. From 2, \"Tahoma\" is compared with items 3 and 4 and then found at 0.
    const Case cases[] = {
        {-1, u"tahoma", 0},       // from the top, case ignored
        {0, u"TAHOMA", 2},        // starts after the given item
        {2, u"Tahoma", 0},        // wraps round to the top
        {3, u"Tahoma", 0},        // ... past the end
        {99, u"Courier", 1},      // a start out of range means the top
        {-1, u"Taho", -1},        // whole text only
        {-1, u"Tahoma Bold", 3},
        {-1, u"Times", -1},
        {1, u"Courier", 1},       // the start item itself comes last
    };
    for (const Case& c : cases) {
        EXPECT_EQ(model.FindExact(c.start, c.text), c.expected) << c.start;
    }
    EXPECT_EQ(model.FindPrefix(-1, u"taho"), 0);
    // Starts at item 3, where \"Tahoma Bold\" is enough for a prefix although it failed the exact
    // search.
    EXPECT_EQ(model.FindPrefix(2, u"taho"), 3);
    EXPECT_EQ(model.FindInitial(0, u'a'), 4);
    EXPECT_EQ(ListBoxModel().FindExact(-1, u""), -1);
}

TEST(ListBoxModel, CurrentItemFollowsInsertDeleteAndReset) {
    ListBoxModel model;
    for (auto text : {u"a", u"b", u"c"}) model.Add(text);
    EXPECT_EQ(model.Current(), -1);
    EXPECT_TRUE(model.SetCurrent(1));
    // The current item is tied to its row, not its number: \"b\" moves from 1 to 2 when \"z\" goes
    // in above it, and back to 1 when \"z\" is deleted.
    model.Insert(0, u"z");
    EXPECT_EQ(model.Current(), 2);
    model.Delete(0);
    EXPECT_EQ(model.Current(), 1);
    // Deletes the current row itself. The selection does not pass to a neighbour but becomes none.
    model.Delete(1);
    EXPECT_EQ(model.Current(), -1);
    EXPECT_FALSE(model.SetCurrent(7));
    EXPECT_EQ(model.Current(), -1);
    model.SetCurrent(0);
    model.Reset();
    EXPECT_EQ(model.Current(), -1);
    EXPECT_EQ(model.Count(), 0);
}

TEST(ListBoxModel, ScrollingKeepsTheCurrentRowShown) {
    ListBoxModel model;
    for (int i = 0; i < 10; ++i) model.Add(std::u16string(1, static_cast<char16_t>(u'a' + i)));
    // Scrolls just far enough: with three rows shown, row 7 becomes the last visible one, so the
    // top is 7 - 3 + 1 = 5. Going up to row 2 makes that row the top.
    model.ScrollIntoView(7, 3);
    EXPECT_EQ(model.Top(), 5);
    model.ScrollIntoView(2, 3);
    EXPECT_EQ(model.Top(), 2);
    // Ten items and three rows allow a top of at most 10 - 3 = 7.
    model.SetTop(9, 3);
    EXPECT_EQ(model.Top(), 7);  // never past the last full page
}

class ListBoxTest : public test::ControlTest {};

TEST_F(ListBoxTest, MessagesAsATable) {
    HWND list = Create(u"LISTBOX", LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 50);
    ASSERT_NE(list, nullptr);
    struct Step {
        UINT message;
        WPARAM wParam;
        const char16_t* text;
        LRESULT expected;
    };
    // The steps run in order on one list. After the inserts it holds one, two, three, and the
    // later indexes count on that.
    const Step steps[] = {
        {LB_ADDSTRING, 0, u"one", 0},
        {LB_ADDSTRING, 0, u"three", 1},
        {LB_INSERTSTRING, 1, u"two", 1},
        {LB_INSERTSTRING, 9, u"bad", LB_ERR},
        {LB_GETCOUNT, 0, nullptr, 3},
        {LB_GETCURSEL, 0, nullptr, LB_ERR},
        {LB_SETCURSEL, 2, nullptr, 2},
        {LB_GETCURSEL, 0, nullptr, 2},
        {LB_GETTEXTLEN, 2, nullptr, 5},
        {LB_GETTEXTLEN, 3, nullptr, LB_ERR},
        {LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), u"TWO", 1},
        {LB_FINDSTRING, 1, u"t", 2},
        {LB_SETCURSEL, static_cast<WPARAM>(-1), nullptr, LB_ERR},
        {LB_GETCURSEL, 0, nullptr, LB_ERR},
        {LB_SETITEMDATA, 1, reinterpret_cast<const char16_t*>(0x1234), 0},
        {LB_GETITEMDATA, 1, nullptr, 0x1234},
        {LB_DELETESTRING, 0, nullptr, 2},
        {LB_GETITEMDATA, 0, nullptr, 0x1234},
        {LB_DELETESTRING, 5, nullptr, LB_ERR},
        {LB_RESETCONTENT, 0, nullptr, 0},
        {LB_GETCOUNT, 0, nullptr, 0},
    };
    for (const Step& s : steps) {
        // The text travels in lParam, which is also how the item data value 0x1234 gets there.
        // LB_SETCURSEL with -1 returns LB_ERR even though it clears the selection, and item data
        // follows its row from 1 to 0 when the row above is deleted.
        EXPECT_EQ(SendMessageW(list, s.message, s.wParam, reinterpret_cast<LPARAM>(s.text)), s.expected)
            << std::hex << s.message << " " << s.wParam;
    }
    EXPECT_TRUE(test::Notifications().empty());  // messages from the program are not reported back
}

TEST_F(ListBoxTest, KeysAndStylusMoveTheCurrentItemAndNotify) {
    HWND list = Create(u"LISTBOX", LBS_NOTIFY | WS_VSCROLL, 51, 10, 10, 120, 60);
    for (auto text : {u"alpha", u"beta", u"gamma", u"delta", u"epsilon", u"zeta", u"eta"}) {
        test::AddItem(list, LB_ADDSTRING, text);
    }
    SetFocus(list);
    // Whole rows that fit in the height of 60, computed because the item height comes from the
    // control.
    const int rows = static_cast<int>(60 / SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    struct Step {
        WORD key;
        LRESULT current;
    };
    // Nothing is current at first, so the first Down lands on row 0. VK_NEXT from row 0 goes to
    // the last visible row, rows - 1.
    const Step steps[] = {{VK_DOWN, 0}, {VK_DOWN, 1}, {VK_END, 6}, {VK_UP, 5}, {VK_HOME, 0}, {VK_NEXT, rows - 1}};
    for (const Step& s : steps) {
        Key(s.key);
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), s.current) << s.key;
    }
    Raw(device::RawEventKind::Char, 0, 0, 0, u'E');
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 4);  // epsilon, the next item starting with e
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0) + rows > 4, true);

    // Typing E may have scrolled the list. Row 1 must be visible again before it can be tapped.
    SendMessageW(list, LB_SETTOPINDEX, 0, 0);
    RECT item;
    ASSERT_EQ(SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item)), 0);
    POINT point{item.left + 4, (item.top + item.bottom) / 2};
    ClientToScreen(list, &point);
    // Drops what the keys above reported, so that the tap's single notification can be compared
    // exactly.
    test::Notifications().clear();
    Tap(point);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(CodesFrom(51), std::vector<WORD>{LBN_SELCHANGE});
    Key(VK_RETURN);
    EXPECT_EQ(CodesFrom(51), (std::vector<WORD>{LBN_SELCHANGE, LBN_DBLCLK}));
}

// Held below the rows the current item moves on one row a tick, scrolling; held above, back up; let go,
// it stops.
TEST_F(ListBoxTest, AStylusHeldOutsideTheRowsScrollsOnATimer) {
    HWND list = Create(u"LISTBOX", LBS_NOTIFY | WS_VSCROLL, 52, 10, 10, 120, 60);
    for (int i = 0; i < 20; ++i) {
        const std::u16string text(1, static_cast<char16_t>(u'a' + i));
        test::AddItem(list, LB_ADDSTRING, text.c_str());
    }
    // The cast holds only while the current host is a QuietHost, whose clock the test can set.
    auto& clock = static_cast<test::QuietHost&>(device::CurrentHost());
    const int rows = static_cast<int>(60 / SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    auto current = [&] { return SendMessageW(list, LB_GETCURSEL, 0, 0); };
    // Moves the clock and handles the timer messages without waiting. The expected rows below
    // depend on one step for each call.
    auto tick = [&] {
        clock.now += 60;
        Pump();
    };
    RECT item;
    SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item));
    POINT inside{item.left + 4, (item.top + item.bottom) / 2};
    // The list is 60 high, so these points lie 15 beyond its lower and upper edges.
    POINT below{inside.x, 60 + 15};
    POINT above{inside.x, -15};
    for (POINT* p : {&inside, &below, &above}) ClientToScreen(list, p);

    // Sent with Raw because Tap would lift the stylus at once, and the scrolling needs it held
    // down.
    Raw(device::RawEventKind::StylusDown, inside.x, inside.y);
    EXPECT_EQ(current(), 0);
    Raw(device::RawEventKind::StylusMove, below.x, below.y);
    // Leaving the rows moves the selection at once, before a tick has passed.
    EXPECT_EQ(current(), rows);  // the row just below the visible ones
    tick();
    tick();
    EXPECT_EQ(current(), rows + 2);
    // The current row rows + 2 is the last visible one, so the top is rows + 2 - rows + 1 = 3.
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 3);
    Raw(device::RawEventKind::StylusMove, above.x, above.y);
    tick();
    // The top goes from 3 to 1: one row for the move above the list and one for the tick.
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 1);
    Raw(device::RawEventKind::StylusUp, above.x, above.y);
    // Read after the release, so that the two ticks below would reveal a timer still running.
    const LRESULT released = current();
    tick();
    tick();
    EXPECT_EQ(current(), released);
}

}  // namespace
