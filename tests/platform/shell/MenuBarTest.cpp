/*
 * Tests the menu bar from its creation out of a resource to its popups, tooltips and input panel
 * button. The fixture owns one program window that receives the commands, and the inspection calls
 * give the screen rectangles at which the tests tap. A popup runs its own loop inside the tap that
 * opens it, so whatever should happen while it is open has to be queued with Then beforehand. Time
 * comes from the fixture's host and moves only when a test advances it.
 */
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/shell/InputPanel.h"
#include "platform/shell/MenuBar.h"
#include "platform/shell/MenuBarQuery.h"
#include "platform/host/Inspection.h"
#include "res/resource.h"

namespace {

using device::RawEventKind;
using test::Centre;
using test::Keys;
using test::Tap;

class MenuBarTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        owner = Top("owner", RECT{0, 26, 240, 320});
        SetActiveWindow(owner);
        SetFocus(owner);
    }
    // Returns the new bar's window, or null when the creation is refused, so a test can check both
    // outcomes through the same helper.
    HWND CreateBar(DWORD flags = 0) {
        SHMENUBARINFO info{};
        info.cbSize = sizeof(info);
        info.hwndParent = owner;
        info.dwFlags = flags;
        info.nToolBarId = IDR_MENU_BAR;
        info.hInstRes = instance;
        info.nBmpId = 104;
        info.cBmpImages = 1;
        if (!SHCreateMenuBar(&info)) return nullptr;
        return info.hwndMB;
    }
    // The tips go by button position, and only the fifth, the picture button, has one. The array
    // is static, so its address stays valid after the helper returns.
    void SetProgramToolTips(HWND bar) {
        static LPCWSTR tips[5] = {nullptr, nullptr, nullptr, nullptr, u"Browser Preview"};
        EXPECT_TRUE(SendMessageW(bar, TB_SETTOOLTIPS, 5, reinterpret_cast<LPARAM>(tips)));
    }
    // An unknown name fails the test but still returns a point, one off the screen, so the tap
    // that follows hits no button.
    POINT Button(const char16_t* name) {
        auto button = device::FindMenuBarButton(name);
        EXPECT_TRUE(button.has_value()) << "no button";
        return button ? Centre(button->screenRect) : POINT{-1, -1};
    }
    // Lists only the first popup, at level 0 and without separators; items of an open submenu are
    // left out.
    std::vector<std::u16string> OpenCaptions() {
        std::vector<std::u16string> out;
        for (const auto& item : device::OpenPopupItems()) {
            if (item.level == 0 && !item.separator) out.push_back(item.caption);
        }
        return out;
    }
    // Taps a bar button (the popup's loop runs inside the tap) and handles everything that follows.
    void TapAndRun(const char16_t* name) {
        for (const auto& e : Tap(Button(name))) device::DeliverRawEvent(e);
        Pump();
    }

    HWND owner = nullptr;
};

TEST_F(MenuBarTest, ButtonsComeFromTheResourceLeftToRightAtTheBottomOfTheScreen) {
    for (int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        device::Options().dpi = dpi;
        device::Options().screenWidth = 240 * dpi / 96;
        device::Options().screenHeight = 320 * dpi / 96;
        HWND bar = CreateBar();
        ASSERT_NE(bar, nullptr);
        SetProgramToolTips(bar);
        RECT frame{};
        GetWindowRect(bar, &frame);
        // 26 at 96 dpi and 52 at 192 dpi.
        const int height = 26 * dpi / 96;
        EXPECT_EQ(frame.bottom, device::Options().screenHeight);
        EXPECT_EQ(frame.bottom - frame.top, height);
        EXPECT_EQ(frame.right - frame.left, device::Options().screenWidth);

        struct Row {
            const char16_t* caption;
            UINT command;
            bool dropDown;
            const char16_t* toolTip;
        } expected[] = {
            {u"Insert", 40004, true, u""}, {u"Format", 40017, true, u""}, {u"Doc", 40038, true, u""},
            {u"Tools", 40001, true, u""},  {u"", 40045, false, u"Browser Preview"},
        };
        auto buttons = device::MenuBarButtons();
        ASSERT_EQ(buttons.size(), 5u);
        const RECT panel = device::InputPanelButtonRect();
        EXPECT_EQ(panel.right, frame.right);
        for (std::size_t i = 0; i < buttons.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(buttons[i].caption, expected[i].caption);
            EXPECT_EQ(buttons[i].command, expected[i].command);
            EXPECT_EQ(buttons[i].dropDown, expected[i].dropDown);
            EXPECT_EQ(buttons[i].toolTip, expected[i].toolTip);
            EXPECT_TRUE(buttons[i].enabled);
            EXPECT_EQ(buttons[i].screenRect.top, frame.top);
            EXPECT_GT(buttons[i].screenRect.right, buttons[i].screenRect.left);
            // Together with the check below, this says the buttons stand edge to edge and end
            // before the input panel button, which itself sits flush with the right end of the
            // bar.
            EXPECT_LE(buttons[i].screenRect.right, panel.left);
            if (i > 0) {
                EXPECT_EQ(buttons[i].screenRect.left, buttons[i - 1].screenRect.right);
            }
        }
        // The bar must go before the next density is tried, or the button list would describe two
        // bars.
        DestroyWindow(bar);
        EXPECT_TRUE(device::MenuBarButtons().empty());
    }
}

