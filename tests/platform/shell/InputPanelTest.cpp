/*
 * Covers the input panel from the system call that reports its place, through the keys that raise
 * and lower it, to the characters its own keys type. The fixture gives a program window a focused
 * text child; taps are sent as raw events at the screen position of a key, and the spy's record
 * shows which window received what. Tests that count messages clear that record just before the
 * action they measure.
 */
#include <gtest/gtest.h>

#include "ShellTestSupport.h"
#include "platform/kernel/DeviceOptions.h"
#include "platform/shell/InputPanel.h"
#include "platform/shell/KeyboardLayout.h"
#include "platform/shell/ShellStartup.h"

namespace {

using device::RawEventKind;

class InputPanelTest : public test::ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        program = Top("program", RECT{0, 26, 240, 294});
        SetActiveWindow(program);
        text = Child("text", program, 5, RECT{0, 0, 240, 100});
        SetFocus(text);
    }
    SIPINFO Query() {
        SIPINFO info{};
        info.cbSize = sizeof(info);
        EXPECT_TRUE(SystemParametersInfoW(SPI_GETSIPINFO, 0, &info, 0));
        return info;
    }
    // Computes the layout again from the current size of the panel window, finds the key by its
    // label and taps its centre. The panel must be up, or the check on its window ends the helper
    // without a tap.
    void TapKey(const char16_t* label) {
        HWND panel = device::InputPanelWindow();
        ASSERT_NE(panel, nullptr);
        RECT frame{};
        GetWindowRect(panel, &frame);
        const RECT panelRect = frame;
        auto keys = device::LayOutKeyboard(panelRect.right - panelRect.left, panelRect.bottom - panelRect.top);
        for (const auto& key : keys) {
            if (key.label != label) continue;
            POINT p = test::Centre(key.rect);
            // Key rectangles start at the panel's own corner, so its screen position is added:
            // with the panel at 0,214 a key centre at 20,10 is tapped at 20,224.
            for (const auto& e : test::Tap(POINT{p.x + frame.left, p.y + frame.top})) device::DeliverRawEvent(e);
            Pump();
            return;
        }
        ADD_FAILURE() << "no such key";
    }
    std::u16string TypedIntoText() {
        std::u16string typed;
        for (const auto& r : spy.record) {
            if (r.window == "text" && r.message == WM_CHAR) typed += static_cast<char16_t>(r.wParam);
        }
        return typed;
    }

    HWND program = nullptr;
    HWND text = nullptr;
};

// At 96 dpi the bottom bar takes 26 of the 320 rows and the panel the 80 above it, from 214 to
// 294; at 192 dpi every number doubles. The panel's rectangle is reported the same whether it is
// up or down, and only the visible desktop changes, ending at 214 or at the full 320.
TEST_F(InputPanelTest, InformationGivesTheVisibleDesktopAboveThePanelAtBothDpis) {
    struct Case {
        int dpi;
        bool up;
        RECT desktop;
        RECT panel;
    } cases[] = {
        {96, false, {0, 26, 240, 320}, {0, 214, 240, 294}},
        {96, true, {0, 26, 240, 214}, {0, 214, 240, 294}},
        {192, false, {0, 52, 480, 640}, {0, 428, 480, 588}},
        {192, true, {0, 52, 480, 428}, {0, 428, 480, 588}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dpi) + (c.up ? " up" : " down"));
        device::Options().dpi = c.dpi;
        // The screen grows with the density, 240 * 192 / 96 = 480, so both cases describe the same
        // layout.
        device::Options().screenWidth = 240 * c.dpi / 96;
        device::Options().screenHeight = 320 * c.dpi / 96;
        SipShowIM(c.up ? SIPF_ON : 0);
        const SIPINFO info = Query();
        EXPECT_EQ(info.fdwFlags & SIPF_ON, c.up ? SIPF_ON : 0u);
        const RECT& d = info.rcVisibleDesktop;
        EXPECT_EQ(std::vector<LONG>({d.left, d.top, d.right, d.bottom}),
                  std::vector<LONG>({c.desktop.left, c.desktop.top, c.desktop.right, c.desktop.bottom}));
        const RECT& p = info.rcSipRect;
        EXPECT_EQ(std::vector<LONG>({p.left, p.top, p.right, p.bottom}),
                  std::vector<LONG>({c.panel.left, c.panel.top, c.panel.right, c.panel.bottom}));
        EXPECT_EQ(device::InputPanelWindow() != nullptr, c.up);
        // Lowers the panel again so that the next case starts from the same state at its own
        // density.
        SipShowIM(0);
    }
}

