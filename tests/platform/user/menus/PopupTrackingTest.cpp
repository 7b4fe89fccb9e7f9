/*
 * Drives popup menus through their modal loop with scripted keys, taps and host events, and checks
 * what the owner is told and where the popups appear. TrackPopupMenuEx returns only when the menu
 * has closed, so a test queues its input with Then beforehand, and each step runs when the loop
 * next waits for events. Steps can therefore read the open items and aim at them, or copy them out
 * for checks made after the call. Track runs the menu, pumps the queue and returns the commands
 * that reached the owner.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "MenuTestSupport.h"
#include "platform/user/menus/MenuTable.h"
#include "platform/host/Inspection.h"
#include "platform/user/menus/PopupTracking.h"

namespace {

using device::RawEventKind;
using test::Centre;
using test::Keys;
using test::Tap;

class PopupTrackingTest : public test::StepHostTest {
protected:
    void SetUp() override {
        StepHostTest::SetUp();
        owner = Top("owner", RECT{0, 26, 240, 294});
        SetActiveWindow(owner);
        SetFocus(owner);
        // One, ---, Two (grayed), More > (Deep 21, Deeper 22), Three
        menu = CreatePopupMenu();
        HMENU sub = CreatePopupMenu();
        AppendMenuW(sub, MF_STRING, 21, u"Deep");
        AppendMenuW(sub, MF_STRING, 22, u"Deeper");
        AppendMenuW(menu, MF_STRING, 11, u"One");
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(menu, MF_STRING | MF_GRAYED, 12, u"Two");
        // The handle of the submenu takes the place of a command id. This item has position 3,
        // since the separator counts.
        AppendMenuW(menu, MF_POPUP, HandleValue(sub), u"More");
        AppendMenuW(menu, MF_STRING, 13, u"Three");
        submenu = sub;
    }
    void TearDown() override {
        device::ResetMenus();
        StepHostTest::TearDown();
    }

    // Runs the popup and returns the commands the owner received once the queue has been handled.
    std::vector<WPARAM> Track(UINT flags = 0, BOOL* result = nullptr) {
        // Drops messages from set-up and from earlier runs, so a test can call Track several
        // times.
        spy.record.clear();
        BOOL r = TrackPopupMenuEx(menu, flags, 20, 100, owner, nullptr);
        if (result) *result = r;
        // Commands are collected only after pumping, because a choice may still be waiting in the
        // queue when the menu returns.
        Pump();
        std::vector<WPARAM> commands;
        for (const auto& rec : spy.record) {
            if (rec.window == "owner" && rec.message == WM_COMMAND) commands.push_back(rec.wParam);
        }
        return commands;
    }
    // Steps run in the order they are added and must be queued before the menu is tracked, since
    // the test is blocked inside that call.
    void Then(std::function<std::vector<device::RawEvent>()> step) { stepHost->steps.push_back(std::move(step)); }
    // Works only inside a step, while a popup is open. A missing caption records a failure and
    // yields a point off the screen, so the step still has something to return; ASSERT_NE could
    // not be used in a function that returns a value.
    POINT ItemCentre(const char16_t* caption) {
        auto items = device::OpenPopupItems();
        const auto* item = device::FindPopupItem(items, caption);
        EXPECT_NE(item, nullptr) << "no open item";
        return item ? Centre(item->screenRect) : POINT{-1, -1};
    }

    HWND owner = nullptr;
    HMENU menu = nullptr;
    HMENU submenu = nullptr;
};

TEST_F(PopupTrackingTest, KeysMoveOverSeparatorsOpenSubmenusAndChoose) {
    struct Case {
        const char* what;
        std::vector<WORD> keys;
        std::vector<WPARAM> commands;
    } cases[] = {
        {"first item", {VK_DOWN, VK_RETURN}, {11}},
        {"a grayed item cannot be chosen", {VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, {}},
        {"up wraps to the last item", {VK_UP, VK_RETURN}, {13}},
        {"right opens the submenu on its first item", {VK_UP, VK_UP, VK_RIGHT, VK_DOWN, VK_RETURN}, {22}},
        {"left closes the submenu only", {VK_UP, VK_UP, VK_RIGHT, VK_LEFT, VK_DOWN, VK_RETURN}, {13}},
        {"escape closes one level at a time", {VK_UP, VK_UP, VK_RETURN, VK_ESCAPE, VK_ESCAPE}, {}},
    };
    // With nothing selected, up goes to "Three" and a second up to "More". Right then opens the
    // submenu with "Deep" selected, so one down and return choose 22. After left, "More" is
    // selected again, and down leads to 13. The grayed "Two" can be selected, but return on it
    // leaves the menu open, which is why that row ends with escape.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One step per key, so the loop handles each key in a wait of its own.
        for (WORD k : c.keys) Then([k] { return Keys({k}); });
        EXPECT_EQ(Track(), c.commands);
        EXPECT_FALSE(device::IsTrackingMenu());
        EXPECT_TRUE(device::OpenPopupItems().empty());
        // If a case closes the menu early, its unused keys must not feed the next case.
        stepHost->steps.clear();
    }
}

TEST_F(PopupTrackingTest, LosingTheDesktopFocusClosesEveryLevel) {
    Then([] { return Keys({VK_UP, VK_UP, VK_RIGHT}); });
    Then([] { return std::vector<device::RawEvent>{device::RawEvent{RawEventKind::FocusLost}}; });
    // Had the menu stayed open, these would choose from it.
    Then([] { return Keys({VK_DOWN, VK_RETURN}); });
    // Starts as the opposite of the expected answer.
    BOOL result = TRUE;
    EXPECT_TRUE(Track(0, &result).empty());
    EXPECT_FALSE(result);
    EXPECT_FALSE(device::IsTrackingMenu());
    EXPECT_TRUE(device::OpenPopupItems().empty());
    // The third step is still queued, because the menu closed before asking for it.
    stepHost->steps.clear();
}

TEST_F(PopupTrackingTest, OwnerHearsOfEachLevelBeforeItOpens) {
    Then([] { return Keys({VK_UP, VK_UP, VK_RIGHT}); });
    Then([] { return Keys({VK_ESCAPE, VK_ESCAPE}); });
    Track();
    std::vector<std::pair<WPARAM, LPARAM>> popups;
    for (const auto& rec : spy.record) {
        if (rec.message == WM_INITMENUPOPUP) popups.push_back({rec.wParam, rec.lParam});
    }
    // The second value is the position of the item within its parent: 3 for "More", and 0 for the
    // top level. The order of the pairs shows that the parent was announced first.
    std::vector<std::pair<WPARAM, LPARAM>> expected{{HandleValue(menu), 0}, {HandleValue(submenu), 3}};
    EXPECT_EQ(popups, expected);

    Then([] { return Keys({VK_ESCAPE}); });
    // With this flag the owner gets no notice even for the top level.
    Track(TPM_NONOTIFY);
    const auto messages = spy.MessagesOf("owner");
    EXPECT_EQ(std::count(messages.begin(), messages.end(), WM_INITMENUPOPUP), 0);
}

TEST_F(PopupTrackingTest, ReturnCommandGivesTheIdAndSendsNothing) {
    Then([] { return Keys({VK_DOWN, VK_RETURN}); });
    BOOL result = 0;
    EXPECT_TRUE(Track(TPM_RETURNCMD, &result).empty());
    // With TPM_RETURNCMD the BOOL carries the chosen id itself, so compare it as a number. A
    // dismissed menu gives 0, as checked below.
    EXPECT_EQ(result, 11);
    Then([] { return Keys({VK_ESCAPE}); });
    Track(TPM_RETURNCMD, &result);
    EXPECT_EQ(result, 0);
}

TEST_F(PopupTrackingTest, TapsChooseOpenSubmenusAndDismiss) {
    Then([this] { return Tap(ItemCentre(u"Three")); });
    EXPECT_EQ(Track(), std::vector<WPARAM>{13});

    Then([this] { return Tap(ItemCentre(u"More")); });
    // The place of "Deeper" can be looked up only in a second step, after the first tap has opened
    // the submenu. Levels count from 0, so the submenu is level 1.
    Then([this] {
        auto items = device::OpenPopupItems();
        const auto* deep = device::FindPopupItem(items, u"Deeper");
        EXPECT_TRUE(deep && deep->level == 1);
        return Tap(ItemCentre(u"Deeper"));
    });
    EXPECT_EQ(Track(), std::vector<WPARAM>{22});

    // A tap on a grayed item neither chooses nor closes, so a second tap is needed to end the
    // loop.
    Then([this] { return Tap(ItemCentre(u"Two")); });
    Then([] { return Tap(POINT{230, 300}); });  // outside: dismissed
    EXPECT_TRUE(Track().empty());

    // Sliding off the item before lifting chooses nothing.
    Then([this] {
        POINT p = ItemCentre(u"One");
        return std::vector<device::RawEvent>{test::Stylus(RawEventKind::StylusDown, p.x, p.y),
                                             test::Stylus(RawEventKind::StylusMove, p.x, p.y + 200),
                                             test::Stylus(RawEventKind::StylusUp, p.x, p.y + 200)};
    });
    // The menu is still open after the slide; without this key the loop would go on waiting.
    Then([] { return Keys({VK_ESCAPE}); });
    EXPECT_TRUE(Track().empty());
}

TEST_F(PopupTrackingTest, ItemsAreListedInOrderAndThePopupStaysOnTheScreen) {
    std::vector<device::PopupItemInfo> seen;
    Then([&seen] {
        // Copied while the popup is open, since the list is empty once tracking ends.
        seen = device::OpenPopupItems();
        return Keys({VK_ESCAPE});
    });
    // Aligning the right and bottom edges to (5, 5) would put nearly the whole popup off the
    // screen, so it has to be shifted to pass the edge checks.
    TrackPopupMenuEx(menu, TPM_RIGHTALIGN | TPM_BOTTOMALIGN, 5, 5, owner, nullptr);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].caption, u"One");
    EXPECT_TRUE(seen[1].separator);
    EXPECT_TRUE(seen[2].grayed);
    EXPECT_TRUE(seen[3].submenu);
    for (const auto& item : seen) {
        EXPECT_GE(item.screenRect.left, 0);
        EXPECT_GE(item.screenRect.top, 0);
        EXPECT_LE(item.screenRect.right, 240);
    }
    // Rows touch, separators included: each top is the bottom of the row before.
    for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_EQ(seen[i].screenRect.top, seen[i - 1].screenRect.bottom);
}

TEST_F(PopupTrackingTest, ASubmenuOpensBesideItsParentAndListsOnlyItsOwnItems) {
    struct Case {
        const char* what;
        int x;
        UINT flags;
        bool right;  // the submenu on the parent's right
    } cases[] = {
        {"room on the right", 0, TPM_LEFTALIGN, true},
        {"no room on the right", 240, TPM_RIGHTALIGN, false},
    };
    // On a screen 240 wide, a parent with its left edge at 0 leaves room on its right, while one
    // with its right edge at 240 leaves none and sends the submenu to its left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<device::PopupItemInfo> seen;
        Then([] { return Keys({VK_UP, VK_UP, VK_RIGHT}); });
        Then([&seen] {
            seen = device::OpenPopupItems();
            return Keys({VK_ESCAPE, VK_ESCAPE});
        });
        TrackPopupMenuEx(menu, c.flags | TPM_BOTTOMALIGN, c.x, 200, owner, nullptr);
        // Five items of the parent, then two of the submenu, so the first entry belongs to the
        // parent window and the last to the submenu window.
        ASSERT_EQ(seen.size(), 7u);
        HWND parentWindow = seen.front().window;
        HWND subWindow = seen.back().window;
        ASSERT_NE(parentWindow, subWindow);
        for (const auto& item : seen) EXPECT_EQ(item.window, item.level == 0 ? parentWindow : subWindow);
        RECT parent{};
        RECT sub{};
        GetWindowRect(parentWindow, &parent);
        GetWindowRect(subWindow, &sub);
        if (c.right) EXPECT_EQ(sub.left, parent.right);
        else EXPECT_EQ(sub.right, parent.left);
        EXPECT_GE(sub.left, 0);
        EXPECT_LE(sub.right, 240);
        // Its first item level with the item that opened it.
        EXPECT_EQ(seen[5].screenRect.top, seen[3].screenRect.top);
    }
}

TEST_F(PopupTrackingTest, AParentWithNoRoomOnEitherSideMovesAsideForItsSubmenu) {
    HMENU wide = CreatePopupMenu();
    AppendMenuW(wide, MF_POPUP, HandleValue(submenu), u"A caption long enough");
    RECT parent{};
    RECT sub{};
    RECT before{};
    Then([&] {
        // Measured in the first step, before the submenu opens and the parent moves.
        GetWindowRect(device::OpenPopupItems().front().window, &before);
        return Keys({VK_DOWN, VK_RIGHT});
    });
    Then([&] {
        const auto items = device::OpenPopupItems();
        GetWindowRect(items.front().window, &parent);
        GetWindowRect(items.back().window, &sub);
        return Keys({VK_ESCAPE, VK_ESCAPE});
    });
    // Centred on 120, the middle of the screen, so the gaps on both sides are about equal.
    TrackPopupMenuEx(wide, TPM_CENTERALIGN | TPM_BOTTOMALIGN, 120, 200, owner, nullptr);
    const int width = sub.right - sub.left;
    // These two checks guard the set-up: if the caption or font left a gap as wide as the submenu,
    // the parent would have no reason to move and the test would prove nothing.
    ASSERT_LT(before.left, width) << "no room on the left as it opened";
    ASSERT_GT(before.right, 240 - width) << "nor on the right";
    EXPECT_TRUE(sub.left == parent.right || sub.right == parent.left) << "side by side";
    EXPECT_GE(std::min(parent.left, sub.left), 0);
    EXPECT_LE(std::max(parent.right, sub.right), 240);
    // The parent may move but must keep its width.
    EXPECT_EQ(parent.right - parent.left, before.right - before.left);
}

TEST_F(PopupTrackingTest, QuitMessageEndsTheMenuAndReachesTheOuterLoop) {
    Then([] { return std::vector<device::RawEvent>{test::Raw(RawEventKind::Quit)}; });
    // Track pumps the queue after the menu has ended, so a quit message passed on by the menu's
    // loop is met there.
    EXPECT_TRUE(Track().empty());
    EXPECT_EQ(quitCode, 0);
}

TEST_F(PopupTrackingTest, AnUnknownMenuIsRefused) {
    // No step is queued, because the call is expected to fail without opening a popup.
    EXPECT_FALSE(TrackPopupMenuEx(HandleFromValue<HMENU>(0x7770), 0, 0, 0, owner, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
}

}  // namespace