TEST_F(MenuBarTest, EachDropDownOpensItsPopupAboveTheBar) {
    HWND bar = CreateBar();
    ASSERT_NE(bar, nullptr);
    struct Row {
        const char16_t* button;
        std::vector<std::u16string> items;
    } rows[] = {
        {u"Insert", {u"Paragraph", u"Line Break", u"Anchor", u"Image", u"Horizontial Rule", u"List", u"Table...",
                     u"Non-Breaking Space", u"Comment", u"Preformat", u"Code"}},
        {u"Format", {u"Bold", u"Italic", u"Underline", u"Heading", u"Span", u"Division"}},
        {u"Doc", {u"Insert HTML Template", u"Link Statement..."}},
        {u"Tools", {u"New File...", u"Open File...", u"Save", u"Save As...", u"Set Font...", u"About..."}},
    };
    RECT frame{};
    GetWindowRect(bar, &frame);
    for (const Row& row : rows) {
        std::vector<std::u16string> seen;
        int lowest = 0;
        // Queued before the tap, this runs while the popup is open: it notes the items and then
        // closes the popup with Escape. The captured locals are read only after the tap has
        // returned.
        Then([&] {
            seen = OpenCaptions();
            // Screen rows count downwards, so the largest bottom is the lowest edge of the popup,
            // and it may touch the top of the bar but not pass it.
            for (const auto& item : device::OpenPopupItems()) lowest = std::max<int>(lowest, item.screenRect.bottom);
            return Keys({VK_ESCAPE});
        });
        spy.record.clear();
        TapAndRun(row.button);
        EXPECT_EQ(seen, row.items);
        EXPECT_LE(lowest, frame.top);
        // The owner is told once that the popup opens, and leaving it with Escape sends no
        // command.
        EXPECT_EQ(Count("owner", WM_INITMENUPOPUP), 1);
        EXPECT_TRUE(Commands("owner").empty());
    }
}

// Covers three ways to a command: an item of the popup, an item of a submenu, and the picture
// button, which has no popup and sends its command straight from the tap.
TEST_F(MenuBarTest, ChoosingAnItemOrThePictureButtonSendsTheCommandToTheOwner) {
    HWND bar = CreateBar();
    ASSERT_NE(bar, nullptr);
    SetProgramToolTips(bar);
    Then([this] { return Tap(Centre(device::FindPopupItem(device::OpenPopupItems(), u"Bold")->screenRect)); });
    TapAndRun(u"Format");
    EXPECT_EQ(Commands("owner"), std::vector<WPARAM>{40012});

    spy.record.clear();
    // Two steps are needed here, one to open the Heading submenu and a second to choose from it.
    Then([this] {
        auto items = device::OpenPopupItems();
        return Tap(Centre(device::FindPopupItem(items, u"Heading")->screenRect));
    });
    std::vector<device::PopupItemInfo> headings;
    Then([&] {
        // Taken while both levels are open and kept for after they close, so the height check
        // below covers the submenu as well as its parent.
        headings = device::OpenPopupItems();
        return Tap(Centre(device::FindPopupItem(headings, u"H3")->screenRect));
    });
    TapAndRun(u"Format");
    EXPECT_EQ(Commands("owner"), std::vector<WPARAM>{40008});
    int lowest = 0;
    for (const auto& item : headings) lowest = std::max<int>(lowest, item.screenRect.bottom);
    RECT frame{};
    GetWindowRect(bar, &frame);
    EXPECT_LE(lowest, frame.top) << "a submenu never covers the bar";

    spy.record.clear();
    TapAndRun(u"Browser Preview");
    EXPECT_EQ(Commands("owner"), std::vector<WPARAM>{40045});
}