TEST_F(InputPanelTest, RefusesOtherActionsAndRecordsOfTheWrongSize) {
    SIPINFO info{};
    info.cbSize = 12;
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETSIPINFO, 0, &info, 0));
    EXPECT_EQ(info.fdwFlags, 0u);
    info.cbSize = sizeof(info);
    // The record is valid again here, so the refusal is due to the action alone.
    EXPECT_FALSE(SystemParametersInfoW(48, 0, &info, 0));
    EXPECT_FALSE(SystemParametersInfoW(SPI_GETSIPINFO, 0, nullptr, 0));
    info.cbSize = 48;  // the record's size as the program's platform lays it out
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETSIPINFO, 0, &info, 0));
}

// Raising a raised panel or lowering a lowered one changes nothing and must stay silent, while a
// toggle does change it. The child window is checked too, because the notice is for top-level
// windows.
TEST_F(InputPanelTest, EachChangeTellsTheProgramsTopLevelWindowsOnce) {
    device::StartShell();
    struct Step {
        WORD key;
        bool upAfter;
        int notices;
    } steps[] = {
        {device::InputPanelRaiseKey, true, 1},  {device::InputPanelRaiseKey, true, 0},
        {device::InputPanelToggleKey, false, 1}, {device::InputPanelLowerKey, false, 0},
        {device::InputPanelToggleKey, true, 1},
    };
    for (const Step& step : steps) {
        spy.record.clear();
        device::RawEvent event = test::Raw(RawEventKind::InputPanelToggle);
        event.key = step.key;
        device::DeliverRawEvent(event);
        Pump();
        EXPECT_EQ(device::IsInputPanelShown(), step.upAfter);
        EXPECT_EQ(Count("program", WM_SETTINGCHANGE), step.notices);
        EXPECT_EQ(Count("text", WM_SETTINGCHANGE), 0);
    }
    // The record is cleared at the start of each step, so this looks at the notice of the last
    // one.
    for (const auto& r : spy.record) {
        if (r.message == WM_SETTINGCHANGE) {
            EXPECT_EQ(r.wParam, static_cast<WPARAM>(SPI_SETSIPINFO));
        }
    }
}

TEST_F(InputPanelTest, KeysTypeIntoTheFocusWindowWithAOneShotShift) {
    SipShowIM(SIPF_ON);
    spy.record.clear();
    // The shift holds for one key: the i after it comes out as a capital, the j after that does
    // not, and the second shift turns 1 into an exclamation mark.
    for (const char16_t* key : {u"h", u"\u21E7", u"i", u"j", u"<", u" ", u"\u21E7", u"1"}) TapKey(key);
    EXPECT_EQ(TypedIntoText(), u"hIj< !");
    spy.record.clear();
    // These two keys are checked by their key-down messages, as they stand for actions and not for
    // text.
    TapKey(u"\u2190");
    TapKey(u"Tab");
    std::vector<WPARAM> keys;
    for (const auto& r : spy.record) {
        if (r.window == "text" && r.message == WM_KEYDOWN) keys.push_back(r.wParam);
    }
    EXPECT_EQ(keys, (std::vector<WPARAM>{VK_BACK, VK_TAB}));
    EXPECT_EQ(GetFocus(), text) << "typing on the panel leaves the focus where it was";
    EXPECT_EQ(GetActiveWindow(), program);
}

// No two keys overlap and their areas add up to the whole panel, 19200 for 240 by 80, so a gap
// between keys would show as a shortfall in the sum.
TEST(KeyboardLayout, KeysTileThePanelWithoutOverlapping) {
    for (auto [width, height] : {std::pair{240, 80}, std::pair{480, 160}}) {
        auto keys = device::LayOutKeyboard(width, height);
        long area = 0;
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const RECT& a = keys[i].rect;
            EXPECT_GE(a.left, 0);
            EXPECT_LE(a.right, width);
            EXPECT_LE(a.bottom, height);
            area += (a.right - a.left) * (a.bottom - a.top);
            for (std::size_t j = i + 1; j < keys.size(); ++j) {
                const RECT& b = keys[j].rect;
                // Right and bottom edges are exclusive, so two keys that share an edge do not
                // count as overlapping.
                EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom);
            }
        }
        EXPECT_EQ(area, static_cast<long>(width) * height);
        // The first column past the right edge belongs to no key.
        EXPECT_EQ(device::KeyAt(keys, POINT{width, 0}), nullptr);
    }
}

}  // namespace