// The popups are visited as Doc, Tools, Insert, Tools. Right goes from Doc to its neighbour, a tap
// switches to Insert, Left from that first button wraps to the last one with a popup, and a tap on
// the open button closes it.
TEST_F(MenuBarTest, LeftAndRightMoveBetweenPopupsAndATapOnAnotherButtonSwitches) {
    HWND bar = CreateBar();
    ASSERT_NE(bar, nullptr);
    std::vector<std::vector<std::u16string>> seen;
    Then([&] {
        seen.push_back(OpenCaptions());
        return Keys({VK_RIGHT});
    });
    Then([&] {
        seen.push_back(OpenCaptions());
        return Tap(Button(u"Insert"));
    });
    Then([&] {
        seen.push_back(OpenCaptions());
        return Keys({VK_LEFT});  // wraps round, past the picture button
    });
    Then([&] {
        seen.push_back(OpenCaptions());
        return Tap(Button(u"Tools"));  // the open button's own: closes
    });
    // All four steps are queued by now; this one tap opens the first popup and returns only when
    // the last step has closed the menu.
    TapAndRun(u"Doc");
    // Stops the test if a step did not run, since the lines below index into the list.
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].front(), u"Insert HTML Template");
    EXPECT_EQ(seen[1].front(), u"New File...");
    EXPECT_EQ(seen[2].front(), u"Paragraph") << "a tap on another button opens its popup";
    EXPECT_EQ(seen[3].front(), u"New File...");
    EXPECT_TRUE(device::OpenPopupItems().empty());
    EXPECT_TRUE(Commands("owner").empty());
}

TEST_F(MenuBarTest, ThePictureButtonShowsTheBarThroughItsTransparentPixelsAtTheScreensDensity) {
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        device::Options().dpi = 96 * scale;
        device::Options().screenWidth = 240 * scale;
        device::Options().screenHeight = 320 * scale;
        HWND bar = CreateBar();
        ASSERT_NE(bar, nullptr);
        SetProgramToolTips(bar);
        // Has the bar painted now, because the checks read pixels from the screen.
        UpdateWindow(bar);
        // The 16-pixel picture is 16 screen pixels square at 96 dpi, in the middle of its button; its
        // top-left corner is transparent, the pixel three to the right of it is the globe's outline.
        const POINT centre = Button(u"Browser Preview");
        // Half of the 16 pixel picture is 8, times the scale, so this steps back from the button's
        // centre to the picture's top-left corner.
        const POINT corner{centre.x - 8 * scale, centre.y - 8 * scale};
        HDC screen = GetDC(nullptr);
        EXPECT_EQ(GetPixel(screen, corner.x, corner.y), GetSysColor(COLOR_BTNFACE));
        // The outline covers picture columns 3 to 6. At scale 1 that is offsets 3 to 6 and at
        // scale 2 offsets 6 to 13, and the four checks look at both sides of each end, so a
        // picture scaled by the wrong factor or blended at its edges would fail.
        EXPECT_EQ(GetPixel(screen, corner.x + 3 * scale - 1, corner.y), GetSysColor(COLOR_BTNFACE));
        EXPECT_EQ(GetPixel(screen, corner.x + 3 * scale, corner.y), RGB(0x20, 0x20, 0x20));
        EXPECT_EQ(GetPixel(screen, corner.x + 7 * scale - 1, corner.y), RGB(0x20, 0x20, 0x20));
        EXPECT_EQ(GetPixel(screen, corner.x + 7 * scale, corner.y), GetSysColor(COLOR_BTNFACE));
        ReleaseDC(nullptr, screen);
        DestroyWindow(bar);
        Pump();
    }
}

// The tip waits for the stylus to stay on its button for the delay, and goes when the stylus lifts
// or after its show time, the screen under it drawn again; hovering over a button without a tip
// shows nothing.
TEST_F(MenuBarTest, TheTooltipShowsAfterTheDelayAndGoesOnLiftOrAfterItsTime) {
    HWND bar = CreateBar();
    ASSERT_NE(bar, nullptr);
    SetProgramToolTips(bar);
    const POINT picture = Button(u"Browser Preview");
    Pump();
    // Reads one full row of the 240 pixel wide screen, so two readings can be compared to tell
    // whether something is drawn there.
    auto screenRow = [](int y) {
        std::vector<COLORREF> row;
        HDC screen = GetDC(nullptr);
        for (int x = 0; x < 240; ++x) row.push_back(GetPixel(screen, x, y));
        ReleaseDC(nullptr, screen);
        return row;
    };
    RECT barRect{};
    GetWindowRect(bar, &barRect);
    // Four rows above the bar lie inside the tip when it shows, and outside the bar itself, so a
    // change there is due to the tip.
    const int underTip = barRect.top - 4;
    const std::vector<COLORREF> before = screenRow(underTip);
    // Moves the host's clock and pumps, so that timers now due can run without any real waiting.
    auto after = [&](std::uint64_t ms) {
        host->now += ms;
        Pump();
        return device::ShownToolTip();
    };
    auto move = [&](POINT p) {
        device::DeliverRawEvent(test::Stylus(RawEventKind::StylusMove, p.x, p.y));
        Pump();
    };
    device::DeliverRawEvent(test::Stylus(RawEventKind::StylusDown, picture.x, picture.y));
    Pump();
    EXPECT_EQ(device::ShownToolTip(), u"");
    // One millisecond short of the delay shows nothing, and the single millisecond after it brings
    // the tip.
    EXPECT_EQ(after(device::MenuBarToolTipDelayMs - 1), u"");
    EXPECT_EQ(after(1), u"Browser Preview");
    EXPECT_NE(screenRow(underTip), before) << "the tip shows just above the bar";
    device::DeliverRawEvent(test::Stylus(RawEventKind::StylusUp, picture.x, picture.y));
    Pump();
    EXPECT_EQ(device::ShownToolTip(), u"");
    // The row must be back to what it was before the tip, so the area beneath has been painted
    // again.
    EXPECT_EQ(screenRow(underTip), before);

    // From here on the stylus hovers without touching. Insert has no tip, so even the full delay
    // shows nothing, while moving on to the picture button starts a wait of its own.
    const POINT insert = Button(u"Insert");
    move(insert);
    EXPECT_EQ(after(device::MenuBarToolTipDelayMs), u"");
    move(picture);
    EXPECT_EQ(after(device::MenuBarToolTipDelayMs), u"Browser Preview");
    // Moving on the same button keeps the tip; its time up, it goes and stays away while hovering.
    move(POINT{picture.x + 1, picture.y});
    // The two steps add up to exactly the show time, which pins the moment at which the tip goes.
    EXPECT_EQ(after(device::MenuBarToolTipShowMs - 1), u"Browser Preview");
    EXPECT_EQ(after(1), u"");
    // The stylus is still on the same button, so this move must not start a new wait; it has to
    // leave the button first, as it does below.
    move(picture);
    EXPECT_EQ(after(device::MenuBarToolTipDelayMs), u"");
    // Left before the delay, nothing shows.
    move(insert);
    move(picture);
    // Only half the delay has passed when the stylus leaves, and the full delay that follows over
    // Insert must not bring up the picture button's tip.
    EXPECT_EQ(after(device::MenuBarToolTipDelayMs / 2), u"");
    move(insert);
    EXPECT_EQ(after(device::MenuBarToolTipDelayMs), u"");
}

TEST_F(MenuBarTest, AnEmptyBarHasOnlyTheInputPanelButtonWhichRaisesAndLowersThePanel) {
    HWND bar = CreateBar(SHCMBF_EMPTYBAR);
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(device::MenuBarButtons().empty());
    // The point is taken once and used for both taps, so the button has to stay in place while the
    // panel goes up and down.
    const POINT panelButton = Centre(device::InputPanelButtonRect());
    // The first tap raises the panel and the second lowers it, and the owner hears of each change
    // exactly once.
    for (bool expected : {true, false}) {
        spy.record.clear();
        for (const auto& e : Tap(panelButton)) device::DeliverRawEvent(e);
        Pump();
        EXPECT_EQ(device::IsInputPanelShown(), expected);
        EXPECT_EQ(Count("owner", WM_SETTINGCHANGE), 1);
    }
}

// One field is broken at a time and put right before the next, so each refusal has a single cause.
TEST_F(MenuBarTest, CreationFailsCleanlyOnBadRecordsMissingResourcesAndTheFaultHook) {
    SHMENUBARINFO info{};
    info.cbSize = sizeof(info);
    info.hwndParent = owner;
    info.hInstRes = instance;
    info.nToolBarId = 4242;  // no such resource
    EXPECT_FALSE(SHCreateMenuBar(&info));
    EXPECT_EQ(info.hwndMB, nullptr);
    info.nToolBarId = IDR_MENU_BAR;
    info.cbSize = 8;
    EXPECT_FALSE(SHCreateMenuBar(&info));
    info.cbSize = sizeof(info);
    info.hwndParent = HandleFromValue<HWND>(0x9990);
    EXPECT_FALSE(SHCreateMenuBar(&info));
    EXPECT_FALSE(SHCreateMenuBar(nullptr));

    // The fault stays on until it is switched off, and while it is on even a valid request fails.
    // The checks after it show that the failed attempt left no bar behind and that creation works
    // again.
    device::SetMenuBarCreationFault(true);
    EXPECT_EQ(CreateBar(), nullptr);
    device::SetMenuBarCreationFault(false);
    EXPECT_TRUE(device::MenuBars().empty());
    EXPECT_NE(CreateBar(), nullptr);
}

TEST_F(MenuBarTest, ABarWhoseOwnerIsGoneGoesAtTheNextIdle) {
    HWND bar = CreateBar();
    ASSERT_NE(bar, nullptr);
    DestroyWindow(owner);
    // Called directly here, so the result does not depend on when the message loop next has
    // nothing to do.
    device::TidyMenuBars();
    EXPECT_FALSE(IsWindow(bar));
}

}  // namespace
